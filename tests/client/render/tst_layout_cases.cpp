// Whole drawings compared with the expected operations stored beside their
// input under cases/.
#include "render/ChoiceLayout.h"
#include "render/PassageLayout.h"
#include "render/TextLayout.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace render;

namespace {

// Each subfolder here is one case, holding input.json and expected.txt.
const QString casesFolder = QStringLiteral(ORAX_SOURCE_DIR "/tests/client/render/cases");

// input is all of input.json, record its "record" object, and pictures the sizes read from its
// "pictures" object.
struct Case {
    QJsonObject input;
    QJsonObject record;
    MapPictureSizes pictures;
};

// Fails with a message, not an exception, when the file cannot be opened or its top level is not a
// JSON object.
std::optional<QJsonObject> readJson(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot open %1").arg(path);
        return std::nullopt;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    if (!doc.isObject()) {
        error = QStringLiteral("%1: %2").arg(path, parse.errorString());
        return std::nullopt;
    }
    return doc.object();
}

// Each entry maps a picture name to a [width, height] array; missing or non-numeric values become
// 0.
MapPictureSizes picturesOf(const QJsonObject &input)
{
    MapPictureSizes sizes;
    const QJsonObject pictures = input.value(QLatin1String("pictures")).toObject();
    for (auto it = pictures.begin(); it != pictures.end(); ++it) {
        const QJsonArray size = it.value().toArray();
        sizes.insert(it.key(), QSize(size.at(0).toInt(), size.at(1).toInt()));
    }
    return sizes;
}

// All four fields keep the record's strings as they stand, so a case can hold a malformed count or
// answer; a missing key gives an empty string.
ChoiceFields choiceFieldsOf(const QJsonObject &record)
{
    ChoiceFields fields;
    const QJsonArray texts = record.value(QLatin1String("ChoiceText")).toArray();
    for (int i = 0; i < texts.size() && i < maxChoices; ++i)
        fields.ChoiceText[i] = texts.at(i).toString();
    fields.ChoiceCount = record.value(QLatin1String("ChoiceCount")).toString();
    fields.CorrectChoice = record.value(QLatin1String("CorrectChoice")).toString();
    fields.Answer = record.value(QLatin1String("Answer")).toString();
    return fields;
}

// Band lines are written only for drawn choices, and only the scroll's max is recorded.
QStringList choiceLines(const ChoiceLayout &laid)
{
    QStringList lines{QStringLiteral("[choices]")};
    lines << describe(laid.ops);
    for (int i = 0; i < laid.drawnChoices; ++i)
        lines << QStringLiteral("band %1 %2 %3").arg(i + 1).arg(laid.ChoiceTop[i]).arg(laid.ChoiceBottom[i]);
    lines << QStringLiteral("scroll max %1").arg(laid.scroll.max);
    return lines;
}

QStringList problemLines(const QStringList &problems)
{
    QStringList lines;
    for (const QString &problem : problems)
        lines << QStringLiteral("problem: ") + problem;
    return lines;
}

// The choices start at the question's TextBottom and inherit its boldAfter. The question's
// problems are listed before those of the choices.
QStringList layOutQuestion(const Case &c)
{
    const bool bold = c.input.value(QLatin1String("surfaceBold")).toBool();
    const TextLayout text = Draw_Question_Text(c.record.value(QLatin1String("QuestionText")).toString(), bold, c.pictures);
    const ChoiceSetting setting{c.input.value(QLatin1String("review")).toBool(), text.boldAfter,
                                c.input.value(QLatin1String("radioWidth")).toInt()};
    const ChoiceLayout choices = Draw_Choices(choiceFieldsOf(c.record), text.TextBottom, setting, c.pictures);
    QStringList lines{QStringLiteral("[question]")};
    lines << describe(text.ops) << QStringLiteral("TextBottom %1").arg(text.TextBottom);
    lines << choiceLines(choices) << problemLines(text.problems + choices.problems);
    return lines;
}

// Only the choices' problems are listed for a passage set; the passage's height and scroll max are
// recorded alongside its ops.
QStringList layOutPassageSet(const Case &c)
{
    const bool bold = c.input.value(QLatin1String("surfaceBold")).toBool();
    const PassageSetLayout set = Draw_Passage_Set(c.record.value(QLatin1String("QuestionText")).toString(),
                                                  c.record.value(QLatin1String("PassageText")).toString(), bold, false);
    const ChoiceSetting setting{c.input.value(QLatin1String("review")).toBool(), set.question.boldAfter,
                                c.input.value(QLatin1String("radioWidth")).toInt()};
    const ChoiceLayout choices =
        Draw_Set_Choices(choiceFieldsOf(c.record), set.question.TextBottom, set.SetTextBottom, setting);
    QStringList lines{QStringLiteral("[question]")};
    lines << describe(set.question.ops) << QStringLiteral("TextBottom %1").arg(set.question.TextBottom)
          << QStringLiteral("SetTextBottom %1").arg(set.SetTextBottom) << QStringLiteral("[passage]")
          << describe(set.passage.ops) << QStringLiteral("height %1").arg(set.passage.surfaceHeight)
          << QStringLiteral("scroll max %1").arg(set.passageScroll.max);
    lines << choiceLines(choices) << problemLines(choices.problems);
    return lines;
}

QStringList layOutEssay(const Case &c)
{
    const TextLayout topic = Draw_Essay_Topic(c.record.value(QLatin1String("QuestionText")).toString(),
                                              c.input.value(QLatin1String("surfaceBold")).toBool());
    QStringList lines{QStringLiteral("[topic]")};
    lines << describe(topic.ops) << QStringLiteral("TextBottom %1").arg(topic.TextBottom);
    return lines;
}

// Blank lines and lines starting with '#' are dropped. Other lines are kept untrimmed, so spaces
// in them must match exactly; text mode turns "\r\n" into '\n' before the split.
QStringList expectedLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('#')))
            lines << line;
    }
    return lines;
}

} // namespace

class LayoutCasesTest final : public QObject
{
    Q_OBJECT
private slots:
    void layoutCase_data();
    void layoutCase();
};

// One row per case folder, named after it and sorted by name; an empty cases folder fails at once.
void LayoutCasesTest::layoutCase_data()
{
    QTest::addColumn<QString>("folder");
    const QStringList names = QDir(casesFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    QVERIFY2(!names.isEmpty(), qPrintable(casesFolder));
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << QDir(casesFolder).filePath(name);
}

void LayoutCasesTest::layoutCase()
{
    QFETCH(QString, folder);
    QString error;
    const std::optional<QJsonObject> input = readJson(QDir(folder).filePath(QStringLiteral("input.json")), error);
    QVERIFY2(input, qPrintable(error));
    const Case c{*input, input->value(QLatin1String("record")).toObject(), picturesOf(*input)};
    const QString layout = input->value(QLatin1String("layout")).toString();
    QStringList actual;
    // input.json's "layout" chooses which drawing is made; any other value fails the case.
    if (layout == QLatin1String("question"))
        actual = layOutQuestion(c);
    else if (layout == QLatin1String("passage-set"))
        actual = layOutPassageSet(c);
    else if (layout == QLatin1String("essay"))
        actual = layOutEssay(c);
    else
        QFAIL(qPrintable(QStringLiteral("unknown layout \"%1\"").arg(layout)));
    const QString expectedPath = QDir(folder).filePath(QStringLiteral("expected.txt"));
    // A case without expected.txt fails, but its message prints the lines the layout gave so they
    // can be checked and stored.
    if (!QFile::exists(expectedPath))
        QFAIL(qPrintable(QStringLiteral("no %1; the layout gave:\n%2").arg(expectedPath, actual.join(QLatin1Char('\n')))));
    QCOMPARE(actual, expectedLines(expectedPath));
}

QTEST_GUILESS_MAIN(LayoutCasesTest)
#include "tst_layout_cases.moc"
