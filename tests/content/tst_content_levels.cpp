// Levels mean something (content/demo/README.md, "Levels"): every question
// type spans levels 1 to 5, and every type and subject has real level-4 and
// level-5 questions, so the question bank's hardest band is never empty.

#include "ContentSource.h"

#include <QSet>
#include <QTest>

namespace {

// Collects level problems over the non-essay questions: a level outside 1 to 5, a type whose
// levels are not exactly 1 to 5, and a type-and-subject pair with no level 4 or no level 5. The
// test runs it on the loaded pack and checks that the pack's readme has a row for each level under
// its Levels heading. It also shows, on a copy with every level 5 lowered to 4, that the collector
// reports both kinds of gap.
QStringList levelProblems(const QList<content::Question> &questions)
{
    QMap<QString, QSet<int>> levelsOfType;
    QMap<QString, QSet<int>> levelsOfSubject; // "type subject"
    QStringList problems;
    for (const content::Question &question : questions) {
        if (question.section == QLatin1String("a"))
            continue; // essay topics are not levelled by the rubric
        if (question.level < 1 || question.level > 5)
            problems << content::label(question) + QStringLiteral(": level %1").arg(question.level);
        // An out-of-range level is still recorded, so its type also fails the exact-set check
        // below.
        levelsOfType[question.type].insert(question.level);
        levelsOfSubject[question.type + ' ' + question.subject].insert(question.level);
    }
    for (auto type = levelsOfType.cbegin(); type != levelsOfType.cend(); ++type) {
        // Set equality is exact: a missing level and an extra one such as 0 or 6 both fail.
        if (type.value() != QSet<int>{1, 2, 3, 4, 5})
            problems << QStringLiteral("%1 does not span levels 1 to 5").arg(type.key());
    }
    for (auto subject = levelsOfSubject.cbegin(); subject != levelsOfSubject.cend(); ++subject) {
        for (int level : {4, 5}) {
            if (!subject.value().contains(level))
                problems << QStringLiteral("%1 has no level-%2 question").arg(subject.key()).arg(level);
        }
    }
    return problems;
}

} // namespace

class ContentLevelsTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyTypeAndSubjectHasHardQuestions();
    void theReadmeStatesTheRubric();
    void theCheckCatchesMissingLevels();

private:
    QList<content::Question> m_questions;
};

void ContentLevelsTest::initTestCase()
{
    QStringList problems;
    m_questions = content::questions(problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    QVERIFY(!m_questions.isEmpty());
}

void ContentLevelsTest::everyTypeAndSubjectHasHardQuestions()
{
    const QStringList problems = levelProblems(m_questions);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void ContentLevelsTest::theReadmeStatesTheRubric()
{
    QFile readme(content::sourceDir() + QStringLiteral("/README.md"));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype section = text.indexOf(QLatin1String("\n## Levels"));
    QVERIFY2(section >= 0, "content/demo/README.md has a \"## Levels\" section");
    for (int level = 1; level <= 5; ++level)
        QVERIFY2(text.indexOf(QStringLiteral("\n| %1 |").arg(level), section) > section, qPrintable(QString::number(level)));
}

void ContentLevelsTest::theCheckCatchesMissingLevels()
{
    // The pack as it once was: no level 5 worth the name, so call them 4.
    QList<content::Question> flattened = m_questions;
    for (content::Question &question : flattened) {
        if (question.level == 5)
            question.level = 4;
    }
    const QStringList problems = levelProblems(flattened);
    QVERIFY(problems.contains("sc does not span levels 1 to 5"));
    // Subject keys are the type and the subject joined by one space, as levelProblems builds them.
    QVERIFY(problems.contains("ds Geometry has no level-5 question"));
}

QTEST_GUILESS_MAIN(ContentLevelsTest)
#include "tst_content_levels.moc"
