// Every question carries an explanation that a student can learn from, and
// every essay topic a note on what a strong essay does: the review window
// shows them after a test.

#include "ContentSource.h"

#include <QTest>

namespace {

// A sentence or more: "Choice 2." is not an explanation.
constexpr int shortestExplanation = 40;

QStringList explanationProblems(const QList<content::Question> &questions)
{
    QStringList problems;
    for (const content::Question &question : questions) {
        const QString explanation = question.explanation.trimmed();
        if (explanation.isEmpty())
            problems << content::label(question) + QStringLiteral(" has no explanation");
        else if (explanation.size() < shortestExplanation)
            problems << content::label(question) + QStringLiteral(" explains too little: ") + explanation;
    }
    return problems;
}

} // namespace

class ContentExplanationsTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyQuestionIsExplained();
    void theCheckCatchesMissingExplanations();

private:
    QList<content::Question> m_questions;
};

void ContentExplanationsTest::initTestCase()
{
    QStringList problems;
    m_questions = content::questions(problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    QVERIFY(!m_questions.isEmpty());
}

void ContentExplanationsTest::everyQuestionIsExplained()
{
    const QStringList problems = explanationProblems(m_questions);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void ContentExplanationsTest::theCheckCatchesMissingExplanations()
{
    content::Question missing = m_questions.first();
    missing.explanation = QStringLiteral("  ");
    content::Question terse = m_questions.first();
    terse.explanation = QStringLiteral("Choice 2.");
    QCOMPARE(explanationProblems({missing, terse}).size(), 2);
}

QTEST_GUILESS_MAIN(ContentExplanationsTest)
#include "tst_content_explanations.moc"
