// The test engine's plain core: the question request forms and their key
// orders, question replies, Count_Questions, passage-set bookkeeping, the
// review jump, answer tracking, the choice keys and the essay's length.
#include "core/ServiceAddress.h"
#include "core/TestRunState.h"
#include "exam/core/AnswerSubmission.h"
#include "exam/core/AnswerTracking.h"
#include "exam/core/EssayLength.h"
#include "exam/core/PassageSet.h"
#include "exam/core/QuestionList.h"
#include "exam/core/QuestionRecord.h"
#include "exam/core/QuestionRequest.h"
#include "exam/core/SectionClock.h"

#include <QtTest>

Q_DECLARE_METATYPE(QuestionReplyProblem)
Q_DECLARE_METATYPE(TimeWarning)

class TestCore final : public QObject
{
    Q_OBJECT
private slots:
    void requestForms_data();
    void requestForms();
    void questionReplies_data();
    void questionReplies();
    void recordFields();
    void countQuestions_data();
    void countQuestions();
    void passageSets_data();
    void passageSets();
    void jumpPosition_data();
    void jumpPosition();
    void nextSection_data();
    void nextSection();
    void answerTracking_data();
    void answerTracking();
    void choiceKeys_data();
    void choiceKeys();
    void reviewAnswers_data();
    void reviewAnswers();
    void answerPieces_data();
    void answerPieces();
    void submissionForms();
    void submissionRetriesAndGivesUp();
    void sectionClock_data();
    void sectionClock();
    void timeWarnings_data();
    void timeWarnings();
    void timeWarningsOfAClock_data();
    void timeWarningsOfAClock();
    void essayLength_data();
    void essayLength();
};

namespace {

QStringList paths(const QuestionRequestPlan &plan)
{
    QStringList out;
    for (const QuestionRequest &request : plan.requests)
        out << service::requestPath(questionScript(), request.keys);
    return out;
}

QString q(const QString &query)
{
    return QStringLiteral("get_me_question.asp?") + query;
}

} // namespace

// Each row splits the entry on ':' and plans its requests with a databank flag, a review flag, a
// jump id and the current passage-set batch and batch id. It expects the exact paths in order, the
// id kept as the last question, and whether the passage set is left. The rows separate the forms
// by how many fields the entry has and whether the number field reads as a number.
void TestCore::requestForms_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("databank");
    QTest::addColumn<bool>("review");
    QTest::addColumn<QString>("jumpId");
    QTest::addColumn<QString>("batch");
    QTest::addColumn<QString>("batchId");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("lastQuestionId");
    QTest::addColumn<bool>("leavesSet");

    // Two fields with a number in the second: only form A goes out, with an empty databank key
    // because the databank is Test, and 305 becomes the last question id. The set is kept.
    QTest::newRow("test entry: form A only") << "q:305" << "" << false << "" << "" << ""
        << QStringList{q("num=305&userid=42&databank=&diagnostic=1")} << "305" << false;
    // Four fields in bank practice: one form C with num=0, subject and level from fields 3 and 4.
    // No question id is remembered.
    QTest::newRow("bank practice: form C with num 0") << "q:na:Algebra:2" << "1" << false << "" << "" << ""
        << QStringList{q("num=0&databank=1&level=2&subject=Algebra&section=q&question_type=na&userid=42&diagnostic=1")}
        << "" << true;
    // In bank review, field 3 (812) is sent both as num and as subject.
    QTest::newRow("bank review: form C with the number") << "v:na:812:0" << "1" << true << "" << "" << ""
        << QStringList{q("num=812&databank=1&level=0&subject=812&section=v&question_type=na&userid=42&diagnostic=1")}
        << "" << true;
    // A jump id puts a form A for that id in front of the form C, and the jump id becomes the last
    // question id.
    QTest::newRow("bank review jump: A then C") << "v:na:812:0" << "1" << true << "812" << "" << ""
        << QStringList{q("num=812&userid=42&databank=1&diagnostic=1"),
                       q("num=812&databank=1&level=0&subject=812&section=v&question_type=na&userid=42&diagnostic=1")}
        << "812" << true;
    // Five fields: form A with the number from field 5, then form B. The batch 7 and batch id 9 go
    // out empty because the type is na, not rc. The blank subject is escaped as %20.
    QTest::newRow("typed entry with number: A then B") << "v:na: :4:812" << "1" << true << "" << "7" << "9"
        << QStringList{q("num=812&userid=42&databank=1&diagnostic=1"),
                       q("databank=1&level=4&subject=%20&section=v&question_type=na&batch=&batchid=&userid=42&num=812"
                         "&diagnostic=1")}
        << "812" << true;
    // Only the rc type carries batch=2&batchid=77 into the request and keeps the set. Compare the
    // sc row below, where the same batch is dropped and the set is left.
    QTest::newRow("typed rc entry keeps the set") << "v:rc:Reading:2:0" << "" << false << "" << "2" << "77"
        << QStringList{q("databank=&level=2&subject=Reading&section=v&question_type=rc&batch=2&batchid=77&userid=42"
                         "&num=0&diagnostic=1")}
        << "" << false;
    QTest::newRow("section rc entry keeps the set") << "v:rc" << "" << false << "" << "2" << "77"
        << QStringList{q("databank=&section=v&question_type=rc&batch=2&batchid=77&userid=42&num=0&diagnostic=1")}
        << "" << false;
    QTest::newRow("section entry of another type leaves the set") << "v:sc" << "" << false << "" << "2" << "77"
        << QStringList{q("databank=&section=v&question_type=sc&batch=&batchid=&userid=42&num=0&diagnostic=1")}
        << "" << true;
    // An unreadable number drops form C, but the form A for the jump id still goes out.
    QTest::newRow("number that cannot be read leaves A only") << "v:na:abc:0" << "1" << true << "812" << "" << ""
        << QStringList{q("num=812&userid=42&databank=1&diagnostic=1")} << "812" << true;
    // Three fields match no form. The test below then expects plan.problem to be non-empty.
    QTest::newRow("three fields: no form") << "q:abc:x" << "" << false << "" << "" << "" << QStringList{} << ""
                                           << true;
    // 99999 is above 65535, so no form is planned. Unlike the other rows without requests, this
    // one does not leave the set.
    QTest::newRow("number beyond 16 bits") << "q:99999" << "" << false << "" << "" << "" << QStringList{} << ""
                                           << false;
    QTest::newRow("typed entry without a number") << "v:na:Algebra:2:x" << "" << false << "" << "" << ""
                                                  << QStringList{} << "" << true;
    // Splitting an empty entry gives one empty field, and that yields no request.
    QTest::newRow("empty entry") << "" << "" << false << "" << "" << "" << QStringList{} << "" << true;
}

void TestCore::requestForms()
{
    QFETCH(QString, entry);
    QFETCH(QString, databank);
    QFETCH(bool, review);
    QFETCH(QString, jumpId);
    QFETCH(QString, batch);
    QFETCH(QString, batchId);
    QFETCH(QStringList, expected);
    QFETCH(QString, lastQuestionId);
    QFETCH(bool, leavesSet);

    // A databank column of "1" selects Databank::Bank and anything else selects Test. The "42"
    // here is what every expected path carries as userid=42.
    const QuestionRequestPlan plan = planQuestionRequests(
        entry.split(QLatin1Char(':')), {databank == QLatin1String("1") ? Databank::Bank : Databank::Test, QStringLiteral("1"),
                                        review, jumpId, batch, batchId, QStringLiteral("42")});
    QCOMPARE(paths(plan), expected);
    QCOMPARE(plan.lastQuestionId, lastQuestionId);
    QCOMPARE(plan.leavesPassageSet, leavesSet);
    // An entry without requests always says why, so the window can tell the student.
    QCOMPARE(plan.problem.isEmpty(), !expected.isEmpty());
}

// A readable reply starts with the upper-case tag "QUESTION:" followed by at least fourteen fields
// separated by "~~~". The rows check which problem is reported when a reply falls short.
void TestCore::questionReplies_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QuestionReplyProblem>("problem");

    // Fourteen empty strings joined give thirteen separators, which is exactly the smallest field
    // count that parses.
    const QString fourteen = QStringLiteral("QUESTION:") + QStringList(14, QString()).join(QStringLiteral("~~~"));
    QTest::newRow("empty") << "" << false << QuestionReplyProblem::Empty;
    QTest::newRow("a word") << "EMPTY" << false << QuestionReplyProblem::Untagged;
    QTest::newRow("tag letters only") << "QUESTION" << false << QuestionReplyProblem::Untagged;
    QTest::newRow("tag in lower case") << "question:a" << false << QuestionReplyProblem::Untagged;
    QTest::newRow("thirteen fields") << QStringLiteral("QUESTION:") + QStringList(13, "x").join("~~~") << false
                                     << QuestionReplyProblem::TooFewFields;
    // The problem column is compared only when read is false, so its value in the rows that parse
    // is not checked.
    QTest::newRow("fourteen empty fields") << fourteen << true << QuestionReplyProblem::Empty;
    // Sixteen fields still parse: fields after the fourteenth are tolerated.
    QTest::newRow("text after the fourteenth separator") << fourteen + "~~~more~~~still" << true
                                                         << QuestionReplyProblem::Empty;
}

void TestCore::questionReplies()
{
    QFETCH(QString, reply);
    QFETCH(bool, read);
    QFETCH(QuestionReplyProblem, problem);
    const ParsedQuestionReply parsed = parseQuestionReply(reply);
    QCOMPARE(parsed.reply.has_value(), read);
    if (!read)
        QCOMPARE(parsed.problem, problem);
}

void TestCore::recordFields()
{
    // The fourteen fields map in order to text, kind, choice count, correct choice, five choice
    // texts, explanation, passage, batch mark and question id. The last field, 77, lands on the
    // reply as passageSetId, not in the record.
    const ParsedQuestionReply parsed = parseQuestionReply(QStringLiteral(
        "QUESTION:What is 2+2?~~~x~~~5~~~4~~~1~~~2~~~3~~~4~~~5~~~Add the numbers.~~~The passage~~~1~~~117~~~77"));
    QVERIFY(parsed.reply);
    const QuestionRecord &r = parsed.reply->record;
    QCOMPARE(r.QuestionText, QStringLiteral("What is 2+2?"));
    QCOMPARE(r.KindCode, QStringLiteral("x"));
    QCOMPARE(r.ChoiceCount, QStringLiteral("5"));
    QCOMPARE(r.CorrectChoice, QStringLiteral("4"));
    QCOMPARE(r.ChoiceText, (std::array<QString, 5>{"1", "2", "3", "4", "5"}));
    QCOMPARE(r.Explanation, QStringLiteral("Add the numbers."));
    QCOMPARE(r.PassageText, QStringLiteral("The passage"));
    QCOMPARE(r.BatchMark, QStringLiteral("1"));
    QCOMPARE(r.QuestionId, QStringLiteral("117"));
    QCOMPARE(parsed.reply->passageSetId, QStringLiteral("77"));
}

// Count_Questions counts comma-separated entries whose leading letter matches the key without
// regard to case, and "*" counts every entry. An essay section ("A") on screen gives 0 whatever
// the key.
void TestCore::countQuestions_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("count");

    QTest::newRow("quantitative of a short list") << "q:1,q:2,v:3" << "Q" << "Q" << 2;
    QTest::newRow("lower-case key") << "q:1,q:2,v:3" << "q" << "Q" << 2;
    QTest::newRow("all entries") << "q:1,q:2,v:3" << "*" << "" << 3;
    // Splitting "q:1,q:2," gives three entries, the last one empty, and "*" counts it too.
    QTest::newRow("trailing comma adds an empty entry") << "q:1,q:2," << "*" << "Q" << 3;
    QTest::newRow("empty list") << "" << "*" << "" << 0;
    // Here the key is A and the section is A, and the expected count is 0 even though two a:
    // entries exist.
    QTest::newRow("essay section counts nothing") << "a:11,a:12,q:1" << "A" << "A" << 0;
    QTest::newRow("section on screen is an essay") << "q:1,v:2" << "V" << "A" << 0;
    // Only the first letter of an entry is matched, so the q and a letters inside subject names
    // add nothing.
    QTest::newRow("letters in subjects are not entries") << "q:na:Equations:2,q:na:Quadratics:1" << "Q" << "Q" << 2;
    QTest::newRow("verbal bank entries count") << "v:na:Reading:2,v:na:Critical:1,q:na:x:1" << "V" << "V" << 2;
    QTest::newRow("full test") << "a:1,a:2,q:3,q:4,q:5,v:6,v:7" << "V" << "V" << 2;
}

void TestCore::countQuestions()
{
    QFETCH(QString, list);
    QFETCH(QString, key);
    QFETCH(QString, section);
    QFETCH(int, count);
    QCOMPARE(questionList::Count_Questions(list, key, section), count);
}

// Each step is "mark|set id|ordinal"; after it the caption, the mark the next
// request sends and the set id it sends.
void TestCore::passageSets_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("batches");
    QTest::addColumn<QStringList>("batchIds");

    // The caption spans four ordinals starting at ordinal minus mark plus one: mark 1 on ordinal 5
    // gives 5 to 8. The next request then sends mark 2 with the same set id.
    QTest::newRow("first of a set on question 5") << QStringList{"1|77|5"} << QStringList{"Questions 5 to 8"}
                                                  << QStringList{"2"} << QStringList{"77"};
    // Steps with an empty set id keep 31 and the caption. Once the mark reaches 4, the next batch
    // and id are empty, and a step with no mark clears the caption.
    QTest::newRow("a whole set, then a question outside it")
        << QStringList{"1|31|2", "2||3", "3||4", "4||5", "||6"}
        << QStringList{"Questions 2 to 5", "Questions 2 to 5", "Questions 2 to 5", "Questions 2 to 5", ""}
        << QStringList{"2", "3", "4", "", ""} << QStringList{"31", "31", "31", "", ""};
    // "3|31|3" gives 3-3+1 = 1, so Questions 1 to 4. Mark 4 ends that set, and "1|32|5" opens 5 to
    // 8 with the new id 32.
    QTest::newRow("two sets in a row") << QStringList{"3|31|3", "4|31|4", "1|32|5", "2|32|6"}
                                       << QStringList{"Questions 1 to 4", "Questions 1 to 4", "Questions 5 to 8",
                                                      "Questions 5 to 8"}
                                       << QStringList{"4", "", "2", "3"} << QStringList{"31", "", "32", "32"};
    // Stepping back to mark 4 of a set shows its caption (5-4+1 = 2, so 2 to 5) but sends no next
    // batch, because 4 is the last mark.
    QTest::newRow("review steps back into a set") << QStringList{"||6", "4|31|5"} << QStringList{"", "Questions 2 to 5"}
                                                  << QStringList{"", ""} << QStringList{"", ""};
    // Jumping straight to mark 2 on ordinal 6 gives 6-2+1 = 5, so 5 to 8, and mark 3 is sent next.
    QTest::newRow("review jumps into a set") << QStringList{"2|31|6"} << QStringList{"Questions 5 to 8"}
                                             << QStringList{"3"} << QStringList{"31"};
    // A mark that is not a number still opens a caption starting at the ordinal and keeps id 9,
    // but no next mark is sent.
    QTest::newRow("mark that is not a number") << QStringList{"x|9|3"} << QStringList{"Questions 3 to 6"}
                                               << QStringList{""} << QStringList{"9"};
}

void TestCore::passageSets()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, batches);
    QFETCH(QStringList, batchIds);

    // A single state object is carried through every step of a row, so each expectation depends on
    // the steps before it.
    PassageSetState state;
    for (int i = 0; i < steps.size(); ++i) {
        const QStringList step = steps.at(i).split(QLatin1Char('|'));
        const PassageSetStep result = applyPassageFields(state, step.at(0), step.at(1), step.at(2).toInt());
        QCOMPARE(result.caption, captions.at(i));
        // passageMode must be true exactly when a caption is shown.
        QCOMPARE(result.passageMode, !captions.at(i).isEmpty());
        QCOMPARE(state.BatchPosition, batches.at(i));
        QCOMPARE(state.BatchId, batchIds.at(i));
    }
}

void TestCore::jumpPosition_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("databank");
    QTest::addColumn<int>("position");

    // Which field holds the id depends on the entry's shape. For two-field test entries it is the
    // second field, for five-field typed entries the fifth, and for bank review entries the third.
    // Positions count from 1.
    QTest::newRow("test entries by field 1") << "a:11,q:5,q:7" << "7" << false << 3;
    QTest::newRow("typed entries by field 4") << "v:na: :4:812,v:na: :4:900" << "900" << false << 2;
    QTest::newRow("bank review entries by field 2") << "v:na:812:0,v:na:900:0" << "900" << true << 2;
    // Both entries carry 5. The first match wins, so the answer is 1.
    QTest::newRow("the first of two") << "q:5,v:5" << "5" << false << 1;
    QTest::newRow("not in the list") << "q:1,q:2" << "9" << false << 0;
}

void TestCore::jumpPosition()
{
    QFETCH(QString, list);
    QFETCH(QString, id);
    QFETCH(bool, databank);
    QFETCH(int, position);
    // jumpPosition gives an optional, and a missing id is read back as 0 through value_or(0).
    QCOMPARE(questionList::jumpPosition(list, id, databank).value_or(0), position);
}

void TestCore::nextSection_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("position");

    // The result is the 1-based position of the first entry after `from` whose section letter
    // differs. With "q:1,q:2,v:3" that is 3 from either q position.
    QTest::newRow("quit on the first question") << "q:1,q:2,v:3" << 1 << "Q" << 3;
    QTest::newRow("quit on the second question") << "q:1,q:2,v:3" << 2 << "Q" << 3;
    // When no other section follows, the position is one past the end: 3 for a two-entry list.
    QTest::newRow("no other section follows") << "q:1,q:2" << 1 << "Q" << 3;
    QTest::newRow("essays to quantitative") << "a:1,a:2,q:3" << 1 << "A" << 3;
}

void TestCore::nextSection()
{
    QFETCH(QString, list);
    QFETCH(int, from);
    QFETCH(QString, section);
    QFETCH(int, position);
    QCOMPARE(questionList::nextSectionPosition(list, from, section), position);
}

void TestCore::answerTracking_data()
{
    QTest::addColumn<QString>("previousBefore");
    QTest::addColumn<QList<int>>("picks");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("current");

    // The current answer always takes the pick. The previous answer takes the old current answer
    // only once there is one: starting from "0", picks 2, 3 leave previous "2" and current "3".
    QTest::newRow("one pick leaves it unchanged") << "0" << QList<int>{2} << "0" << "2";
    QTest::newRow("a change keeps the earlier choice") << "0" << QList<int>{2, 3} << "2" << "3";
    QTest::newRow("two changes keep the one before the last") << "0" << QList<int>{2, 3, 4} << "3" << "4";
    QTest::newRow("the essay's pick of nothing") << "0" << QList<int>{0} << "0" << "0";
    // An empty previous answer is filled by the first pick itself, so both hold "2".
    QTest::newRow("empty previous takes the first pick") << "" << QList<int>{2} << "2" << "2";
}

void TestCore::answerTracking()
{
    QFETCH(QString, previousBefore);
    QFETCH(QList<int>, picks);
    QFETCH(QString, previous);
    QFETCH(QString, current);
    QString previousAnswer = previousBefore;
    QString currentAnswer;
    for (const int pick : picks)
        trackAnswer(previousAnswer, currentAnswer, pick);
    QCOMPARE(previousAnswer, previous);
    QCOMPARE(currentAnswer, current);
}

void TestCore::choiceKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("choice");

    // Letters A to E in either case and digits 1 to 5 map to choices 1 to 5. F, 0, 6 and Enter
    // give 0.
    QTest::newRow("A") << int(Qt::Key_A) << "a" << 1;
    QTest::newRow("E") << int(Qt::Key_E) << "E" << 5;
    QTest::newRow("F") << int(Qt::Key_F) << "f" << 0;
    QTest::newRow("1") << int(Qt::Key_1) << "1" << 1;
    QTest::newRow("5") << int(Qt::Key_5) << "5" << 5;
    QTest::newRow("6") << int(Qt::Key_6) << "6" << 0;
    QTest::newRow("0") << int(Qt::Key_0) << "0" << 0;
    // When the key code is Key_unknown, the key's text is used instead: "c" gives choice 3.
    QTest::newRow("a layout's own code, text c") << int(Qt::Key_unknown) << "c" << 3;
    QTest::newRow("Enter") << int(Qt::Key_Return) << "\r" << 0;
}

void TestCore::choiceKeys()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, choice);
    QCOMPARE(choiceForKey(key, text), choice);
}

void TestCore::reviewAnswers_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("answer");
    // Position 0 reaches the empty element 0, and position 4 lies past the four elements. Both are
    // expected to give an empty string, not a failure.
    QTest::newRow("before the list") << 0 << "";
    QTest::newRow("first position") << 1 << "3";
    QTest::newRow("last position") << 3 << "1";
    QTest::newRow("past the list") << 4 << "";
}

void TestCore::reviewAnswers()
{
    QFETCH(int, position);
    QFETCH(QString, answer);
    TestRunState run;
    // As the review launchers fill it: an empty element 0, then one per position.
    run.RunReviewAnswers = {"", "3", "", "1"};
    QCOMPARE(run.reviewAnswerAt(position), answer);
}

void TestCore::answerPieces_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QList<int>>("lengths");
    // Pieces hold at most 1000 characters, counted as in the surrogate-pair row below. An empty
    // answer still yields one empty piece.
    QTest::newRow("empty essay: one empty piece") << QString() << QList<int>{0};
    QTest::newRow("exactly 1000") << QString(1000, 'a') << QList<int>{1000};
    QTest::newRow("1001") << QString(1001, 'a') << QList<int>{1000, 1};
    QTest::newRow("2500") << QString(2500, 'a') << QList<int>{1000, 1000, 500};
    // 999 letters, then a character outside the BMP: it is the 1000th character
    // and goes whole into the first piece (1001 UTF-16 units).
    QTest::newRow("surrogate pair at the edge")
        << QString(999, 'a') + QString::fromUcs4(U"\U0001F600") + QStringLiteral("b") << QList<int>{1001, 1};
}

void TestCore::answerPieces()
{
    QFETCH(QString, answer);
    QFETCH(QList<int>, lengths);
    const QStringList pieces = ::answerPieces(answer);
    QList<int> got;
    for (const QString &piece : pieces)
        got << int(piece.size());
    QCOMPARE(got, lengths);
    // Joining the pieces must give back the answer exactly, so no unit is dropped or duplicated at
    // a boundary.
    QCOMPARE(pieces.join(QString()), answer);
}

namespace {

// Answers set_question.asp from a script and records what the window was asked.
class ScriptedChannel final : public SubmissionChannel
{
public:
    // Scripted replies are handed out in order. Once they run out, every request is acknowledged
    // with "QUESOK".
    QString sendRequest(const QString &path) override
    {
        paths << path;
        return replies.isEmpty() ? QStringLiteral("QUESOK") : replies.takeFirst();
    }
    // An empty reply is logged as "no reply" and any other failure as "refused", so tests can
    // check which kind submitAnswer reported.
    void reportNotStored(bool noReply) override { reports << (noReply ? "no reply" : "refused"); }
    // Counts how often the student would be asked whether to keep going; keepGoing is the answer
    // given.
    bool keepTrying() override
    {
        ++asked;
        return keepGoing;
    }

    QStringList paths;
    QStringList replies;
    QStringList reports;
    int asked = 0;
    bool keepGoing = true;
};

// Builds an essay-style submission with fixed user, question, test and timing values: verdict N,
// correct choice 0, change code 4. Only the text varies.
AnswerSubmission essay(const QString &text)
{
    AnswerSubmission submission;
    submission.userId = 42;
    submission.questionId = QStringLiteral("9001");
    submission.testId = QStringLiteral("7");
    submission.answerSeconds = QStringLiteral("65");
    submission.correctChoice = QStringLiteral("0");
    submission.verdict = QStringLiteral("N");
    submission.answer = text;
    submission.changeCode = QStringLiteral("4");
    return submission;
}

} // namespace

void TestCore::submissionForms()
{
    // Turns the essay fixture into a choice answer by overriding the fields that differ.
    AnswerSubmission choice = essay(QStringLiteral("2"));
    choice.questionId = QStringLiteral("305");
    choice.correctChoice = QStringLiteral("2");
    choice.verdict = QStringLiteral("C");
    choice.changeCode = QStringLiteral("0");
    // The Test form sends every key in this order and ends with an empty databank key.
    QCOMPARE(setQuestionPath(choice, SubmissionForm::Test, choice.answer, false),
             QStringLiteral("set_question.asp?user_=42&question=305&test_num=7&answer_time=65&correct_answer=2"
                            "&answer_correctornot=C&answer_chosen=2&answer_type_change=0&databank="));
    // Later pieces carry update=1 right after user_; the piece is escaped.
    QCOMPARE(setQuestionPath(essay({}), SubmissionForm::EssayPractice, QStringLiteral("Why? Q&A"), true),
             QStringLiteral("set_question.asp?user_=42&update=1&question=9001&test_num=7&answer_time="
                            "&answer_chosen=Why~063%20Q~038A"));

    // 2500 characters give pieces of 1000, 1000 and 500. Each is sent once, because every reply
    // defaults to QUESOK.
    ScriptedChannel channel;
    QCOMPARE(submitAnswer(essay(QString(2500, 'e')), SubmissionForm::EssayPractice, channel),
             SubmissionOutcome::Stored);
    QCOMPARE(channel.paths.size(), 3);
    QVERIFY(!channel.paths[0].contains("update=1"));
    QVERIFY(channel.paths[1].contains("user_=42&update=1&"));
    QVERIFY(channel.paths[2].endsWith("answer_chosen=" + QString(500, 'e')));
}

// Replies of "", "ERROR", then "QUESOK": the first two failures are reported as "no reply" and
// "refused", and each retry resends the identical path. keepTrying is never called for only two
// failures.
void TestCore::submissionRetriesAndGivesUp()
{
    ScriptedChannel channel;
    channel.replies = {"", "ERROR", "QUESOK"};
    QCOMPARE(submitAnswer(essay(QStringLiteral("text")), SubmissionForm::Test, channel), SubmissionOutcome::Stored);
    QCOMPARE(channel.reports, (QStringList{"no reply", "refused"}));
    QCOMPARE(channel.paths.size(), 3);
    QCOMPARE(channel.paths, QStringList(3, channel.paths.first())); // the same piece each time
    QCOMPARE(channel.asked, 0);

    // A service that keeps refusing: the student is asked after every fifth
    // refusal, and may leave.
    ScriptedChannel stuck;
    // Twelve refusals, then the default QUESOK, make 13 sends. The student is asked after refusals
    // 5 and 10, hence asked is 2.
    stuck.replies = QStringList(12, QStringLiteral("ERROR"));
    stuck.keepGoing = true;
    QCOMPARE(submitAnswer(essay(QStringLiteral("text")), SubmissionForm::Test, stuck), SubmissionOutcome::Stored);
    QCOMPARE(stuck.asked, 2);
    QCOMPARE(stuck.paths.size(), 13);
    // asked carries over from the previous run of this channel, so the check is relative.
    // Answering no at the first question stops after refusalsBeforeAsking sends with GivenUp.
    stuck.replies = QStringList(12, QStringLiteral("ERROR"));
    stuck.keepGoing = false;
    stuck.paths.clear();
    const int askedBeforeLeaving = stuck.asked;
    QCOMPARE(submitAnswer(essay(QStringLiteral("text")), SubmissionForm::Test, stuck), SubmissionOutcome::GivenUp);
    QCOMPARE(stuck.paths.size(), refusalsBeforeAsking);
    QCOMPARE(stuck.asked, askedBeforeLeaving + 1);
}

void TestCore::sectionClock_data()
{
    QTest::addColumn<int>("load");
    QTest::addColumn<QString>("firstTick");
    QTest::addColumn<int>("ticksToTimeUp");
    // The first tick shows load minus 2 seconds (4500 gives 74:58). Each later tick drops a
    // second, so 00:00 and time-up come on tick load-1, here 4499.
    QTest::newRow("test section") << 4500 << "74:58" << 4499;
    QTest::newRow("essay") << 1800 << "29:58" << 1799;
    // 100 seconds: the first label is 01:38 (98 s), and time runs out on tick 99.
    QTest::newRow("short bank run") << 100 << "01:38" << 99;
}

void TestCore::sectionClock()
{
    QFETCH(int, load);
    QFETCH(QString, firstTick);
    QFETCH(int, ticksToTimeUp);
    SectionClock clock;
    clock.set(load);
    SectionClock::Tick tick = clock.tick();
    QCOMPARE(tick.label, firstTick);
    // A clock loaded with five minutes or less is locked from its first tick.
    QCOMPARE(tick.lastFiveMinutes, load <= 300);
    int ticks = 1;
    bool lockedAt459 = load <= 300;
    // The 10000 cap ends the loop if time-up never arrives, so a broken clock fails the
    // comparisons instead of hanging.
    while (!tick.timeUp && ticks < 10000) {
        tick = clock.tick();
        ++ticks;
        // Records whether the clock is locked when it shows 04:59; at 05:00 it must not be locked
        // yet.
        if (tick.label == QLatin1String("04:59"))
            lockedAt459 = tick.lastFiveMinutes;
        if (tick.label == QLatin1String("05:00"))
            QVERIFY(!tick.lastFiveMinutes);
    }
    QCOMPARE(tick.label, QStringLiteral("00:00"));
    QCOMPARE(ticks, ticksToTimeUp);
    QVERIFY(lockedAt459);
    // mayHide is false at 00:04 and true at 00:05.
    QVERIFY(!SectionClock::mayHide(QStringLiteral("00:04")));
    QVERIFY(SectionClock::mayHide(QStringLiteral("00:05")));
}

void TestCore::timeWarnings_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<TimeWarning>("expected");
    // A warning fires when the count passes from above a mark to the mark or below: 301 to 300
    // crosses 5:00, while 300 to 299 does not.
    QTest::newRow("reaches 5:00") << 301 << 300 << TimeWarning::FiveMinutes;
    QTest::newRow("leaves 5:00") << 300 << 299 << TimeWarning::None;
    QTest::newRow("well before") << 4500 << 4498 << TimeWarning::None;
    QTest::newRow("between the marks") << 200 << 199 << TimeWarning::None;
    QTest::newRow("reaches 1:00") << 61 << 60 << TimeWarning::OneMinute;
    QTest::newRow("leaves 1:00") << 60 << 59 << TimeWarning::None;
    QTest::newRow("jumps past 5:00") << 310 << 250 << TimeWarning::FiveMinutes;
    // When one step passes both marks, only the one-minute warning is given.
    QTest::newRow("jumps past both: the last minute only") << 400 << 30 << TimeWarning::OneMinute;
    QTest::newRow("jumps to the end") << 301 << 0 << TimeWarning::OneMinute;
    // A rise in the count, as when the clock is loaded again, crosses nothing.
    QTest::newRow("loaded again with more time") << 10 << 4499 << TimeWarning::None;
}

void TestCore::timeWarnings()
{
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(TimeWarning, expected);
    QCOMPARE(timeWarningCrossed(before, after), expected);
    // Every warning other than None has text, and None has none.
    QCOMPARE(timeWarningText(expected).isEmpty(), expected == TimeWarning::None);
}

void TestCore::timeWarningsOfAClock_data()
{
    QTest::addColumn<int>("load");
    QTest::addColumn<QStringList>("warnedAt");
    // From 4500 the labels pass 05:00 and 01:00, so each warning comes with that label.
    QTest::newRow("test section") << 4500 << QStringList{"05:00 FiveMinutes", "01:00 OneMinute"};
    QTest::newRow("just over five minutes: 05:00 is never shown")
        << 301 << QStringList{"04:59 FiveMinutes", "01:00 OneMinute"};
    // From 300 the clock starts below 5:00 and gives only the one-minute warning.
    QTest::newRow("five minutes exactly") << 300 << QStringList{"01:00 OneMinute"};
    QTest::newRow("shorter than five minutes") << 100 << QStringList{"01:00 OneMinute"};
    // From 45 the first label is 00:43, so no mark is ever crossed.
    QTest::newRow("shorter than a minute") << 45 << QStringList{};
}

void TestCore::timeWarningsOfAClock()
{
    QFETCH(int, load);
    QFETCH(QStringList, warnedAt);
    SectionClock clock;
    clock.set(load);
    QStringList warned;
    for (SectionClock::Tick tick = clock.tick();; tick = clock.tick()) {
        if (tick.warning != TimeWarning::None)
            warned << tick.label + QLatin1Char(' ')
                          + (tick.warning == TimeWarning::FiveMinutes ? "FiveMinutes" : "OneMinute");
        if (tick.timeUp)
            break;
    }
    QCOMPARE(warned, warnedAt);
    // A clock loaded again for the next section warns again.
    clock.set(4500);
    int warnings = 0;
    // The tick that reports time-up is not counted, but both warnings come before it.
    for (SectionClock::Tick tick = clock.tick(); !tick.timeUp; tick = clock.tick())
        warnings += tick.warning != TimeWarning::None;
    QCOMPARE(warnings, 2);
}

void TestCore::essayLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("characters");
    QTest::addColumn<QString>("shown");
    // The words column counts runs of non-space text. The characters column counts UTF-16 units of
    // the whole text, spaces included.
    QTest::newRow("empty") << QString() << 0 << 0 << "0 words\n0 of 5000 characters";
    QTest::newRow("only space") << QStringLiteral(" \n\t ") << 0 << 4 << "0 words\n4 of 5000 characters";
    QTest::newRow("one word") << QStringLiteral("Parks") << 1 << 5 << "1 word\n5 of 5000 characters";
    QTest::newRow("spaces, tabs and line breaks between")
        << QStringLiteral("  Parks\t\tand\n\nroads  ") << 3 << 21 << "3 words\n21 of 5000 characters";
    // "well-known," and "3.5" stay single words and the lone dash counts as one. The length is
    // 11+1+3+1+1+1+5 = 23.
    QTest::newRow("punctuation joins, a lone dash counts")
        << QStringLiteral("well-known, 3.5 \u2014 true.") << 4 << 23 << "4 words\n23 of 5000 characters";
    // The no-break space splits the two words. Each accented letter is one unit: 4+1+5 = 10.
    QTest::newRow("no-break space separates") << QStringLiteral("caf\u00e9\u00a0cr\u00e8me") << 2 << 10
                                              << "2 words\n10 of 5000 characters";
    // Counted as the box counts them against its limit.
    QTest::newRow("outside the basic plane") << QStringLiteral("\U0001F600 ok") << 2 << 5
                                             << "2 words\n5 of 5000 characters";
}

void TestCore::essayLength()
{
    QFETCH(QString, text);
    QFETCH(int, words);
    QFETCH(int, characters);
    QFETCH(QString, shown);
    const EssayLength length = measureEssay(text);
    QCOMPARE(length, (EssayLength{words, characters}));
    // The limit is passed in. The label reads "N words" ("1 word" for one), a line break, then "M
    // of limit characters".
    QCOMPARE(essayLengthText(length, 5000), shown);
}

QTEST_GUILESS_MAIN(TestCore)
#include "tst_exam_core.moc"
