// The run logic of the test window against a recording view: start-up and
// the display step, sections and breaks, the review walk and its jump, the
// retry and leave paths of question retrieval, passage sets, selection and
// the end of a run.
#include "core/ServiceAddress.h"
#include "core/UserIdentity.h"
#include "exam/core/QuestionFetch.h"
#include "exam/core/TestRun.h"
#include "RecordingView.h"


#include <QtTest>

#include <memory>

namespace {

// Drives a TestRun through a RecordingView that records the alerts, captions, controls, requests
// and messages a test window would produce, and checks them against a question list placed in
// shared state. The view answers each request with a built reply, from its queued replies or its
// answer function. init gives every test a fresh state and current record, a view whose default
// answer maps a request's num to a question, and a new TestRun bound to that view, its fetcher,
// the state and the record. open fills the list, the review flag and the databank mode before
// calling Form_Load and then Start_Up. The helpers build well-formed replies and strip the service
// base from recorded requests, so expected paths compare without the host.
const QString base = QStringLiteral("http://service.test/");

// Builds a reply as "QUESTION:" followed by fields joined with "~~~": text, "ps", the choice
// count, the correct choice, five choice slots, "Because.", the passage text, mark, the number
// again and set id; questionReply(1) gives four choices with choice 2 correct, no mark and no set
// id.
QString questionReply(int number, const QString &mark = {}, const QString &setId = {}, int choices = 4,
                      int correct = 2)
{
    QStringList fields{QStringLiteral("Question %1 text").arg(number), QStringLiteral("ps"),
                       QString::number(choices), QString::number(correct)};
    // Five slots are always written so the field count stays the same; with choices = 4 the fifth
    // slot is empty.
    for (int i = 1; i <= 5; ++i)
        fields << (i <= choices ? QStringLiteral("Choice %1").arg(i) : QString());
    // Passage text is only filled when a mark is given, so a plain question reply carries no
    // passage.
    fields << QStringLiteral("Because.") << (mark.isEmpty() ? QString() : QStringLiteral("The passage text."))
           << mark << QString::number(number) << setId;
    return QStringLiteral("QUESTION:") + fields.join(QStringLiteral("~~~"));
}

// The number a request asks for; form C and D ask with 0.
int askedNumber(const QString &address)
{
    // A request with no num item also gives an empty value and so 0, the same as an explicit
    // num=0.
    return QUrlQuery(QUrl(address)).queryItemValue(QStringLiteral("num")).toInt();
}

QString path(const QString &address)
{
    return address.mid(base.size());
}

} // namespace

// Qt runs initTestCase once, then init before each private slot, so every test starts from a fresh
// view and run.
class TestRunLogic final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void runStartsWithIntroAndFirstEntry();
    void bankRunHasNoIntroNorQuitSection();
    void sectionChangeInRunAnnouncesBreak();
    void staffNumber();
    void reviewJump_data();
    void reviewJump();
    void reviewJumpIsForgottenAfterNext();
    void reviewBackAcrossSection();
    void reviewMarksStoredAndCorrectAnswers();
    void retryAndLeave_data();
    void retryAndLeave();
    void unfetchableEntryLeavesTheRun();
    void emptyListLeavesTheRun();
    void passageSetCaptionAndBatchKeys();
    void consecutivePassageSets();
    void selectionByBandRadioAndKey();
    void selectionBesidePassage();
    void reviewIgnoresSelection();
    void runEndsAfterLastEntry();
    void reviewEndsWithMessage();
    void secondQuitDoesNothing();
    void quitTestCancelledInReview();

private:
    // Shared start-up for every test; review and databank default to a plain test run.
    void open(const QString &list, bool review = false, const QString &databank = {});

    // Shared by reference with both the view and the run, so the tests read and preset run flags
    // here.
    TestRunState m_state;
    // The record the run fills for the question on display.
    QuestionRecord m_current;
    render::MapPictureSizes m_pictures;
    std::unique_ptr<RecordingView> m_view;
    // Declared after m_view, so it is destroyed first and never outlives the view it holds by
    // reference.
    std::unique_ptr<TestRun> m_run;
};

void TestRunLogic::initTestCase()
{
    // Every recorded address starts with this base, which path() strips; the user id shows up as
    // userid=42 in each request.
    service::setBaseUrl(base);
    userIdentity().UserId = 42;
}

void TestRunLogic::init()
{
    // Reset so flags such as BreakPending or the jump fields cannot carry over from the previous
    // test.
    m_state = TestRunState{};
    m_current = QuestionRecord{};
    // The view is built before the run because the run is handed references to it and to its
    // fetcher.
    m_view = std::make_unique<RecordingView>(m_state);
    // A request by number gets that question; a bank or section request gets question 500.
    m_view->answer = [](const QString &address) {
        const int number = askedNumber(address);
        return questionReply(number == 0 ? 500 : number);
    };
    m_run = std::make_unique<TestRun>(*m_view, m_view->fetch(), m_state, m_current, TestDrawing{m_pictures, 195});
}

void TestRunLogic::open(const QString &list, bool review, const QString &databank)
{
    m_state.RunQuestionList = list;
    m_state.RunReviewFlag = review;
    // Only "1" selects bank mode; an empty or any other string gives a test run.
    m_state.DatabankFlag = databank == QLatin1String("1") ? Databank::Bank : Databank::Test;
    // Form_Load has to run before Start_Up, which fetches and shows the first entry.
    m_run->Form_Load();
    m_run->Start_Up();
}

void TestRunLogic::runStartsWithIntroAndFirstEntry()
{
    // The two "q" entries form the first section, so the caption counts 2 and only the first entry
    // is requested at start.
    open(QStringLiteral("q:1,q:2,v:3"));
    QCOMPARE(m_view->eventsStartingWith("alert:"), QStringList{"alert:html:test_intro_page"});
    QCOMPARE(m_view->addresses.size(), 1);
    // In a test run the request asks by number with an empty databank value.
    QCOMPARE(path(m_view->addresses.first()), QStringLiteral("get_me_question.asp?num=1&userid=42&databank=&diagnostic="));
    QCOMPARE(m_view->caption, QStringLiteral("Question 1 of 2"));
    QCOMPARE(m_view->banners, QList<Banner>{Banner::Quantitative});
    // A run opening with a quantitative section loads its clock at once.
    QCOMPARE(m_view->eventsStartingWith("clock:"), QStringList{"clock:4500"});
    QCOMPARE(m_current.QuestionId, QStringLiteral("1"));
    QCOMPARE(m_current.Ordinal, QStringLiteral("1"));
    QCOMPARE(m_current.SectionLetter, QStringLiteral("Q"));
    QCOMPARE(m_state.LastQuestionId, QStringLiteral("1"));
    QVERIFY(m_view->text && m_view->choices);
    QCOMPARE(m_view->choices->drawnChoices, 4);
    // Next stays hidden until a choice is picked, as selectionByBandRadioAndKey shows.
    QVERIFY(!m_view->shown[TestControl::Next]);
    QVERIFY(!m_view->shown[TestControl::Loading]);
}

void TestRunLogic::bankRunHasNoIntroNorQuitSection()
{
    m_state.DatabankTimeLimit = 600;
    // Each bank entry reads section, type, subject and level: "q:na:Algebra:2" becomes section=q,
    // question_type=na, subject=Algebra, level=2 with num=0.
    open(QStringLiteral("q:na:Algebra:2,q:na:Algebra:2"), false, QStringLiteral("1"));
    QVERIFY(m_view->eventsStartingWith("alert:").isEmpty());
    QVERIFY(!m_view->shown[TestControl::QuitSection]);
    // The bank's time limit is the clock; no section time is loaded over it.
    QCOMPARE(m_view->eventsStartingWith("clock:"), QStringList{"clock:600"});
    QCOMPARE(path(m_view->addresses.first()),
             QStringLiteral("get_me_question.asp?num=0&databank=1&level=2&subject=Algebra&section=q&question_type=na"
                            "&userid=42&diagnostic="));
    // Closing the window clears the bank time limit.
    m_run->Form_Unload();
    QCOMPARE(m_state.DatabankTimeLimit, qint16(0));
}

// Quitting the essay section leaves its letter behind, so the display step
// crosses a section in run mode: the break is announced and the section clock loaded.
void TestRunLogic::sectionChangeInRunAnnouncesBreak()
{
    // The list opens with an essay entry, so the run starts in section A and shows its essay page.
    open(QStringLiteral("a:9001,q:1,q:2"));
    QCOMPARE(m_view->events.filter("essay").size(), 1);
    QCOMPARE(sectionCode(m_state.CurrentSection), QStringLiteral("A"));
    // The essay's intro page and its clock, loaded at the page and again for
    // the first two positions.
    QCOMPARE(m_view->eventsStartingWith("clock:"), (QStringList{"clock:1800", "clock:1800"}));

    // Leaving the essay section steps into the two "q" entries, which gives position 2 and the
    // caption "Question 1 of 2".
    m_run->Quit_Section();
    QCOMPARE(m_view->eventsStartingWith("alert:"),
             (QStringList{"alert:html:test_intro_page", "alert:html:awa1", "alert:You have finished the section!",
                          "alert:You have finished the section!"}));
    QCOMPARE(m_view->eventsStartingWith("clock:"),
             (QStringList{"clock:1800", "clock:1800", "clock:4500", "clock:4500"}));
    QCOMPARE(m_run->window().NextPosition, 2);
    QCOMPARE(m_view->caption, QStringLiteral("Question 1 of 2"));
    QVERIFY(m_state.BreakPending);
    // Closing the window leaves no break behind for the next window's alerts.
    m_run->Form_Unload();
    QVERIFY(!m_state.BreakPending);
}

void TestRunLogic::staffNumber()
{
    // When the view asks for the staff number, the control is shown holding the question id, "305"
    // here.
    m_view->staffWanted = true;
    open(QStringLiteral("q:305"));
    QVERIFY(m_view->shown[TestControl::StaffNumber]);
    QCOMPARE(m_view->staffNumber, QStringLiteral("305"));
}

void TestRunLogic::reviewJump_data()
{
    // Each row gives the list, the databank mode, the jump id and number to preset, and then the
    // expected position, Back button, caption and requests.
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("databank");
    QTest::addColumn<QString>("jumpId");
    QTest::addColumn<QString>("jumpNumber");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("back");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("requests");

    QTest::newRow("third entry") << "q:5,q:6,q:7,v:8" << "" << "7" << "3" << 3 << true << "Question 3 of 3"
                                 << QStringList{"get_me_question.asp?num=7&userid=42&databank=&diagnostic="};
    QTest::newRow("second entry offers Back") << "q:5,q:6,q:7" << "" << "6" << "2" << 2 << true << "Question 2 of 3"
                                              << QStringList{"get_me_question.asp?num=6&userid=42&databank=&diagnostic="};
    QTest::newRow("first entry") << "q:5,q:6" << "" << "5" << "1" << 1 << false << "Question 1 of 2"
                                 << QStringList{"get_me_question.asp?num=5&userid=42&databank=&diagnostic="};
    // The id is still asked for even though the list has no such number, while the position falls
    // back to 1.
    QTest::newRow("id not in the list starts at the first entry")
        << "q:5,q:6" << "" << "9" << "" << 1 << false << "Question 1 of 2"
        << QStringList{"get_me_question.asp?num=9&userid=42&databank=&diagnostic="};
    // In bank review two requests are expected: one by the jump id, then a section request whose
    // subject and level come from the entry "q:na:812:0".
    QTest::newRow("bank review: A then C")
        << "q:na:700:0,q:na:812:0" << "1" << "812" << "2" << 2 << true << "Question 2 of 2"
        << QStringList{"get_me_question.asp?num=812&userid=42&databank=1&diagnostic=",
                       "get_me_question.asp?num=812&databank=1&level=0&subject=812&section=q&question_type=na"
                       "&userid=42&diagnostic="};
}

void TestRunLogic::reviewJump()
{
    QFETCH(QString, list);
    QFETCH(QString, databank);
    QFETCH(QString, jumpId);
    QFETCH(QString, jumpNumber);
    QFETCH(int, position);
    QFETCH(bool, back);
    QFETCH(QString, caption);
    QFETCH(QStringList, requests);

    m_state.RunJumpQuestionId = jumpId;
    m_state.RunJumpQuestionNumber = jumpNumber;
    // One stored answer per entry after a leading empty slot, so index 1 is the first entry;
    // "q:5,q:6,q:7,v:8" has 3 commas and gives {"", "1", "1", "1", "1"}.
    m_state.RunReviewAnswers = QStringList{QString()} + QStringList(list.count(',') + 1, QStringLiteral("1"));
    open(list, true, databank);
    QCOMPARE(m_run->window().NextPosition, position);
    QCOMPARE(m_run->window().Position, position);
    // Back is offered on every jumped-to entry except the first.
    QCOMPARE(m_view->shown[TestControl::Back], back);
    QCOMPARE(m_view->caption, caption);
    QStringList sent;
    for (const QString &address : m_view->addresses)
        sent << path(address);
    QCOMPARE(sent, requests);
    // Review shows no intro page and no break on its first entry.
    QVERIFY(m_view->eventsStartingWith("alert:").isEmpty());
    QVERIFY(m_view->shown[TestControl::Next]);
    QVERIFY(m_view->shown[TestControl::QuitTest]);
}

// The jump lands on entry 2; the following Next must move on by position, not jump again.
void TestRunLogic::reviewJumpIsForgottenAfterNext()
{
    m_state.RunJumpQuestionId = QStringLiteral("6");
    m_state.RunJumpQuestionNumber = QStringLiteral("2");
    open(QStringLiteral("q:5,q:6,q:7"), true);
    // The first step clears both jump fields, and the request goes to the third entry, id 7.
    m_run->Next_Click();
    QCOMPARE(m_state.RunJumpQuestionId, QString());
    QCOMPARE(m_state.RunJumpQuestionNumber, QString());
    QCOMPARE(path(m_view->addresses.last()), QStringLiteral("get_me_question.asp?num=7&userid=42&databank=&diagnostic="));
    QCOMPARE(m_view->caption, QStringLiteral("Question 3 of 3"));
}

void TestRunLogic::reviewBackAcrossSection()
{
    // Stored answers for the three entries, after the leading empty slot.
    m_state.RunReviewAnswers = {"", "1", "2", "3"};
    open(QStringLiteral("q:1,q:2,v:3"), true);
    // Back is hidden on the very first entry of the run.
    QVERIFY(!m_view->shown[TestControl::Back]);
    m_run->Next_Click();
    QCOMPARE(m_view->caption, QStringLiteral("Question 2 of 2"));
    QVERIFY(m_view->shown[TestControl::Back]);
    m_run->Next_Click();
    QCOMPARE(m_view->caption, QStringLiteral("Question 1 of 1"));
    // Stepping into the next section shows the break page, without its countdown.
    QCOMPARE(m_view->eventsStartingWith("alert:"), QStringList{"alert:You have finished the section!"});
    QVERIFY(!m_view->shown[TestControl::Clock]);

    // Back from the first entry of the "v" section returns to the last entry of section Q.
    m_run->Back_Click();
    QCOMPARE(m_run->window().NextPosition, 2);
    QCOMPARE(sectionCode(m_state.CurrentSection), QStringLiteral("Q"));
    QCOMPARE(m_view->caption, QStringLiteral("Question 2 of 2"));
    QVERIFY(m_view->shown[TestControl::Back]);
    m_run->Back_Click();
    QCOMPARE(m_view->caption, QStringLiteral("Question 1 of 2"));
    QVERIFY(!m_view->shown[TestControl::Back]);
    // Back on the first entry is a no-op: the position stays 1 and no new request is sent, as the
    // request count checks.
    const int requests = static_cast<int>(m_view->addresses.size());
    m_run->Back_Click();
    QCOMPARE(m_run->window().NextPosition, 1);
    QCOMPARE(m_view->caption, QStringLiteral("Question 1 of 2"));
    QCOMPARE(m_view->addresses.size(), requests);
}

void TestRunLogic::reviewMarksStoredAndCorrectAnswers()
{
    // Entry 1 has stored answer 3 and, by questionReply's default, correct choice 2.
    m_state.RunReviewAnswers = {"", "3", "2"};
    open(QStringLiteral("q:1,q:2"), true);
    QCOMPARE(m_current.Answer, QStringLiteral("3"));
    using render::RadioPicture;
    // Choice 2 is drawn as correct but not chosen and choice 3 as a wrong pick; the others stay
    // unselected.
    QCOMPARE(m_run->window().radios, (std::vector<RadioPicture>{RadioPicture::Unselected, RadioPicture::CorrectNotChosen,
                                                                 RadioPicture::WrongChosen, RadioPicture::Unselected}));
    // Nothing in review chooses another answer: not a radio, not a key.
    m_run->Select_Choice(4);
    QCOMPARE(m_run->window().radios[3], RadioPicture::Unselected);
    QVERIFY(m_state.CurrentAnswer.isEmpty());
    // Entry 2 has stored answer 2, which is the correct choice, so only radio 2 shows as correctly
    // chosen and the explanation is shown.
    m_run->Next_Click();
    QCOMPARE(m_run->window().radios, (std::vector<RadioPicture>{RadioPicture::Unselected, RadioPicture::CorrectChosen,
                                                                 RadioPicture::Unselected, RadioPicture::Unselected}));
    QVERIFY(m_view->shown[TestControl::Explanation]);
}

void TestRunLogic::retryAndLeave_data()
{
    // Replies are handed out in request order; answers are the user's replies to each retry
    // prompt; messages are the prompts expected; shown tells whether a question ends up displayed.
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("shown");

    const QString good = questionReply(1);
    const QString cannot = QStringLiteral("Cannot Connect to the server !");
    const QString unreadable = unreadableQuestionMessage();
    // An empty reply reports that the server cannot be reached, and answering yes asks again.
    QTest::newRow("empty reply, then retry") << QStringList{"", good} << QList<bool>{true} << QStringList{cannot}
                                             << true;
    QTest::newRow("empty reply, then leave") << QStringList{""} << QList<bool>{false} << QStringList{cannot} << false;
    // An unreadable reply is "EMPTY", a short field list or a page; two in a row are asked again
    // without any prompt.
    QTest::newRow("two unreadable replies are asked again silently")
        << QStringList{"EMPTY", "QUESTION:a~~~b", good} << QList<bool>{} << QStringList{} << true;
    QTest::newRow("three unreadable replies, then retry")
        << QStringList{"EMPTY", "QUESTION:a~~~b", "<html>", good} << QList<bool>{true} << QStringList{unreadable}
        << true;
    QTest::newRow("three unreadable replies, then leave")
        << QStringList{"EMPTY", "EMPTY", "EMPTY"} << QList<bool>{false} << QStringList{unreadable} << false;
    // The empty third reply prompts and resets the count, so the two unreadable replies after the
    // retry stay silent.
    QTest::newRow("an empty reply starts the count again")
        << QStringList{"EMPTY", "EMPTY", "", "EMPTY", "EMPTY", good} << QList<bool>{true} << QStringList{cannot}
        << true;
}

void TestRunLogic::retryAndLeave()
{
    QFETCH(QStringList, replies);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, messages);
    QFETCH(bool, shown);

    m_view->retryAnswers = answers;
    m_view->replies = replies;
    // Any request beyond the queued replies would get this unreadable text; the request count
    // check below shows there is none.
    m_view->answer = [](const QString &) { return QStringLiteral("not expected"); };
    open(QStringLiteral("q:1,q:2"));
    QCOMPARE(m_view->messages, messages);
    QVERIFY(m_view->problems.isEmpty());
    // Exactly one request per queued reply.
    QCOMPARE(m_view->addresses.size(), replies.size());
    QCOMPARE(m_view->text.has_value(), shown);
    // Leaving closes the window and marks the run as closing.
    QCOMPARE(m_view->events.contains("close"), !shown);
    QCOMPARE(m_state.RunEndRequest == RunEnd::Closing, !shown);
    QVERIFY(!m_view->shown[TestControl::Loading]);
}

void TestRunLogic::unfetchableEntryLeavesTheRun()
{
    // The entry "q:abc:x" cannot be turned into a request, so one problem naming it is reported,
    // nothing is sent and the window closes.
    open(QStringLiteral("q:abc:x,q:2"));
    QCOMPARE(m_view->problems.size(), 1);
    QVERIFY2(m_view->problems.first().contains("q:abc:x"), qPrintable(m_view->problems.first()));
    QVERIFY(m_view->troubles.isEmpty());
    QVERIFY(m_view->addresses.isEmpty());
    QVERIFY(m_view->events.contains("close"));
}

void TestRunLogic::emptyListLeavesTheRun()
{
    // An empty list closes the window before any intro page is shown.
    open(QString());
    QCOMPARE(m_view->problems, QStringList{"There are no questions to show."});
    QVERIFY(m_view->events.contains("close"));
    QVERIFY(m_view->eventsStartingWith("alert:").isEmpty());
}

// Question 5 of a section is the first of a set: the set is captioned 5 to 8
// and the next request asks for its second question.
void TestRunLogic::passageSetCaptionAndBatchKeys()
{
    // A request without a batch gets question 600 with mark "1"; batch=2 gets question 602 with
    // mark "2"; both carry set id 77.
    m_view->answer = [](const QString &address) {
        const QUrlQuery query{QUrl(address)};
        const QString batch = query.queryItemValue(QStringLiteral("batch"));
        return questionReply(600 + batch.toInt(), batch.isEmpty() ? QStringLiteral("1") : batch, QStringLiteral("77"));
    };
    // Only a jump number is given, 5, so the jump goes by position into the six "v:rc" entries.
    m_state.RunJumpQuestionNumber = QStringLiteral("5");
    m_state.RunReviewAnswers = QStringList{QString()} + QStringList(6, QStringLiteral("1"));
    open(QStringLiteral("v:rc,v:rc,v:rc,v:rc,v:rc,v:rc"), true);
    QVERIFY(m_view->set);
    // The caption spans four questions from 5 even though the section has only six entries.
    QCOMPARE(m_view->passageCaption, QStringLiteral("Questions 5 to 8"));
    QCOMPARE(m_view->banners.last(), Banner::Verbal);
    QVERIFY(m_run->window().PassageMode);
    QVERIFY(m_run->window().choicesBesidePassage);
    QCOMPARE(m_run->window().SetTextBottom, m_view->set->SetTextBottom);

    // The next request goes by section and type, with batch=2 and the set's id as batchid instead
    // of a question number.
    m_run->Next_Click();
    QCOMPARE(path(m_view->addresses.last()),
             QStringLiteral("get_me_question.asp?databank=&section=v&question_type=rc&batch=2&batchid=77&userid=42"
                            "&num=0&diagnostic="));
    QCOMPARE(m_view->passageCaption, QStringLiteral("Questions 5 to 8"));
    QCOMPARE(m_view->caption, QStringLiteral("Question 6 of 6"));
}

void TestRunLogic::consecutivePassageSets()
{
    QStringList replies;
    for (int i = 1; i <= 8; ++i)
        replies << questionReply(700 + i, QString::number((i - 1) % 4 + 1), i <= 4 ? "31" : "32");
    m_view->replies = replies;
    m_state.RunReviewAnswers = QStringList{QString()} + QStringList(8, QStringLiteral("1"));
    open(QStringLiteral("v:rc,v:rc,v:rc,v:rc,v:rc,v:rc,v:rc,v:rc"), true);
    QStringList captions;
    captions << m_view->passageCaption;
    for (int i = 2; i <= 8; ++i) {
        m_run->Next_Click();
        captions << m_view->passageCaption;
    }
    // The caption changes at the fifth entry, where the set id changes from 31 to 32.
    QCOMPARE(captions, (QStringList{"Questions 1 to 4", "Questions 1 to 4", "Questions 1 to 4", "Questions 1 to 4",
                                    "Questions 5 to 8", "Questions 5 to 8", "Questions 5 to 8", "Questions 5 to 8"}));
    m_run->Back_Click();
    m_run->Back_Click();
    m_run->Back_Click();
    // Before the fourth Back, a reply for mark 4 of set 31 is queued so that stepping into the
    // earlier set shows its caption again.
    m_view->replies = QStringList{questionReply(704, "4", "31")};
    m_run->Back_Click();
    QCOMPARE(m_view->passageCaption, QStringLiteral("Questions 1 to 4"));
}

void TestRunLogic::selectionByBandRadioAndKey()
{
    open(QStringLiteral("q:1,q:2"));
    const render::ChoiceLayout &layout = m_run->window().choices;
    // The middle of the first choice's band, from the layout the run has drawn.
    const int inFirstBand = (layout.ChoiceTop[0] + layout.ChoiceBottom[0]) / 2;

    // At x = 1600 the click selects nothing and Next stays hidden; at 1601 it selects choice 1.
    m_run->test_area_MouseDown(1600, inFirstBand);
    QCOMPARE(m_state.CurrentAnswer, QString());
    QVERIFY(!m_view->shown[TestControl::Next]);

    m_run->test_area_MouseDown(1601, inFirstBand);
    QCOMPARE(m_state.CurrentAnswer, QStringLiteral("1"));
    // Before any pick the previous answer reads "0".
    QCOMPARE(m_run->window().PreviousAnswer, QStringLiteral("0"));
    QVERIFY(m_view->shown[TestControl::Next]);
    using render::RadioPicture;
    QCOMPARE(m_view->radios, (std::vector<RadioPicture>{RadioPicture::Selected, RadioPicture::Unselected,
                                                         RadioPicture::Unselected, RadioPicture::Unselected}));
    // Between two bands nothing is picked.
    m_run->test_area_MouseDown(5000, layout.ChoiceBottom[0] + 100);
    QCOMPARE(m_state.CurrentAnswer, QStringLiteral("1"));

    // A number key selects like a click; the previous answer moves to "1".
    m_run->choiceKey(3);
    QCOMPARE(m_state.CurrentAnswer, QStringLiteral("3"));
    QCOMPARE(m_run->window().PreviousAnswer, QStringLiteral("1"));
    // Picking the selected choice again is no change of answer.
    m_run->Select_Choice(3);
    QCOMPARE(m_run->window().PreviousAnswer, QStringLiteral("1"));
    // There is no fifth choice.
    m_run->choiceKey(5);
    QCOMPARE(m_state.CurrentAnswer, QStringLiteral("3"));
    QCOMPARE(m_view->radios[2], RadioPicture::Selected);
}

void TestRunLogic::selectionBesidePassage()
{
    // Every request gets question 3001 with mark "1" in set 31, so the choices are laid out beside
    // the passage.
    m_view->answer = [](const QString &) { return questionReply(3001, "1", "31"); };
    open(QStringLiteral("v:3001"));
    QVERIFY(m_view->set);
    const render::ChoiceLayout &layout = m_run->window().choices;
    const int inSecondBand = (layout.ChoiceTop[1] + layout.ChoiceBottom[1]) / 2;
    // With choices beside the passage, neither a click in the test area nor a release at x = 200
    // selects anything; a release at 201 picks choice 2.
    m_run->test_area_MouseDown(5000, inSecondBand);
    m_run->Picture2_MouseUp(200, inSecondBand);
    QCOMPARE(m_state.CurrentAnswer, QString());
    m_run->Picture2_MouseUp(201, inSecondBand);
    QCOMPARE(m_state.CurrentAnswer, QStringLiteral("2"));
    m_run->choiceKey(4);
    QCOMPARE(m_state.CurrentAnswer, QStringLiteral("4"));
}

void TestRunLogic::reviewIgnoresSelection()
{
    m_state.RunReviewAnswers = {"", "3"};
    open(QStringLiteral("q:1"), true);
    const render::ChoiceLayout &layout = m_run->window().choices;
    // In review neither a click inside the first band nor a key changes the empty current answer.
    m_run->test_area_MouseDown(5000, layout.ChoiceTop[0] + 10);
    m_run->choiceKey(1);
    QCOMPARE(m_state.CurrentAnswer, QString());
    // Every radio drawn in review is disabled.
    for (const render::DrawOp &op : layout.ops) {
        if (const auto *radio = std::get_if<render::RadioOp>(&op))
            QVERIFY(!radio->enabled);
    }
}

void TestRunLogic::runEndsAfterLastEntry()
{
    open(QStringLiteral("q:1"));
    // Leaving the only section shows the break page and then the end page, and the run is
    // finished.
    m_run->Quit_Section();
    QCOMPARE(m_view->eventsStartingWith("alert:"),
             (QStringList{"alert:html:test_intro_page", "alert:You have finished the section!", "alert:html:end_of_exam"}));
    QVERIFY(m_run->window().RunFinished);
    // The run has ended: Quit Test needs no confirmation and says nothing more.
    QVERIFY(!m_view->events.contains("confirm"));
    QVERIFY(m_view->eventsStartingWith("message:").isEmpty());
    QVERIFY(m_view->events.contains("close"));
    QCOMPARE(m_state.RunEndRequest, RunEnd::Closing);
}

void TestRunLogic::reviewEndsWithMessage()
{
    // Review of a single entry: Next past the last entry ends the review.
    m_state.RunReviewAnswers = {"", "1"};
    open(QStringLiteral("q:1"), true);
    m_run->Next_Click();
    // The view records the end of review, shows the end page, then the review message, then
    // closes.
    QVERIFY(m_view->events.contains("review end"));
    QCOMPARE(m_view->eventsStartingWith("alert:"), QStringList{"alert:html:end_of_exam"});
    QCOMPARE(m_view->eventsStartingWith("message:"), QStringList{"message:" + alerter::reviewFinished()});
    QVERIFY(m_view->events.contains("close"));
    // The closing window shows no Back button any more.
    QVERIFY(!m_view->shown[TestControl::Back]);
}

void TestRunLogic::secondQuitDoesNothing()
{
    m_state.RunReviewAnswers = {"", "1", "1"};
    open(QStringLiteral("q:1,q:2"), true);
    // The second call sends neither a second message nor a second close.
    m_run->Quit_Test();
    m_run->Quit_Test();
    QCOMPARE(m_view->eventsStartingWith("message:"), QStringList{"message:" + alerter::reviewFinished()});
    QCOMPARE(m_view->events.filter("close").size(), 1);
}

void TestRunLogic::quitTestCancelledInReview()
{
    m_state.RunReviewAnswers = {"", "1", "1"};
    open(QStringLiteral("q:1,q:2"), true);
    // The confirmation callback cancels the quit, so the first click asks once and leaves the
    // window open.
    m_view->confirmation = [this] { m_state.RunEndRequest = RunEnd::Cancelled; };
    m_run->Quit_Test_Click();
    QCOMPARE(m_view->events.filter("confirm").size(), 1);
    QVERIFY(!m_view->events.contains("close"));
    // With no callback the confirmation is left alone, and the click ends the review with its
    // message and closes.
    m_view->confirmation = {};
    m_run->Quit_Test_Click();
    QCOMPARE(m_view->eventsStartingWith("message:"), QStringList{"message:" + alerter::reviewFinished()});
    QVERIFY(m_view->events.contains("close"));
}

// Runs the tests without a GUI application; the moc include is needed because TestRunLogic uses
// Q_OBJECT inside this .cpp file.
QTEST_GUILESS_MAIN(TestRunLogic)
#include "tst_exam_run.moc"
