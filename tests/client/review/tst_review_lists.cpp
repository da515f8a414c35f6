// The question lists without widgets: the rows of the question-bank review
// list, of the two jump lists (the databank one leaves essays out), and the
// run record a pick builds from the records the service sends.
#include "review/core/QuestionLists.h"

#include <QtTest>

using review::JumpList;
using review::ReviewReply;

// Declaring the enum as a metatype lets QTest::addColumn and QFETCH carry it as a data column. The
// Outcome declaration below does the same for listReplyOutcomes_data.
Q_DECLARE_METATYPE(JumpList)
Q_DECLARE_METATYPE(ReviewReply::Outcome)

namespace {

// Builds one bank record in which only the section, question id, answer digits, seconds and
// difficulty vary. The fixed type "ps" and subject "Algebra" are what bankRowsShowEachRecord
// expects upper-cased as "PS" and "ALGEBRA".
review::ReviewRecord bankRecord(const QString &section, const QString &id, const QString &correct, const QString &chosen,
                        int seconds, const QString &difficulty)
{
    review::ReviewRecord record;
    record.section = section;
    // The answer time is fixed so the date cell can be compared as given, unchanged.
    record.answeredOn = QStringLiteral("2026-03-01 10:15");
    record.questionId = id;
    record.seconds = seconds;
    record.correctAnswer = correct;
    record.chosenAnswer = chosen;
    record.type = QStringLiteral("ps");
    record.subject = QStringLiteral("Algebra");
    record.difficulty = difficulty;
    return record;
}

} // namespace

class TestReviewLists final : public QObject
{
    Q_OBJECT
private slots:
    void bankRowsShowEachRecord();
    void bankRowCells_data();
    void bankRowCells();
    void jumpListRows_data();
    void jumpListRows();
    void listReplyOutcomes_data();
    void listReplyOutcomes();
    void runRecordOfAPick_data();
    void runRecordOfAPick();
    void bankReviewRunKeepsTheThreeSections();
    void requestPaths();
};

// Rows follow the input order and are numbered from "1" with no merging. The seconds become
// minutes and seconds: 75 seconds is one minute and fifteen, "01:15".
void TestReviewLists::bankRowsShowEachRecord()
{
    const QList<review::BankReviewRow> rows = review::bankReviewRows(
        {bankRecord("quantitative", "311", "2", "2", 75, "3"), bankRecord("verbal", "311", "5", "1", 10, "1")});
    QCOMPARE(rows.size(), 2);
    // The same question answered twice is listed twice, numbered on.
    QCOMPARE(rows.at(0).questionId, "311");
    QCOMPARE(rows.at(1).questionId, "311");
    QCOMPARE(rows.at(0).number, "1");
    QCOMPARE(rows.at(1).number, "2");
    QCOMPARE(rows.at(0).type, "PS");
    QCOMPARE(rows.at(0).subject, "ALGEBRA");
    QCOMPARE(rows.at(0).date, "2026-03-01 10:15");
    QCOMPARE(rows.at(0).time, "01:15");
    // An empty record list gives no rows at all rather than a placeholder row.
    QVERIFY(review::bankReviewRows({}).isEmpty());
}

// Answers are the digits "1" to "5", shown as the letters A to E. Difficulty "1" or "2" reads
// Easy, "3" Medium and "5" Difficult, and 0 or 6 is blank. Time is minutes:seconds, so 600 gives
// "10:00" and 61 gives "01:01".
void TestReviewLists::bankRowCells_data()
{
    QTest::addColumn<QString>("correct");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("difficulty");
    QTest::addColumn<QString>("correctLetter");
    QTest::addColumn<QString>("chosenLetter");
    QTest::addColumn<bool>("differs");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("difficultyText");

    QTest::newRow("right, easy, ten seconds") << "1" << "1" << 10 << "2" << "A" << "A" << false << "00:10" << "Easy";
    QTest::newRow("wrong, medium, ten minutes") << "5" << "3" << 600 << "3" << "E" << "C" << true << "10:00" << "Medium";
    QTest::newRow("difficult") << "4" << "4" << 0 << "5" << "D" << "D" << false << "00:00" << "Difficult";
    QTest::newRow("difficulty 0 is blank") << "2" << "2" << 59 << "0" << "B" << "B" << false << "00:59" << "";
    QTest::newRow("difficulty 6 is blank") << "2" << "2" << 61 << "6" << "B" << "B" << false << "01:01" << "";
    // An unanswered question has no letter and still differs from the answer.
    QTest::newRow("no answer") << "3" << "" << 5 << "1" << "C" << "" << true << "00:05" << "Easy";
    // A chosen "6" is past E, so it gets no letter but still counts as differing from the correct
    // answer.
    QTest::newRow("answer out of range") << "3" << "6" << 5 << "1" << "C" << "" << true << "00:05" << "Easy";
}

void TestReviewLists::bankRowCells()
{
    QFETCH(QString, correct);
    QFETCH(QString, chosen);
    QFETCH(int, seconds);
    QFETCH(QString, difficulty);
    // A single record gives a single row, so first() is never taken on an empty list here.
    const review::BankReviewRow row =
        review::bankReviewRows({bankRecord("quantitative", "7", correct, chosen, seconds, difficulty)}).first();
    QTEST(row.correctLetter, "correctLetter");
    QTEST(row.chosenLetter, "chosenLetter");
    QTEST(row.chosenDiffers, "differs");
    QTEST(row.time, "time");
    QTEST(row.difficulty, "difficultyText");
}

// A jump-list reply is "RESULT:" followed by records joined with "####". Each record is fields
// joined with "~~~", with the question id first and the type second.
void TestReviewLists::jumpListRows_data()
{
    QTest::addColumn<JumpList>("list");
    QTest::addColumn<QString>("reply");
    // "id number type" per row.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("skipped");

    QTest::newRow("questions keep their type text")
        << JumpList::Questions << "RESULT:501~~~Problem Solving####502~~~awa####501~~~Data"
        << QStringList{"501 1 Problem Solving", "502 2 awa", "501 3 Data"} << 0;
    // The two "awa" records leave no row and are not counted as skipped. So 601 and 602 become
    // numbers 1 and 2, and skipped stays 0.
    QTest::newRow("databank skips essays, numbers stay consecutive")
        << JumpList::Databank << "RESULT:awa1~~~awa####601~~~quantitative####awa2~~~awa####602~~~verbal"
        << QStringList{"601 1 ", "602 2 "} << 0;
    // Neither a repeated id nor a section outside quantitative and verbal is filtered: only "awa"
    // is dropped.
    QTest::newRow("databank keeps duplicates and unknown sections")
        << JumpList::Databank << "RESULT:601~~~verbal####601~~~verbal####603~~~history"
        << QStringList{"601 1 ", "601 2 ", "603 3 "} << 0;
    // "lonely" has one field and the text after the last "####" is empty, so both are skipped and
    // counted: skipped is 2.
    QTest::newRow("short records and a trailing separator are skipped")
        << JumpList::Questions << "RESULT:501~~~PS####lonely####" << QStringList{"501 1 PS"} << 2;
    QTest::newRow("extra fields are ignored")
        << JumpList::Questions << "RESULT:501~~~PS~~~x~~~y" << QStringList{"501 1 PS"} << 0;
    QTest::newRow("only essays") << JumpList::Databank << "RESULT:1~~~awa" << QStringList{} << 0;
    QTest::newRow("no records") << JumpList::Questions << "RESULT:" << QStringList{} << 0;
}

// Each row is flattened to "id number type" so a whole list compares in one QTEST. Every data row
// here expects a Records outcome, even one with no rows.
void TestReviewLists::jumpListRows()
{
    QFETCH(JumpList, list);
    QFETCH(QString, reply);
    const review::JumpListReply read = review::readJumpList(reply, list);
    QCOMPARE(read.outcome, ReviewReply::Outcome::Records);
    QStringList rows;
    for (const review::JumpRow &row : read.rows)
        rows << row.questionId + ' ' + row.number + ' ' + row.type;
    QTEST(rows, "rows");
    QTEST(read.skipped, "skipped");
}

// Both readers classify a reply the same way: exactly "EMPTY" is Empty, an empty string is
// NoReply, and text without the "RESULT:" start is Other.
void TestReviewLists::listReplyOutcomes_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<ReviewReply::Outcome>("outcome");

    QTest::newRow("empty word") << "EMPTY" << ReviewReply::Outcome::Empty;
    QTest::newRow("no reply") << "" << ReviewReply::Outcome::NoReply;
    QTest::newRow("something else") << "<html>error</html>" << ReviewReply::Outcome::Other;
    QTest::newRow("records") << "RESULT:1~~~verbal" << ReviewReply::Outcome::Records;
}

void TestReviewLists::listReplyOutcomes()
{
    QFETCH(QString, reply);
    QFETCH(ReviewReply::Outcome, outcome);
    const review::JumpListReply jump = review::readJumpList(reply, JumpList::Questions);
    const review::FullListReply full = review::readFullList(reply);
    QCOMPARE(jump.outcome, outcome);
    QCOMPARE(full.outcome, outcome);
    // Only a Records reply may yield rows; every other outcome must leave both lists empty.
    if (outcome != ReviewReply::Outcome::Records) {
        QVERIFY(jump.rows.isEmpty());
        QVERIFY(full.records.isEmpty());
    }
}

// A full-list record is section first and id second, the reverse of the jump list. Only
// quantitative, awa and verbal give an entry, as "q", "a" and "v"; history is dropped, and a
// repeated 14 is kept twice. Answers begin with one empty slot, then one "1" per kept entry, so
// four entries give five answers.
void TestReviewLists::runRecordOfAPick_data()
{
    QTest::addColumn<JumpList>("list");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("questionList");
    QTest::addColumn<QStringList>("answers");

    const QString mixed = "RESULT:quantitative~~~11####awa~~~12####history~~~13####verbal~~~14####verbal~~~14";
    QTest::newRow("jump: letter and id") << JumpList::Questions << mixed << "q:11,a:12,v:14,v:14"
                                         << QStringList{"", "1", "1", "1", "1"};
    // The databank pick writes each entry in the longer form shown, with the section letter in
    // front and the id last.
    QTest::newRow("databank: the bank entry form") << JumpList::Databank << mixed
                                                   << "q:na: :4:11,a:na: :4:12,v:na: :4:14,v:na: :4:14"
                                                   << QStringList{"", "1", "1", "1", "1"};
    // With no kept record the question list is empty and the answers hold only the leading empty
    // slot.
    QTest::newRow("no section of the three") << JumpList::Questions << "RESULT:history~~~1" << ""
                                             << QStringList{""};
}

void TestReviewLists::runRecordOfAPick()
{
    QFETCH(JumpList, list);
    QFETCH(QString, reply);
    // The records come from readFullList, so the run is built exactly as a pick builds it from the
    // service's reply.
    const review::ReviewRun run = review::jumpRun(review::readFullList(reply).records, list);
    QTEST(run.questionList, "questionList");
    QTEST(run.answers, "answers");
}

// The bank run writes "letter:na:id:0" entries. Verbal 21, awa 23 and quantitative 21 are kept,
// the same id under two sections gives two entries, and history gives none.
void TestReviewLists::bankReviewRunKeepsTheThreeSections()
{
    const review::ReviewRun run = review::bankReviewRun({bankRecord("verbal", "21", "1", "4", 1, "1"),
                                                         bankRecord("history", "22", "1", "5", 1, "1"),
                                                         bankRecord("awa", "23", "1", "", 1, "1"),
                                                         bankRecord("quantitative", "21", "1", "2", 1, "1")});
    QCOMPARE(run.questionList, "v:na:21:0,a:na:23:0,q:na:21:0");
    // Answers line up with the entries: the unknown section adds neither.
    QCOMPARE(run.answers, (QStringList{"", "4", "", "2"}));
}

// Both bank paths ask for test number 0 with the user id, and only the run request adds
// databank=1. The jump lists take the test number given, and the full lists take no query at all.
void TestReviewLists::requestPaths()
{
    QCOMPARE(review::bankReviewListPath("42"), "get_review_info_databank.asp?testnum=0&userid=42");
    QCOMPARE(review::bankReviewRunPath("42"), "get_review_info.asp?testnum=0&userid=42&databank=1");
    QCOMPARE(review::jumpListPath(JumpList::Questions, "1042", "42"),
             "get_review_info_questions_jump.asp?testnum=1042&userid=42");
    QCOMPARE(review::jumpListPath(JumpList::Databank, "1042", "42"),
             "get_review_info_databank_jump.asp?testnum=1042&userid=42");
    QCOMPARE(review::fullListPath(JumpList::Questions), "get_full_review_info.asp");
    QCOMPARE(review::fullListPath(JumpList::Databank), "get_full_databank_info.asp");
}

// No application object is created: every check here calls plain functions.
QTEST_APPLESS_MAIN(TestReviewLists)
#include "tst_review_lists.moc"
