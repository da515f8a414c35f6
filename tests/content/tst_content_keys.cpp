// Answer positions carry no information: in every question type with ten or
// more items, no position holds more than 35 % of the keys, and every
// position among the drawn choices holds at least 10 %.

#include "ContentSource.h"

#include <QTest>

namespace {

// Tallies which choice position holds the key in each question type and flags any position whose
// share of the type's items falls outside the band set here. The test runs the tally on the loaded
// pack and on altered copies, to show that it reports both a favoured and an unused position.
// Types under the item minimum are skipped.
constexpr int smallestCheckedType = 10;
constexpr double mostAllowed = 0.35;
constexpr double leastAllowed = 0.10;

QStringList keySpreadProblems(const QList<content::Question> &questions)
{
    QMap<QString, QMap<int, int>> keysOfType;
    QMap<QString, int> itemsOfType;
    QMap<QString, int> choicesOfType;
    for (const content::Question &question : questions) {
        if (question.choices.isEmpty())
            continue; // essays
        ++keysOfType[question.type][question.correct];
        ++itemsOfType[question.type];
        // The widest choice list in a type sets how many positions are checked, so a position that
        // no item keys still reads as 0 and fails the 10 % floor.
        choicesOfType[question.type] = std::max(choicesOfType.value(question.type), int(question.choices.size()));
    }
    QStringList problems;
    for (auto type = itemsOfType.cbegin(); type != itemsOfType.cend(); ++type) {
        if (type.value() < smallestCheckedType)
            continue;
        for (int position = 1; position <= choicesOfType.value(type.key()); ++position) {
            const int keys = keysOfType.value(type.key()).value(position);
            // Share of all the type's items: 8 keys out of 20 items is 0.40, over the ceiling, and
            // 1 out of 20 is 0.05, under the floor.
            const double share = double(keys) / type.value();
            if (share > mostAllowed || share < leastAllowed)
                problems << QStringLiteral("%1: %2 of %3 keys (%4 %) are choice %5")
                                .arg(type.key())
                                .arg(keys)
                                .arg(type.value())
                                .arg(qRound(share * 100))
                                .arg(position);
        }
    }
    return problems;
}

} // namespace

class ContentKeysTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyMultipleChoiceTypeIsLargeEnoughToCheck();
    void keysSpreadOverThePositions();
    void theCheckCatchesABias();

private:
    QList<content::Question> m_questions;
};

void ContentKeysTest::initTestCase()
{
    QStringList problems;
    m_questions = content::questions(problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    QVERIFY(!m_questions.isEmpty());
}

void ContentKeysTest::everyMultipleChoiceTypeIsLargeEnoughToCheck()
{
    QMap<QString, int> itemsOfType;
    for (const content::Question &question : std::as_const(m_questions))
        ++itemsOfType[question.type];
    // A type under 10 items is silently skipped by the spread check, so these five codes must each
    // reach the minimum; this count also includes items without choices.
    for (const char *type : {"ps", "ds", "cr", "rc", "sc"})
        QVERIFY2(itemsOfType.value(type) >= smallestCheckedType, type);
}

void ContentKeysTest::keysSpreadOverThePositions()
{
    const QStringList problems = keySpreadProblems(m_questions);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void ContentKeysTest::theCheckCatchesABias()
{
    // Every sentence-correction key on choice 2, as the pack once had it.
    QList<content::Question> biased = m_questions;
    for (content::Question &question : biased) {
        if (question.type == QLatin1String("sc"))
            question.correct = 2;
    }
    const QStringList tooMany = keySpreadProblems(biased);
    QVERIFY(tooMany.filter(QRegularExpression(QStringLiteral("^sc: .* are choice 2$"))).size() == 1);
    // With every sc key on 2, each other position reads 0; the test expects four such lines, which
    // holds when the widest sc item has five choices.
    QVERIFY(tooMany.filter(QRegularExpression(QStringLiteral("^sc: 0 of"))).size() == 4);

    // One critical reasoning position never keyed.
    QList<content::Question> missing = m_questions;
    for (content::Question &question : missing) {
        if (question.type == QLatin1String("cr") && question.correct == 5)
            question.correct = 4;
    }
    // Moving every cr key off 5 still leaves position 5 checked, because the position count comes
    // from the choice lists, not from the keys.
    QVERIFY(keySpreadProblems(missing).filter(QRegularExpression(QStringLiteral("^cr: 0 of .* choice 5$"))).size() == 1);
}

QTEST_GUILESS_MAIN(ContentKeysTest)
#include "tst_content_keys.moc"
