// What a review launch reads: the run's question list and stored answers
// from a whole review reply, the test number reply and the explanation reply,
// and how the explanation is asked for until it comes.
#include "core/TestRunState.h"
#include "review/core/ReviewLaunch.h"

#include <QtTest>

using review::ExplanationReply;
using review::TestNumberReply;

// Declaring both enums as metatypes lets QTest data columns carry them.
Q_DECLARE_METATYPE(TestNumberReply::Outcome)
Q_DECLARE_METATYPE(ExplanationReply::Outcome)

namespace {

// A record of 14 fields with its section, question id and chosen answer.
QString record(const QString &section, const QString &id, const QString &chosen)
{
    // Fields 0, 4 and 9 hold the section, question id and chosen answer; the other eleven are
    // fixed filler.
    return QStringList{section, "7", "2026-03-01", "1", id, "", "75", "2", "C", chosen, "0", "ps", "algebra", "3"}
        .join(QStringLiteral("~~~"));
}

QString reply(const QStringList &records)
{
    // Records follow the "RESULT:" tag and are separated by "####".
    return QStringLiteral("RESULT:") + records.join(QStringLiteral("####"));
}

} // namespace

class TestReviewLaunch final : public QObject
{
    Q_OBJECT
private slots:
    void reviewRun_data();
    void reviewRun();
    void testNumber_data();
    void testNumber();
    void explanation_data();
    void explanation();
    void explanationRequest_data();
    void explanationRequest();
};

void TestReviewLaunch::reviewRun_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("questionList");
    QTest::addColumn<QStringList>("answers");

    // Sections become "a", "q" and "v" in record order. The answers start with one empty entry and
    // then have one per record, including the empty awa answer.
    QTest::newRow("three sections in record order")
        << reply({record("awa", "E1", ""), record("quantitative", "Q5", "3"), record("verbal", "V9", "1")})
        << "a:E1,q:Q5,v:V9" << QStringList{"", "", "3", "1"};
    // Section names match case-sensitively: "Verbal" gives no entry, like "math", yet each still
    // keeps its answer.
    QTest::newRow("other sections give no entry but keep their answer")
        << reply({record("math", "M1", "2"), record("Verbal", "V2", "4")}) << ""
        << QStringList{"", "2", "4"};
    QTest::newRow("an unknown section between two known ones")
        << reply({record("quantitative", "Q1", "5"), record("essay", "E2", "1"), record("verbal", "V3", "2")})
        << "q:Q1,v:V3" << QStringList{"", "5", "1", "2"};
    // Repeated questions are not merged.
    QTest::newRow("the same question twice gives two entries")
        << reply({record("quantitative", "Q5", "1"), record("quantitative", "Q5", "2")}) << "q:Q5,q:Q5"
        << QStringList{"", "1", "2"};
    // The five-field record and the empty piece after the last separator are left out of both
    // lists.
    QTest::newRow("short record and trailing separator are skipped")
        << reply({record("verbal", "V1", "4"), "verbal~~~7~~~x~~~1~~~V2", record("quantitative", "Q3", "2"), ""})
        << "v:V1,q:Q3" << QStringList{"", "4", "2"};
    // With no records, only the leading empty answer remains.
    QTest::newRow("no records") << QStringLiteral("RESULT:") << "" << QStringList{""};
}

void TestReviewLaunch::reviewRun()
{
    QFETCH(QString, reply);
    QFETCH(QString, questionList);
    QFETCH(QStringList, answers);
    const review::ReviewRun run = review::reviewRunFrom(review::readReviewReply(reply).records);
    QCOMPARE(run.questionList, questionList);
    QCOMPARE(run.answers, answers);
}

void TestReviewLaunch::testNumber_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<TestNumberReply::Outcome>("outcome");
    QTest::addColumn<QString>("number");

    QTest::newRow("number") << "RESULT:1042" << TestNumberReply::Outcome::Number << "1042";
    // The run record keeps the reply with every tag taken out, not only the first.
    QTest::newRow("tag repeated") << "RESULT:10RESULT:42" << TestNumberReply::Outcome::Number << "1042";
    // A bare tag still counts as a number reply, with an empty number.
    QTest::newRow("tag alone") << "RESULT:" << TestNumberReply::Outcome::Number << "";
    QTest::newRow("unknown test") << "EMPTY" << TestNumberReply::Outcome::Empty << "";
    // "EMPTY" matches only exactly; a trailing line break makes the reply Other.
    QTest::newRow("EMPTY with a line break") << "EMPTY\r\n" << TestNumberReply::Outcome::Other << "";
    QTest::newRow("no reply") << "" << TestNumberReply::Outcome::NoReply << "";
    // The tag is case-sensitive.
    QTest::newRow("lower-case tag") << "result:12" << TestNumberReply::Outcome::Other << "";
}

void TestReviewLaunch::testNumber()
{
    QFETCH(QString, reply);
    QFETCH(TestNumberReply::Outcome, outcome);
    QFETCH(QString, number);
    const TestNumberReply read = review::readTestNumberReply(reply);
    QCOMPARE(read.outcome, outcome);
    QCOMPARE(read.number, number);
}

void TestReviewLaunch::explanation_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<ExplanationReply::Outcome>("outcome");
    QTest::addColumn<QString>("text");

    QTest::newRow("text") << "RESULT:Add @@both@@ sides" << ExplanationReply::Outcome::Text << "Add @@both@@ sides";
    // Only the leading tag is taken off an explanation.
    QTest::newRow("tag inside the text stays") << "RESULT:see RESULT: below" << ExplanationReply::Outcome::Text
                                               << "see RESULT: below";
    QTest::newRow("empty text") << "RESULT:" << ExplanationReply::Outcome::Text << "";
    QTest::newRow("signed out") << "USERBAD" << ExplanationReply::Outcome::UserBad << "";
    // "USERBAD" must match exactly.
    QTest::newRow("sign-up word is not this one") << "USERBAD;" << ExplanationReply::Outcome::Other << "";
    QTest::newRow("no reply") << "" << ExplanationReply::Outcome::NoReply << "";
    // "EMPTY", which marks an unknown test in the number reply, is not recognised here.
    QTest::newRow("nothing known") << "EMPTY" << ExplanationReply::Outcome::Other << "";
}

void TestReviewLaunch::explanation()
{
    QFETCH(QString, reply);
    QFETCH(ExplanationReply::Outcome, outcome);
    QFETCH(QString, text);
    const ExplanationReply read = review::readExplanationReply(reply);
    QCOMPARE(read.outcome, outcome);
    QCOMPARE(read.text, text);
}

void TestReviewLaunch::explanationRequest_data()
{
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QString>("text");
    const QString signedOut = QStringLiteral("Wrong Username of Password");
    const QString cannotConnect = QStringLiteral("Cannot Connect to the server !");
    const QString unrecognised =
        QStringLiteral("The server answered in a way this program does not understand. Please try again later.");

    QTest::newRow("text at once") << QStringList{"RESULT:Add"} << QStringList{} << "Add";
    // A USERBAD reply and an empty reply are each told at once with their own message, and then
    // the request is repeated.
    QTest::newRow("signed out and no reply are told, then asked again")
        << QStringList{"USERBAD", "", "RESULT:done"} << QStringList{signedOut, cannotConnect} << "done";
    // Unreadable replies are counted, and nothing is told until the third one in a row.
    QTest::newRow("two unreadable replies are asked again silently")
        << QStringList{"EMPTY", "USERBAD;", "RESULT:x"} << QStringList{} << "x";
    QTest::newRow("the third unreadable reply is told")
        << QStringList{"EMPTY", "EMPTY", "EMPTY", "RESULT:x"} << QStringList{unrecognised} << "x";
    // The told USERBAD reply resets the count, so the two EMPTY replies after it pass silently.
    QTest::newRow("a told reply starts the count again")
        << QStringList{"EMPTY", "EMPTY", "USERBAD", "EMPTY", "EMPTY", "RESULT:x"} << QStringList{signedOut} << "x";
    // With seven EMPTY replies, the user is told at the third and the sixth; the seventh starts a
    // new count that the text reply ends.
    QTest::newRow("every run of three is told")
        << QStringList{"EMPTY", "EMPTY", "EMPTY", "EMPTY", "EMPTY", "EMPTY", "EMPTY", "RESULT:x"}
        << QStringList{unrecognised, unrecognised} << "x";
}

void TestReviewLaunch::explanationRequest()
{
    QFETCH(QStringList, replies);
    QFETCH(QStringList, told);
    QFETCH(QString, text);
    TestRunState run;
    // The question id and databank make up the address; Databank::Bank gives "databank=1".
    run.LastQuestionId = QStringLiteral("305");
    run.DatabankFlag = Databank::Bank;
    QStringList requests;
    QStringList messages;
    // The count is taken before the replies are used up, so the last check expects exactly one
    // request per scripted reply.
    const qsizetype asked = replies.size();
    const std::optional<QString> explanation = review::fetchExplanation(
        [&](const QString &address) {
            requests << address;
            // Once the scripted replies run out, each further request gets an empty text reply, so
            // a case that asks too often ends and then fails the request count.
            return replies.isEmpty() ? QStringLiteral("RESULT:") : replies.takeFirst();
        },
        run, [&](const QString &message) {
            messages << message;
            // Each message the user would be told is recorded, and the callback answers true.
            return true;
        });
    QCOMPARE(explanation.value_or(QStringLiteral("(nothing)")), text);
    QCOMPARE(messages, told);
    QCOMPARE(requests, QStringList(asked, QStringLiteral("get_review_help.asp?question=305&databank=1")));
}

QTEST_APPLESS_MAIN(TestReviewLaunch)
#include "tst_review_launch.moc"
