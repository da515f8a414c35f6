// The generated quantitative questions (content/demo/tools/make_quantitative.py)
// are not near-duplicates: the variants of a template differ in every number
// they are made from, in their setting, and in their answer path (what the
// solution arrives at), so a student who meets a template twice meets a new
// problem. The answers themselves are recomputed by tests/server
// (server_demo_questions).

#include "ContentSource.h"

#include <QTest>

#include <cmath>
#include <functional>

namespace {

// Reads a parameter as a double and truncates it to qint64. A missing key or a non-numeric value
// gives 0.
qint64 number(const QJsonObject &params, const char *key)
{
    return qint64(params.value(QLatin1String(key)).toDouble());
}

// What the solution of a data sufficiency question arrives at, from its
// parameters. A problem-solving question's path ends in its keyed choice.
const QMap<QString, std::function<QString(const QJsonObject &)>> &sufficiencyPaths()
{
    // The map is built once, on first use, and maps a template name to the text its solution
    // arrives at. QString::arg on a double drops a trailing .0, so for example a sum of 10 and a
    // difference of 4 give "x = 7".
    static const QMap<QString, std::function<QString(const QJsonObject &)>> paths = {
        {"ds_sum_difference", [](const QJsonObject &p) {
             return QStringLiteral("x = %1").arg(double(number(p, "sum") + number(p, "difference")) / 2);
         }},
        {"ds_square_or_linear", [](const QJsonObject &p) {
             // For example, a square of 49 gives "n = 7".
             return QStringLiteral("n = %1").arg(std::sqrt(double(number(p, "square"))));
         }},
        {"ds_product_or_linear",
         [](const QJsonObject &p) { return QStringLiteral("x = %1").arg(number(p, "total") - number(p, "add")); }},
        {"ds_is_greater", [](const QJsonObject &p) {
             const double sum = double(number(p, "sum"));
             const double difference = double(number(p, "difference"));
             // For example, a sum of 10 and a difference of 4 give "x = 7, y = 3".
             return QStringLiteral("x = %1, y = %2").arg((sum + difference) / 2).arg((sum - difference) / 2);
         }},
        {"ds_same_equation", [](const QJsonObject &p) { return QStringLiteral("x + y = %1").arg(number(p, "sum")); }},
        {"ds_ages", [](const QJsonObject &p) {
             // For example, a total of 40 and times of 3 give 40 / 4, so "younger = 10". A total
             // that does not divide exactly prints a fraction.
             return QStringLiteral("younger = %1").arg(double(number(p, "total")) / double(number(p, "times") + 1));
         }},
        {"ds_remainder",
         [](const QJsonObject &p) { return QStringLiteral("remainder = %1").arg(number(p, "byTwelve") % 6); }},
        {"ds_mean", [](const QJsonObject &p) { return QStringLiteral("sum = %1").arg(number(p, "sum") + number(p, "z")); }},
    };
    return paths;
}

// For a problem-solving question, the path is the text of its keyed choice, and a key outside the
// list gives an empty string. For other questions, the path comes from the template's function. A
// template not in the map gives no path.
std::optional<QString> answerPath(const content::Question &question)
{
    if (question.type == QLatin1String("ps"))
        return question.choices.value(question.correct - 1);
    if (!sufficiencyPaths().contains(question.templateName))
        return std::nullopt;
    return sufficiencyPaths().value(question.templateName)(question.params);
}

// A plain number, or a non-empty array made only of numbers. Strings, objects and empty arrays do
// not count, so they are never compared value by value.
bool isNumber(const QJsonValue &value)
{
    if (value.isDouble())
        return true;
    if (!value.isArray() || value.toArray().isEmpty())
        return false;
    const QJsonArray list = value.toArray();
    return std::all_of(list.begin(), list.end(), [](const QJsonValue &item) { return item.isDouble(); });
}

// Hand-written questions have no template and are left out. The groups come in template-name
// order, and the variants keep their input order.
QMap<QString, QList<content::Question>> byTemplate(const QList<content::Question> &questions)
{
    QMap<QString, QList<content::Question>> groups;
    for (const content::Question &question : questions) {
        if (!question.templateName.isEmpty())
            groups[question.templateName] << question;
    }
    return groups;
}

// Two variants of one template may not share their parameters, any number
// they are made from, their setting, or their answer path.
QStringList nearDuplicateProblems(const QList<content::Question> &questions)
{
    // Each pair of variants within a template is compared once. A missing answer path is reported
    // once per variant, outside the pair loop.
    QStringList problems;
    const auto groups = byTemplate(questions);
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        const QList<content::Question> &variants = group.value();
        for (qsizetype i = 0; i < variants.size(); ++i) {
            const auto path = answerPath(variants[i]);
            if (!path)
                problems << QStringLiteral("%1: no answer path is known for template %2")
                                .arg(content::label(variants[i]), group.key());
            for (qsizetype j = i + 1; j < variants.size(); ++j) {
                const content::Question &a = variants[i];
                const content::Question &b = variants[j];
                const QString pair = QStringLiteral("questions %1 and %2 (%3)").arg(a.number).arg(b.number).arg(group.key());
                // Identical parameter objects are reported as a whole, and each shared number is
                // reported on top of that.
                if (a.params == b.params)
                    problems << pair + QStringLiteral(": the same parameters");
                // Only the keys of a are walked. A key missing from b reads as an undefined value,
                // which equals no number, so it is not reported.
                for (auto key = a.params.constBegin(); key != a.params.constEnd(); ++key) {
                    const QJsonValue other = b.params.value(key.key());
                    // Besides numbers, only setting is compared; other strings may repeat between
                    // variants.
                    const bool compared = isNumber(key.value()) || key.key() == QLatin1String("setting");
                    if (compared && key.value() == other)
                        problems << pair + QStringLiteral(": the same %1").arg(key.key());
                }
                // A pair is compared only when a has a path. A b without a path gives an empty
                // optional, which never equals a's.
                if (path && path == answerPath(b))
                    problems << pair + QStringLiteral(": the same answer path (%1)").arg(*path);
            }
        }
    }
    return problems;
}

} // namespace

class ContentGeneratedTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyTemplateHasSeveralVariants();
    void variantsAreNotNearDuplicates();
    void theCheckCatchesNearDuplicates();

private:
    QList<content::Question> m_generated;
};

// Keeps only the generated questions, meaning those with a template name, and needs at least 60 of
// them.
void ContentGeneratedTest::initTestCase()
{
    QStringList problems;
    for (const content::Question &question : content::questions(problems)) {
        if (!question.templateName.isEmpty())
            m_generated << question;
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    QVERIFY(m_generated.size() >= 60);
}

// A template with only one variant could never show a near-duplicate, so each one needs two
// variants, each with parameters.
void ContentGeneratedTest::everyTemplateHasSeveralVariants()
{
    const auto groups = byTemplate(m_generated);
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        QVERIFY2(group.value().size() >= 2, qPrintable(group.key()));
        for (const content::Question &question : group.value())
            QVERIFY2(!question.params.isEmpty(), qPrintable(content::label(question)));
    }
}

void ContentGeneratedTest::variantsAreNotNearDuplicates()
{
    const QStringList problems = nearDuplicateProblems(m_generated);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

// The bad variants are built from real ones. A missing template gives a default Question whose
// number is 0, which the QVERIFY catches.
void ContentGeneratedTest::theCheckCatchesNearDuplicates()
{
    const auto groups = byTemplate(m_generated);
    const content::Question problemSolving = groups.value("percent_chain").value(0);
    const content::Question sufficiency = groups.value("ds_ages").value(0);
    QVERIFY(problemSolving.number != 0 && sufficiency.number != 0);

    // The very same problem again.
    content::Question copy = problemSolving;
    // Only the number changes, so the parameters match in full.
    copy.number = 9901;
    QVERIFY(nearDuplicateProblems({problemSolving, copy}).contains(
        QStringLiteral("questions %1 and 9901 (percent_chain): the same parameters").arg(problemSolving.number)));

    // One number shared, as "xy = 24" was three times over.
    content::Question sharedPrice = copy;
    // Changing up, down and setting, and the keyed choice (which changes the path), leaves price
    // as the only number still shared, so it is the one problem expected.
    sharedPrice.params.insert("up", sharedPrice.params.value("up").toInt() + 5);
    sharedPrice.params.insert("down", sharedPrice.params.value("down").toInt() + 5);
    sharedPrice.params.insert("setting", QStringLiteral("another thing"));
    sharedPrice.choices[sharedPrice.correct - 1] = QStringLiteral("$1");
    QCOMPARE(nearDuplicateProblems({problemSolving, sharedPrice}),
             QStringList{QStringLiteral("questions %1 and 9901 (percent_chain): the same price").arg(problemSolving.number)});

    // Other numbers, the same younger age every time.
    content::Question sameAge = sufficiency;
    sameAge.number = 9902;
    // For example, a total of 40 and times of 3 give younger 10. Times becomes 4 and the total 5 ×
    // 10 = 50, so every number changes but the path still reads 10.
    const qint64 younger = number(sufficiency.params, "total") / (number(sufficiency.params, "times") + 1);
    const qint64 times = number(sufficiency.params, "times") + 1;
    sameAge.params.insert("times", times);
    sameAge.params.insert("total", (times + 1) * younger);
    // The setting is changed as well, so the answer path is the only problem left.
    sameAge.params.insert("setting", QStringLiteral("another family"));
    QCOMPARE(nearDuplicateProblems({sufficiency, sameAge}),
             QStringList{QStringLiteral("questions %1 and 9902 (ds_ages): the same answer path (younger = %2)")
                             .arg(sufficiency.number)
                             .arg(younger)});

    // A template nobody taught the check about.
    content::Question unknown = sufficiency;
    // One variant is enough here: a template with no known path is reported even without a pair.
    unknown.templateName = QStringLiteral("ds_new");
    QVERIFY(!nearDuplicateProblems({unknown}).isEmpty());
}

// The checks read only JSON, so no GUI application is needed.
QTEST_GUILESS_MAIN(ContentGeneratedTest)
#include "tst_content_generated.moc"
