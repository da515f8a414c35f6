// The tests of the test center: at least two full simulations, each with 2
// essays, 37 quantitative and 41 verbal questions, sharing no question; a
// diagnostic test; essay practice with at least two topics of each kind.
// Every listed question exists and belongs to the section that lists it.

#include "ContentSource.h"

#include <QSet>
#include <QTest>

namespace {

// Checks the pack's test lists. Each listed question number must exist, appear once per test and
// belong to the section that lists it. Every simulation must hold the required count per section
// and share no number with another simulation. Section names in a list map to the single letters
// stored on questions. The test indexes the questions by number, loads the tests and runs these
// checks plus further ones on levels, the diagnostic test, essay practice and unique ids and
// names. It then breaks copies of the simulations to show that each kind of finding is reported.
const QMap<QString, QString> &sectionLetters()
{
    static const QMap<QString, QString> letters = {
        {"essays", "a"}, {"quantitative", "q"}, {"verbal", "v"}};
    return letters;
}

// Exact number of listed questions each simulation section must hold; a section that a simulation
// lacks reads as 0.
const QMap<QString, int> &simulationCounts()
{
    static const QMap<QString, int> counts = {{"essays", 2}, {"quantitative", 37}, {"verbal", 41}};
    return counts;
}

using Index = QMap<int, content::Question>;

// Every question a test lists exists, in the section that lists it, once.
QStringList listProblems(const content::Test &test, const Index &questions)
{
    QStringList problems;
    // One seen-set spans all sections, so a number listed in two sections of a test is reported as
    // listed twice.
    QSet<int> seen;
    for (auto section = test.sections.cbegin(); section != test.sections.cend(); ++section) {
        for (int number : section.value()) {
            if (seen.contains(number))
                problems << QStringLiteral("%1 lists question %2 twice").arg(test.name).arg(number);
            seen.insert(number);
            // An unknown number skips the section comparison, so it yields only the does-not-exist
            // line.
            if (!questions.contains(number))
                problems << QStringLiteral("%1 lists question %2, which does not exist").arg(test.name).arg(number);
            else if (questions.value(number).section != sectionLetters().value(section.key()))
                problems << QStringLiteral("%1 lists question %2 of section %3 among its %4")
                                .arg(test.name)
                                .arg(number)
                                .arg(questions.value(number).section, section.key());
        }
    }
    return problems;
}

QStringList simulationProblems(const QList<content::Test> &tests, const Index &questions)
{
    QStringList problems;
    QList<content::Test> simulations;
    for (const content::Test &test : tests) {
        if (test.kind == QLatin1String("simulation"))
            simulations << test;
    }
    // Too few simulations is reported, but the ones found are still checked.
    if (simulations.size() < 2)
        problems << QStringLiteral("%1 full simulations, not at least 2").arg(simulations.size());
    for (const content::Test &simulation : std::as_const(simulations)) {
        problems << listProblems(simulation, questions);
        for (auto count = simulationCounts().cbegin(); count != simulationCounts().cend(); ++count) {
            const qsizetype listed = simulation.sections.value(count.key()).size();
            if (listed != count.value())
                problems << QStringLiteral("%1 has %2 %3 questions, not %4")
                                .arg(simulation.name)
                                .arg(listed)
                                .arg(count.key())
                                .arg(count.value());
        }
    }
    // Each unordered pair is compared once, earlier test first; three simulations give the pairs
    // 0–1, 0–2 and 1–2. Both sets are rebuilt for each pair because intersect changes first in
    // place.
    for (qsizetype i = 0; i < simulations.size(); ++i) {
        for (qsizetype j = i + 1; j < simulations.size(); ++j) {
            QSet<int> first;
            QSet<int> second;
            for (const QList<int> &numbers : simulations[i].sections)
                first.unite(QSet<int>(numbers.begin(), numbers.end()));
            for (const QList<int> &numbers : simulations[j].sections)
                second.unite(QSet<int>(numbers.begin(), numbers.end()));
            for (int shared : first.intersect(second))
                problems << QStringLiteral("%1 and %2 share question %3")
                                .arg(simulations[i].name, simulations[j].name)
                                .arg(shared);
        }
    }
    return problems;
}

} // namespace

class ContentSimulationsTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void simulationsAreCompleteAndDisjoint();
    void everyListNamesQuestionsOfItsSection();
    void simulationsSpanEveryLevel();
    void thereIsADiagnosticTest();
    void essayPracticeHasTwoTopicsOfEachKind();
    void testIdsAndNamesAreUnique();
    void theCheckCatchesBrokenSimulations();

private:
    // Questions keyed by number; a repeated number keeps the last question inserted.
    Index m_questions;
    QList<content::Test> m_tests;
};

void ContentSimulationsTest::initTestCase()
{
    QStringList problems;
    for (const content::Question &question : content::questions(problems))
        m_questions.insert(question.number, question);
    // Both loads report into the same list, so a problem from either one fails the case.
    m_tests = content::tests(problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    QVERIFY(!m_tests.isEmpty());
}

void ContentSimulationsTest::simulationsAreCompleteAndDisjoint()
{
    const QStringList problems = simulationProblems(m_tests, m_questions);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void ContentSimulationsTest::everyListNamesQuestionsOfItsSection()
{
    QStringList problems;
    for (const content::Test &test : std::as_const(m_tests))
        problems << listProblems(test, m_questions);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void ContentSimulationsTest::simulationsSpanEveryLevel()
{
    // A simulation is a whole exam: easy and hard questions in each section.
    for (const content::Test &test : std::as_const(m_tests)) {
        if (test.kind != QLatin1String("simulation"))
            continue;
        for (const char *section : {"quantitative", "verbal"}) {
            QSet<int> levels;
            for (int number : test.sections.value(section))
                levels.insert(m_questions.value(number).level);
            // Each of the two sections on its own must cover exactly levels 1 to 5.
            QVERIFY2(levels == (QSet<int>{1, 2, 3, 4, 5}), qPrintable(test.name + ' ' + section));
        }
    }
}

void ContentSimulationsTest::thereIsADiagnosticTest()
{
    // Only the first diagnostic test found is checked for non-empty quantitative and verbal lists.
    const auto diagnostic = std::find_if(m_tests.cbegin(), m_tests.cend(),
                                         [](const content::Test &test) { return test.kind == QLatin1String("diagnostic"); });
    QVERIFY(diagnostic != m_tests.cend());
    QVERIFY(!diagnostic->sections.value("quantitative").isEmpty());
    QVERIFY(!diagnostic->sections.value("verbal").isEmpty());
}

void ContentSimulationsTest::essayPracticeHasTwoTopicsOfEachKind()
{
    QMap<QString, int> topicsOfKind;
    for (const content::Test &test : std::as_const(m_tests)) {
        if (test.kind != QLatin1String("essay"))
            continue;
        const QList<int> essays = test.sections.value("essays");
        // Each essay practice holds topics of one kind, named after it.
        for (int number : essays)
            QCOMPARE(m_questions.value(number).type, test.name);
        // Counts add up per test name, so the Issue and Argument totals can come from several
        // practice tests.
        topicsOfKind[test.name] += int(essays.size());
    }
    QVERIFY(topicsOfKind.value("Issue") >= 2);
    QVERIFY(topicsOfKind.value("Argument") >= 2);
}

void ContentSimulationsTest::testIdsAndNamesAreUnique()
{
    QSet<int> ids;
    QSet<QString> names;
    for (const content::Test &test : std::as_const(m_tests)) {
        // A repeat fails at its second occurrence and names that test.
        QVERIFY2(!ids.contains(test.id), qPrintable(test.name));
        QVERIFY2(!names.contains(test.name), qPrintable(test.name));
        ids.insert(test.id);
        names.insert(test.name);
    }
    QVERIFY(names.contains("Full Simulation 1") && names.contains("Full Simulation 2"));
}

void ContentSimulationsTest::theCheckCatchesBrokenSimulations()
{
    QList<content::Test> simulations;
    for (const content::Test &test : std::as_const(m_tests)) {
        if (test.kind == QLatin1String("simulation"))
            simulations << test;
    }
    QVERIFY(simulations.size() >= 2);
    const int shared = simulations[0].sections.value("verbal").first();
    const int essay = simulations[0].sections.value("essays").first();

    QList<content::Test> sharing = simulations;
    // Putting the first simulation's first verbal number into the second must yield a share line
    // that names them in list order.
    sharing[1].sections["verbal"][0] = shared;
    QVERIFY(simulationProblems(sharing, m_questions)
                .contains(QStringLiteral("%1 and %2 share question %3")
                              .arg(simulations[0].name, simulations[1].name)
                              .arg(shared)));

    QList<content::Test> shortened = simulations;
    // Dropping one of the 37 quantitative questions must give the exact count line, 36 against 37.
    shortened[0].sections["quantitative"].removeLast();
    QVERIFY(simulationProblems(shortened, m_questions)
                .contains(QStringLiteral("%1 has 36 quantitative questions, not 37").arg(simulations[0].name)));

    QList<content::Test> misplaced = simulations;
    // An essay number among verbal questions is reported with its section letter, expected as a.
    // It also repeats that number within the test, which adds a listed-twice line that the filter
    // ignores.
    misplaced[0].sections["verbal"][0] = essay;
    QVERIFY(!simulationProblems(misplaced, m_questions).filter("of section a among its verbal").isEmpty());

    QList<content::Test> unknown = simulations;
    // 32000 is taken as a number outside the pack, so the does-not-exist line must appear.
    unknown[0].sections["quantitative"][0] = 32000;
    QVERIFY(!simulationProblems(unknown, m_questions).filter("32000, which does not exist").isEmpty());

    // A lone simulation must yield the too-few line, which reads "1 full simulations, not at least
    // 2".
    QVERIFY(!simulationProblems({simulations[0]}, m_questions).filter("not at least 2").isEmpty());
}

QTEST_GUILESS_MAIN(ContentSimulationsTest)
#include "tst_content_simulations.moc"
