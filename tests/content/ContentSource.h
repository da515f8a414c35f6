#pragma once

// The demo content pack as its sources hold it (content/demo): questions,
// passages, tests and picture recipes, read with nothing but Qt so that the
// content tests check what the editors wrote, not what a reader made of it.
// Every check in tests/content is a function from these lists to a list of
// problems, so each test can also show that its check fails on bad content.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>

namespace content {

inline QString sourceDir()
{
    return QStringLiteral(ORAX_SOURCE_DIR "/content/demo");
}

struct Question {
    int number = 0;
    QString section; // q, v or a
    QString type;    // ps, ds, cr, rc, sc, Issue, Argument
    QString subject;
    int level = 0;
    QString text;
    QStringList choices;
    int correct = 0; // 1-based; 0 for essays
    QString explanation;
    int passage = 0;
    int position = 0;
    QString templateName; // generated questions only
    QJsonObject params;
    QString file;
};

struct Test {
    int id = 0;
    QString name;
    QString kind;
    QMap<QString, QList<int>> sections; // "essays", "quantitative", "verbal"
};

// The JSON document of a source file, or nothing (and a problem) when it
// cannot be read.
inline std::optional<QJsonDocument> readJson(const QString &path, QStringList &problems)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problems << QStringLiteral("cannot read %1").arg(path);
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (document.isNull()) {
        problems << QStringLiteral("%1: %2").arg(path, error.errorString());
        return std::nullopt;
    }
    return document;
}

inline QList<Question> questions(QStringList &problems)
{
    QList<Question> all;
    const QDir folder(sourceDir() + QStringLiteral("/questions"));
    for (const QString &name : folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        const auto document = readJson(folder.filePath(name), problems);
        if (!document)
            continue;
        for (const QJsonValue &value : document->array()) {
            const QJsonObject object = value.toObject();
            Question question;
            question.number = object.value(QLatin1String("number")).toInt();
            question.section = object.value(QLatin1String("section")).toString();
            question.type = object.value(QLatin1String("type")).toString();
            question.subject = object.value(QLatin1String("subject")).toString();
            question.level = object.value(QLatin1String("level")).toInt();
            question.text = object.value(QLatin1String("text")).toString();
            for (const QJsonValue &choice : object.value(QLatin1String("choices")).toArray())
                question.choices << choice.toString();
            question.correct = object.value(QLatin1String("correct")).toInt();
            question.explanation = object.value(QLatin1String("explanation")).toString();
            question.passage = object.value(QLatin1String("passage")).toInt();
            question.position = object.value(QLatin1String("position")).toInt();
            question.templateName = object.value(QLatin1String("template")).toString();
            question.params = object.value(QLatin1String("params")).toObject();
            question.file = name;
            all << question;
        }
    }
    return all;
}

inline QList<Test> tests(QStringList &problems)
{
    QList<Test> all;
    const QDir folder(sourceDir() + QStringLiteral("/tests"));
    for (const QString &name : folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        const auto document = readJson(folder.filePath(name), problems);
        if (!document)
            continue;
        for (const QJsonValue &value : document->array()) {
            const QJsonObject object = value.toObject();
            Test test;
            test.id = object.value(QLatin1String("id")).toInt();
            test.name = object.value(QLatin1String("name")).toString();
            test.kind = object.value(QLatin1String("kind")).toString();
            for (const char *section : {"essays", "quantitative", "verbal"}) {
                QList<int> numbers;
                for (const QJsonValue &number : object.value(QLatin1String(section)).toArray())
                    numbers << number.toInt();
                test.sections.insert(QLatin1String(section), numbers);
            }
            all << test;
        }
    }
    return all;
}

// Passage id to its text, paragraphs joined as the reader joins them.
inline QMap<int, QString> passages()
{
    QMap<int, QString> all;
    const QDir folder(sourceDir() + QStringLiteral("/passages"));
    for (const QFileInfo &file : folder.entryInfoList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        QFile input(file.filePath());
        if (input.open(QIODevice::ReadOnly))
            all.insert(file.completeBaseName().toInt(), QString::fromUtf8(input.readAll()).simplified());
    }
    return all;
}

// The pictures the recipes make: "bar_chart.gif.json" makes "bar_chart.gif".
inline QStringList pictures()
{
    QStringList names;
    const QDir folder(sourceDir() + QStringLiteral("/pictures"));
    for (const QString &name : folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
        names << name.chopped(int(qstrlen(".json")));
    return names;
}

// The texts a question shows: text, choices and explanation.
inline QStringList textsOf(const Question &question)
{
    return QStringList{question.text, question.explanation} + question.choices;
}

inline QString label(const Question &question)
{
    return QStringLiteral("question %1 (%2)").arg(question.number).arg(question.file);
}

} // namespace content
