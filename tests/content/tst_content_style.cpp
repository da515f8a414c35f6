// Exam style that a student could otherwise exploit:
// - no keyed choice gives itself away by length: in each verbal type the key
//   is the longest choice in at most 35 % of the items (about one in five
//   when lengths carry no information), and never much longer than every
//   other choice;
// - numeric choices stand in ascending order, and no single fraction or
//   decimal stands out among whole numbers.

#include "ContentSource.h"

#include <QTest>

namespace {

constexpr double mostKeysLongest = 0.35;
constexpr double longestKeyRatio = 1.2;

QStringList lengthProblems(const QList<content::Question> &questions)
{
    QMap<QString, int> items;
    QMap<QString, int> keyLongest;
    QStringList problems;
    for (const content::Question &question : questions) {
        if (question.section != QLatin1String("v") || question.choices.size() < 2)
            continue;
        const qsizetype key = question.choices.value(question.correct - 1).size();
        qsizetype longestOther = 0;
        for (qsizetype index = 0; index < question.choices.size(); ++index) {
            if (index != question.correct - 1)
                longestOther = std::max(longestOther, question.choices[index].size());
        }
        ++items[question.type];
        if (key > longestOther)
            ++keyLongest[question.type];
        if (double(key) > longestKeyRatio * double(longestOther))
            problems << content::label(question) + QStringLiteral(": the key is far longer than any other choice");
    }
    for (auto type = items.cbegin(); type != items.cend(); ++type) {
        if (keyLongest.value(type.key()) > mostKeysLongest * type.value())
            problems << QStringLiteral("%1: the key is the longest choice in %2 of %3 items")
                            .arg(type.key())
                            .arg(keyLongest.value(type.key()))
                            .arg(type.value());
    }
    return problems;
}

// The value a numeric choice states ("$216", "2.25 hours", "81/7", "25π",
// "35%", "36 percent"), and whether it was written as a fraction.
struct Value {
    double value = 0;
    bool whole = true;
    bool fraction = false;
};

std::optional<Value> valueOf(const QString &choice)
{
    static const QRegularExpression number(
        QStringLiteral("^\\$?(-?\\d+)(?:\\.(\\d+)|/(\\d+))?( hours?| percent|π|%)?$"));
    const QRegularExpressionMatch match = number.match(choice);
    if (!match.hasMatch())
        return std::nullopt;
    Value value;
    value.value = match.captured(1).toDouble();
    if (!match.captured(2).isEmpty()) {
        value.value = (match.captured(1) + '.' + match.captured(2)).toDouble();
        value.whole = match.captured(2).toInt() == 0;
    }
    if (!match.captured(3).isEmpty()) {
        value.value /= match.captured(3).toDouble();
        value.whole = false;
        value.fraction = true;
    }
    return value;
}

QStringList numberProblems(const QList<content::Question> &questions)
{
    QStringList problems;
    for (const content::Question &question : questions) {
        QList<Value> values;
        for (const QString &choice : question.choices) {
            if (const auto value = valueOf(choice))
                values << *value;
        }
        if (values.isEmpty() || values.size() != question.choices.size())
            continue; // not a question with numeric choices
        for (qsizetype index = 1; index < values.size(); ++index) {
            if (values[index].value <= values[index - 1].value)
                problems << content::label(question) + QStringLiteral(": numeric choices out of order");
        }
        const auto notWhole = std::count_if(values.begin(), values.end(), [](const Value &v) { return !v.whole; });
        if (notWhole == 1)
            problems << content::label(question) + QStringLiteral(": a single non-whole choice stands out");
        const Value key = values.value(question.correct - 1);
        for (const Value &value : std::as_const(values)) {
            if (value.fraction && !key.fraction)
                problems << content::label(question) + QStringLiteral(": a fraction among whole numbers and decimals");
        }
    }
    return problems;
}

} // namespace

class ContentStyleTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void keysDoNotStandOutByLength();
    void numericChoicesAreOrderedAndAlike();
    void theChecksCatchGiveaways();

private:
    QList<content::Question> m_questions;
};

void ContentStyleTest::initTestCase()
{
    QStringList problems;
    m_questions = content::questions(problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    QVERIFY(!m_questions.isEmpty());
}

void ContentStyleTest::keysDoNotStandOutByLength()
{
    const QStringList problems = lengthProblems(m_questions);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void ContentStyleTest::numericChoicesAreOrderedAndAlike()
{
    int numeric = 0;
    for (const content::Question &question : std::as_const(m_questions))
        numeric += valueOf(question.choices.value(0)).has_value() ? 1 : 0;
    QVERIFY(numeric >= 40); // the check does reach the problem-solving questions
    const QStringList problems = numberProblems(m_questions);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void ContentStyleTest::theChecksCatchGiveaways()
{
    // Every reading key padded to be the longest choice.
    QList<content::Question> padded = m_questions;
    for (content::Question &question : padded) {
        if (question.type == QLatin1String("rc"))
            question.choices[question.correct - 1] += QStringLiteral(", as the passage says in its own words");
    }
    QVERIFY(!lengthProblems(padded).filter(QRegularExpression(QStringLiteral("^rc: the key is the longest"))).isEmpty());

    content::Question numbers;
    numbers.number = 9901;
    numbers.choices = QStringList{"9", "8", "10", "81/7", "63"};
    numbers.correct = 2;
    QCOMPARE(numberProblems({numbers}).size(), 3); // out of order, a lone fraction, a fraction at all
    numbers.choices = QStringList{"7", "8", "9", "10", "11"};
    QVERIFY(numberProblems({numbers}).isEmpty());
    numbers.choices = QStringList{"1.5 hours", "2 hours", "2.25 hours", "3 hours", "4.5 hours"};
    QVERIFY(numberProblems({numbers}).isEmpty());
    numbers.choices = QStringList{"2 hours", "3 hours", "4 hours", "4.5 hours", "5 hours"};
    QCOMPARE(numberProblems({numbers}).size(), 1);
}

QTEST_GUILESS_MAIN(ContentStyleTest)
#include "tst_content_style.moc"
