// The essay practice logic against a recording view: the walk through the
// topics, the essay's pieces on the wire, cancel and quit, review, the clock
// and its time-up, the retries of a topic request, unusable entries, and
// what the topic drawing does with paragraphs.
#include "core/ServiceAddress.h"
#include "core/UserIdentity.h"
#include "exam/core/AnswerSubmission.h"
#include "exam/core/EssayPracticeRun.h"

#include <QtTest>

#include <functional>
#include <map>
#include <memory>

namespace {

// initTestCase sets this as the service base; path() strips it so recorded requests read as a
// script name plus query.
const QString base = QStringLiteral("http://service.test/");

QString path(const QString &address)
{
    // Addresses not under base are kept whole, so a request built from a wrong base would show up
    // as such in the recorded list.
    return address.startsWith(base) ? address.mid(base.size()) : address;
}

// A topic reply: the text, then the other fields of a question reply.
QString topicReply(const QString &text)
{
    // The layout is the text, then the literal "Issue", "0" and "0", then ten empty fields:
    // fourteen fields joined by "~~~" after the "QUESTION:" tag.
    QStringList fields{text, QStringLiteral("Issue"), QStringLiteral("0"), QStringLiteral("0")};
    fields << QStringList(10, QString());
    return QStringLiteral("QUESTION:") + fields.join(QStringLiteral("~~~"));
}

// Stands in for the practice window: keeps what the logic shows and answers
// its requests and questions from a script. Controls start as the window's
// design has them.
class PracticeRecorder final : public EssayPracticeView
{
public:
    // Loading, TimeDisabled and Next start hidden. Any other control counts as shown until the run
    // hides it.
    explicit PracticeRecorder(TestRunState &run)
        : m_run(run)
    {
        for (PracticeControl hidden : {PracticeControl::Loading, PracticeControl::TimeDisabled, PracticeControl::Next})
            shown[hidden] = false;
    }

    bool isShown(PracticeControl control) const
    {
        const auto it = shown.find(control);
        // A control missing from the map counts as shown, matching the window's default
        // visibility.
        return it == shown.end() || it->second;
    }

    void showControl(PracticeControl control, bool visible) override { shown[control] = visible; }
    void setCaption(const QString &text) override { caption = text; }
    void setClockText(const QString &text) override { clockText = text; }
    void announce(const QString &text) override { announced << clockText + QLatin1Char(' ') + text; }
    void setClockRunning(bool running) override { clockRunning = running; }
    void showTopic(const render::TextLayout &layout) override
    {
        topic = layout;
        events << QStringLiteral("topic");
    }
    QString essayText() const override { return essay; }
    void setEssayText(const QString &text) override { essay = text; }
    void setEssayReadOnly(bool locked) override { readOnly = locked; }
    void setWindowEnabled(bool enabled) override { windowEnabled = enabled; }
    // The whole of AlerterContent is recorded, so a test sees exactly the text the run set before
    // raising the alert.
    void showPageAlert() override { events << QStringLiteral("alert:") + m_run.AlerterContent; }
    void showConfirmation() override
    {
        events << QStringLiteral("confirm");
        // The test's hook runs while the confirmation is "open". This lets a test set
        // RunEndRequest to Cancelled, or tick the clock, as if the student acted during the
        // dialog.
        if (confirmation)
            confirmation();
    }
    void showHelp() override { events << QStringLiteral("help:") + m_run.AlerterContent; }
    QString openUrl(const QString &address)
    {
        // Requests are recorded relative to base and routed by script name: set_question.asp draws
        // from the store replies, and everything else from the topic replies.
        const QString asked = path(address);
        requests << asked;
        if (asked.startsWith(QLatin1String("set_question.asp")))
            return storeReplies.isEmpty() ? QStringLiteral("QUESOK") : storeReplies.takeFirst();
        // With no topic reply queued, the topic text echoes the request, so QuestionText shows
        // which number was fetched.
        return topicReplies.isEmpty() ? topicReply(QStringLiteral("Topic ") + asked) : topicReplies.takeFirst();
    }
    void showNotice(const QString &text, NoticeIcon icon) override { notices << std::make_pair(text, icon); }
    bool askRetry(const QString &text, NoticeIcon icon) override
    {
        questions << std::make_pair(text, icon);
        // A missing answer counts as Retry, so a test only queues false where it wants the student
        // to give up.
        return retryAnswers.isEmpty() || retryAnswers.takeFirst();
    }
    void closeWindow() override { events << QStringLiteral("close"); }

    QStringList requestsFor(const QString &script) const
    {
        // The pattern is anchored at the start, so a request whose query merely contains the
        // script name does not match.
        return requests.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(script)));
    }

    std::map<PracticeControl, bool> shown;
    QString caption;
    QString clockText;
    QStringList announced; // each after the clock text it came with
    bool clockRunning = false;
    std::optional<render::TextLayout> topic;
    QString essay;
    bool readOnly = false;
    bool windowEnabled = true;
    QStringList events;
    std::function<void()> confirmation;
    QStringList requests;
    // Replies in order; when none are queued a topic request gets a topic and
    // set_question.asp answers QUESOK.
    QStringList topicReplies;
    QStringList storeReplies;
    QList<std::pair<QString, NoticeIcon>> notices;
    QList<std::pair<QString, NoticeIcon>> questions;
    QList<bool> retryAnswers; // true: Retry; Retry when none is left

private:
    TestRunState &m_run;
};

} // namespace

// Each slot gets a fresh state, recorder and run from init. open() drives Form_Load then Start_Up,
// and tick() stands in for the clock timer, one call per second of the 1800-second allowance that
// clockLabels checks.
class EssayPractice final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void twoTopicsThenEnd();
    void essayPieces_data();
    void essayPieces();
    void cancelKeepsEssayAndTopic();
    void quitTest();
    void reviewShowsStoredEssaysAndSendsNothing();
    void clockLabels_data();
    void clockLabels();
    void timeUpSendsWhatWasWritten();
    void timeUpDuringConfirmationSendsOnce();
    void timeUpWithRefusedEssayKeepsIt();
    void refusedEssayStaysInTheBox();
    void topicRequestRetries();
    void unusableEntryEndsPractice_data();
    void unusableEntryEndsPractice();
    void endedPracticeDoesNotStartAgain();
    void countLetter_data();
    void countLetter();
    void paragraphsInTopic();

private:
    void open(const QString &list, bool review = false);
    void tick(int times);

    TestRunState m_state;
    // init fills this with stale text so endedPracticeDoesNotStartAgain can show that opening
    // clears it.
    QuestionRecord m_current;
    std::unique_ptr<PracticeRecorder> m_view;
    // Built in init from *m_view, m_state and m_current. Its fetch lambda reaches the recorder
    // through m_view, so every request goes to the current recorder.
    std::unique_ptr<EssayPracticeRun> m_run;
};

void EssayPractice::initTestCase()
{
    // Set once for all slots. Addresses must start with base for path() to strip them, and 42
    // appears as userid and user_ in every expected request.
    service::setBaseUrl(base);
    userIdentity().UserId = 42;
}

void EssayPractice::init()
{
    // Resetting the state for each slot keeps flags such as EssayPracticeEnded from carrying over.
    // RunTestId "7" shows up as test_num in stored answers.
    m_state = TestRunState{};
    m_state.RunTestId = QStringLiteral("7");
    m_current = QuestionRecord{};
    m_current.QuestionText = QStringLiteral("left over from the last run");
    m_view = std::make_unique<PracticeRecorder>(m_state);
    // The fetch goes through the recorder's openUrl, so every request is recorded and answered
    // from the script.
    m_run = std::make_unique<EssayPracticeRun>(
        *m_view, [this](const QString &address) { return m_view->openUrl(address); }, m_state, m_current);
}

void EssayPractice::open(const QString &list, bool review)
{
    // The run reads the list and review flag from the state, so both must be set before Form_Load
    // and Start_Up run.
    m_state.RunQuestionList = list;
    m_state.RunReviewFlag = review;
    m_run->Form_Load();
    m_run->Start_Up();
}

void EssayPractice::tick(int times)
{
    // Each call is one timer event and takes one second off the clock, so tick(1800) runs out the
    // full allowance.
    for (int i = 0; i < times; ++i)
        m_run->Clocker_Timer();
}

void EssayPractice::twoTopicsThenEnd()
{
    // The number after "a:" becomes num in the topic request. Only the first topic is fetched on
    // opening, and the list's two entries give "of 2".
    open(QStringLiteral("a:11,a:12"));
    // The introduction alert comes before the first topic is shown.
    QCOMPARE(m_view->events, (QStringList{"alert:test intro page", "topic"}));
    QCOMPARE(m_view->requests, QStringList{"get_me_question.asp?num=11&userid=42"});
    QCOMPARE(m_view->caption, QStringLiteral("Question 1 of 2"));
    QCOMPARE(m_current.QuestionId, QStringLiteral("11"));
    QCOMPARE(m_current.QuestionText, QStringLiteral("Topic get_me_question.asp?num=11&userid=42"));
    QVERIFY(m_view->isShown(PracticeControl::Next));
    QVERIFY(m_view->isShown(PracticeControl::Clock));
    QVERIFY(m_view->isShown(PracticeControl::QuitTest));
    QVERIFY(!m_view->isShown(PracticeControl::ShowTime));
    QVERIFY(!m_view->isShown(PracticeControl::HideTime));
    QVERIFY(m_view->clockRunning);
    // Help opens on what the introduction left in AlerterContent.
    m_run->CmdHelp_Click();
    QCOMPARE(m_view->events.takeLast(), QStringLiteral("help:test intro page"));

    // On the wire, the "?" becomes "~063" and the space "%20", and answer_time is sent empty.
    m_view->essay = QStringLiteral("Parks first?");
    m_run->CmdNext_Click();
    QCOMPARE(m_view->requestsFor("set_question.asp"),
             QStringList{"set_question.asp?user_=42&question=11&test_num=7&answer_time=&answer_chosen=Parks%20first~063"});
    QCOMPARE(m_view->caption, QStringLiteral("Question 2 of 2"));
    QCOMPARE(m_current.QuestionId, QStringLiteral("12"));
    QVERIFY(m_view->essay.isEmpty());
    QVERIFY(m_view->windowEnabled);
    QVERIFY(!m_view->isShown(PracticeControl::Loading));
    // After the first of two topics the practice goes on: the window is enabled again and the
    // Loading marker hidden.
    QVERIFY(!m_run->closed());

    m_view->essay = QStringLiteral("Roads too.");
    m_run->CmdNext_Click();
    QCOMPARE(m_view->requestsFor("set_question.asp").size(), 2);
    QVERIFY(m_view->requestsFor("set_question.asp").last().contains("question=12&"));
    // Each Next asks for confirmation. After the last topic, the run shows the end-of-exam alert
    // and closes instead of fetching another topic.
    QCOMPARE(m_view->events.mid(2), (QStringList{"confirm", "topic", "confirm", "alert:End Of Exam ! \r\nPress OK to exit",
                                                 "close"}));
    QVERIFY(m_state.EssayPracticeEnded);
    QVERIFY(!m_view->clockRunning);
    // Two topics mean exactly two topic requests; none is made after the last.
    QCOMPARE(m_view->requestsFor("get_me_question.asp").size(), 2);
}

void EssayPractice::essayPieces_data()
{
    QTest::addColumn<QString>("essay");
    QTest::addColumn<QList<int>>("lengths");
    QString long2500;
    // Letters cycle through the alphabet, so the pieces differ; a misordered or repeated piece
    // would change the joined text.
    for (int i = 0; i < 2500; ++i)
        long2500 += QChar(u'a' + i % 26);
    // Essays go out in pieces of at most 1000 characters, so 2500 gives 1000, 1000 and 500. An
    // empty essay still sends one empty piece.
    QTest::newRow("2500 characters") << long2500 << QList<int>{1000, 1000, 500};
    QTest::newRow("empty essay") << QString() << QList<int>{0};
}

void EssayPractice::essayPieces()
{
    QFETCH(QString, essay);
    QFETCH(QList<int>, lengths);
    open(QStringLiteral("a:11,a:12"));
    m_view->essay = essay;
    m_run->CmdNext_Click();
    const QStringList sent = m_view->requestsFor("set_question.asp");
    QCOMPARE(sent.size(), lengths.size());
    QString joined;
    for (int i = 0; i < sent.size(); ++i) {
        // The first piece carries no update flag. Each later piece has update=1 right after user_,
        // and all of them name question 11.
        const QString prefix = i == 0 ? QStringLiteral("set_question.asp?user_=42&question=11&")
                                      : QStringLiteral("set_question.asp?user_=42&update=1&question=11&");
        QVERIFY2(sent[i].startsWith(prefix), qPrintable(sent[i]));
        // Plain letters need no percent-encoding, so the text after answer_chosen= is the raw
        // piece, and the joined pieces must equal the essay.
        const QString piece = sent[i].section(QStringLiteral("&answer_chosen="), 1);
        QCOMPARE(piece.size(), lengths[i]);
        joined += piece;
    }
    QCOMPARE(joined, essay);
}

void EssayPractice::cancelKeepsEssayAndTopic()
{
    open(QStringLiteral("a:11,a:12"));
    m_view->essay = QStringLiteral("Half an essay");
    // Setting RunEndRequest to Cancelled inside the confirmation stands for the student's No.
    m_view->confirmation = [this] { m_state.RunEndRequest = RunEnd::Cancelled; };
    m_run->CmdNext_Click();
    QVERIFY(m_view->requestsFor("set_question.asp").isEmpty());
    QCOMPARE(m_view->essay, QStringLiteral("Half an essay"));
    QCOMPARE(m_view->caption, QStringLiteral("Question 1 of 2"));
    // After the No, nothing is sent, the essay stays in the box and the run stays on topic 1.
    QCOMPARE(m_run->topicNumber(), 1);
    QVERIFY(m_view->isShown(PracticeControl::Next));

    // The earlier "no" does not decide the next confirmation.
    m_view->confirmation = nullptr;
    m_run->CmdNext_Click();
    QCOMPARE(m_view->requestsFor("set_question.asp").size(), 1);
    QCOMPARE(m_view->caption, QStringLiteral("Question 2 of 2"));
}

void EssayPractice::quitTest()
{
    open(QStringLiteral("a:11,a:12"));
    m_view->essay = QStringLiteral("Not sent");
    m_view->confirmation = [this] { m_state.RunEndRequest = RunEnd::Cancelled; };
    // Quit also goes through a confirmation; a No leaves the window open and the essay in place.
    m_run->Quit_Test_Click();
    QVERIFY(!m_run->closed());
    QCOMPARE(m_view->essay, QStringLiteral("Not sent"));

    m_view->confirmation = nullptr; // OK keeps "Test"
    m_run->Quit_Test_Click();
    // Quitting closes the window without sending the essay and without marking the practice ended,
    // unlike finishing the last topic.
    QVERIFY(m_run->closed());
    QCOMPARE(m_view->events.last(), QStringLiteral("close"));
    QVERIFY(m_view->requestsFor("set_question.asp").isEmpty());
    QVERIFY(!m_state.EssayPracticeEnded);
}

void EssayPractice::reviewShowsStoredEssaysAndSendsNothing()
{
    // Index 0 is empty because the stored essays are looked up by topic number, starting at 1.
    m_state.RunReviewAnswers = {QString(), QStringLiteral("First stored essay"), QStringLiteral("Second stored essay")};
    open(QStringLiteral("a:11,a:12"), true);
    // Review skips the introduction alert and shows only the topic, with the stored essay
    // read-only.
    QCOMPARE(m_view->events, QStringList{"topic"});
    QVERIFY(m_view->readOnly);
    QCOMPARE(m_view->essay, QStringLiteral("First stored essay"));
    // Clock, ShowTime and HideTime are hidden in review, while QuitTest and Next stay.
    QVERIFY(!m_view->isShown(PracticeControl::Clock));
    QVERIFY(!m_view->isShown(PracticeControl::ShowTime));
    QVERIFY(!m_view->isShown(PracticeControl::HideTime));
    QVERIFY(m_view->isShown(PracticeControl::QuitTest));
    QVERIFY(m_view->isShown(PracticeControl::Next));
    // The clock never runs down in review.
    tick(1800);
    // The clock text is never set in review, so no time label appears however many ticks pass.
    QVERIFY(m_view->clockText.isEmpty());
    QVERIFY(!m_run->closed());

    m_run->CmdNext_Click();
    QCOMPARE(m_view->caption, QStringLiteral("Question 2 of 2"));
    QCOMPARE(m_view->essay, QStringLiteral("Second stored essay"));
    m_run->CmdNext_Click();
    QVERIFY(m_run->closed());
    QVERIFY(m_state.EssayPracticeEnded);
    // Review fetches each topic but sends no set_question.asp request.
    QCOMPARE(m_view->requests, (QStringList{"get_me_question.asp?num=11&userid=42",
                                            "get_me_question.asp?num=12&userid=42"}));
}

void EssayPractice::clockLabels_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QStringList>("announced");
    // The label changes form at 300 seconds left. Above that it shows hours:minutes; from 299
    // seconds it shows hours:minutes:seconds and TimeDisabled is shown.
    const QString five = QStringLiteral("00:05 Five minutes left.");
    const QString one = QStringLiteral("00:01:00 One minute left.");
    // After one tick, 1799 seconds are left, shown as "00:29": the minutes are rounded down and no
    // seconds appear.
    QTest::newRow("first tick") << 1 << "00:29" << false << QStringList{};
    QTest::newRow("a minute later") << 61 << "00:28" << false << QStringList{};
    // At 1500 ticks, 300 seconds remain, giving "00:05" and the five-minute announcement, still in
    // the short form.
    QTest::newRow("five minutes left") << 1500 << "00:05" << false << QStringList{five};
    // One tick later 299 seconds remain, so the label gains seconds as "00:04:59" and TimeDisabled
    // appears.
    QTest::newRow("299 seconds left") << 1501 << "00:04:59" << true << QStringList{five};
    // At 1799 ticks, the one-minute mark, passed at 60 seconds left with the label "00:01:00", has
    // been announced once after the five-minute one.
    QTest::newRow("one second left") << 1799 << "00:00:01" << true << QStringList{five, one};
}

void EssayPractice::clockLabels()
{
    QFETCH(int, ticks);
    QFETCH(QString, label);
    QFETCH(bool, locked);
    QFETCH(QStringList, announced);
    open(QStringLiteral("a:11"));
    tick(ticks);
    QCOMPARE(m_view->clockText, label);
    // Heard whether or not the clock is shown, each mark once.
    QCOMPARE(m_view->announced, announced);
    // Each tick takes exactly one second off the 1800 the practice starts with.
    QCOMPARE(m_run->clock().secondsLeft(), 1800 - ticks);
    QCOMPARE(m_view->isShown(PracticeControl::TimeDisabled), locked);
    QVERIFY(m_view->clockRunning);
    QVERIFY(!m_run->closed());
}

void EssayPractice::timeUpSendsWhatWasWritten()
{
    open(QStringLiteral("a:11,a:12"));
    m_view->essay = QStringLiteral("Written before the end");
    // The 1800th tick reaches zero: the essay in the box is sent with no confirmation, then the
    // time-up alert shows and the window closes.
    tick(1800);
    QCOMPARE(m_view->clockText, QStringLiteral("00:00:00"));
    QCOMPARE(m_view->requestsFor("set_question.asp"),
             QStringList{"set_question.asp?user_=42&question=11&test_num=7&answer_time="
                         "&answer_chosen=Written%20before%20the%20end"});
    QCOMPARE(m_view->events.mid(2), (QStringList{"alert:Your Time is up !!!", "close"}));
    QVERIFY(m_state.EssayPracticeEnded);
    QVERIFY(m_run->closed());
    // The second topic is not fetched: the practice ends with the first.
    QCOMPARE(m_view->requestsFor("get_me_question.asp").size(), 1);
}

void EssayPractice::timeUpDuringConfirmationSendsOnce()
{
    open(QStringLiteral("a:11,a:12"));
    m_view->essay = QStringLiteral("Almost done");
    // 1790 ticks leave ten seconds.
    tick(1790);
    // The student confirms Next while the last ten seconds run out.
    m_view->confirmation = [this] { tick(10); };
    // The time-up lands inside Next's confirmation, yet the essay is sent only once and no second
    // topic is fetched.
    m_run->CmdNext_Click();
    QCOMPARE(m_view->requestsFor("set_question.asp").size(), 1);
    QVERIFY(m_view->requestsFor("set_question.asp").first().endsWith("answer_chosen=Almost%20done"));
    QVERIFY(m_view->events.contains("alert:Your Time is up !!!"));
    QVERIFY(m_run->closed());
    QVERIFY(m_state.EssayPracticeEnded);
    QCOMPARE(m_view->requestsFor("get_me_question.asp").size(), 1);
}

void EssayPractice::timeUpWithRefusedEssayKeepsIt()
{
    open(QStringLiteral("a:11,a:12"));
    m_view->essay = QStringLiteral("Thirty minutes of work");
    // Every try in the retry run is refused, and the student then declines to keep trying.
    m_view->storeReplies = QStringList(refusalsBeforeAsking, QStringLiteral("ERROR"));
    m_view->retryAnswers = {false};
    tick(1800);
    // A time-up whose essay was not stored leaves the window open, the essay locked read-only in
    // the box, Next shown and the clock stopped.
    QVERIFY(!m_run->closed());
    QCOMPARE(m_view->essay, QStringLiteral("Thirty minutes of work"));
    QVERIFY(m_view->readOnly);
    QVERIFY(m_view->isShown(PracticeControl::Next));
    QVERIFY(!m_view->clockRunning);

    // Next sends it once the service stores again, and the practice ends
    // there, as it would have at the time-up.
    m_run->CmdNext_Click();
    // The refusal queue is used up, so this request gets the default QUESOK.
    QVERIFY(m_view->requestsFor("set_question.asp").last().endsWith("answer_chosen=Thirty%20minutes%20of%20work"));
    QVERIFY(m_run->closed());
    QVERIFY(m_state.EssayPracticeEnded);
    QCOMPARE(m_view->requestsFor("get_me_question.asp").size(), 1);
}

void EssayPractice::refusedEssayStaysInTheBox()
{
    open(QStringLiteral("a:11,a:12"));
    m_view->essay = QStringLiteral("Precious");
    // The first try gets no reply and the later ones get "ERROR"; the run stops after
    // refusalsBeforeAsking tries.
    m_view->storeReplies = {QString(), QStringLiteral("ERROR"), QStringLiteral("ERROR"), QStringLiteral("ERROR"),
                            QStringLiteral("ERROR")};
    m_view->retryAnswers = {false};
    m_run->CmdNext_Click();
    QCOMPARE(m_view->requestsFor("set_question.asp").size(), refusalsBeforeAsking);
    // One notice a try: the try without a reply could not reach the service;
    // the others were refused.
    QCOMPARE(m_view->notices.first(), std::make_pair(QStringLiteral("Cannot Connect to the server !"), NoticeIcon::Error));
    // Tries that were refused give the notStored text with no icon.
    QCOMPARE(m_view->notices.at(1), std::make_pair(submissionTexts::notStored(), NoticeIcon::None));
    QCOMPARE(m_view->notices.size(), refusalsBeforeAsking);
    // After the run of tries, a single question asks whether to keep trying, and the queued false
    // gives up.
    QCOMPARE(m_view->questions.size(), 1);
    QCOMPARE(m_view->questions.first().first, practiceTexts::keepTryingEssay());
    QCOMPARE(m_view->essay, QStringLiteral("Precious"));
    // Giving up leaves the run on topic 1 with the window usable again.
    QCOMPARE(m_run->topicNumber(), 1);
    QVERIFY(m_view->windowEnabled);
    QVERIFY(m_view->isShown(PracticeControl::Next));
    QVERIFY(!m_view->isShown(PracticeControl::Loading));

    // With the service back, Next sends the same essay and moves on.
    m_run->CmdNext_Click();
    QVERIFY(m_view->requestsFor("set_question.asp").last().endsWith("answer_chosen=Precious"));
    // A stored essay lets the run advance to topic 2.
    QCOMPARE(m_run->topicNumber(), 2);
}

void EssayPractice::topicRequestRetries()
{
    // No reply is reported at once; unreadable replies only after the retry
    // rule's run of them. Retry after each, then a topic arrives.
    m_view->topicReplies = {QString(), QStringLiteral("<html>busy</html>"), QStringLiteral("<html>busy</html>"),
                            QStringLiteral("<html>busy</html>"), topicReply(QStringLiteral("At last"))};
    open(QStringLiteral("a:11"));
    // One empty reply, three unreadable ones and the topic make five requests, but only two
    // questions are asked.
    QCOMPARE(m_view->requests.size(), 5);
    // The empty reply is asked about at once, while the three unreadable replies give one question
    // between them.
    QCOMPARE(m_view->questions.size(), 2);
    QCOMPARE(m_view->questions.at(0), std::make_pair(QStringLiteral("Cannot Connect to the server !"), NoticeIcon::Error));
    QCOMPARE(m_view->questions.at(1), std::make_pair(practiceTexts::unreadableTopic(), NoticeIcon::Warning));
    QCOMPARE(m_current.QuestionText, QStringLiteral("At last"));
    QCOMPARE(m_view->caption, QStringLiteral("Question 1 of 1"));

    // Abort leaves the practice without ending it.
    init();
    m_view->topicReplies = {QString()};
    m_view->retryAnswers = {false};
    // Declining after the empty reply closes the window without setting EssayPracticeEnded and
    // without showing a topic.
    open(QStringLiteral("a:11"));
    QVERIFY(m_run->closed());
    QVERIFY(!m_state.EssayPracticeEnded);
    QVERIFY(!m_view->events.contains("topic"));
}

void EssayPractice::unusableEntryEndsPractice_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("entry");
    // Each row's bad entry comes second, so the first topic is fetched and its essay stored before
    // the practice stops.
    QTest::newRow("beyond 16 bits") << "a:11,a:40000" << "a:40000";
    QTest::newRow("not a number") << "a:11,a:x1" << "a:x1";
    QTest::newRow("letter in capitals") << "a:11,A:12" << "A:12";
    QTest::newRow("empty entry") << "a:11,,a:12" << "";
}

void EssayPractice::unusableEntryEndsPractice()
{
    QFETCH(QString, list);
    QFETCH(QString, entry);
    open(list);
    m_view->essay = QStringLiteral("First essay");
    m_run->CmdNext_Click();
    QCOMPARE(m_view->requestsFor("set_question.asp").size(), 1);
    QCOMPARE(m_view->requestsFor("get_me_question.asp").size(), 1);
    QCOMPARE(m_view->notices.size(), 1);
    // The notice names the entry's position, 2, and quotes the entry, even when it is empty.
    QCOMPARE(m_view->notices.first(), std::make_pair(practiceTexts::unusableEntry(2, entry), NoticeIcon::Error));
    QVERIFY(m_view->notices.first().first.contains(QStringLiteral("\"%1\"").arg(entry)));
    QVERIFY(m_run->closed());
    // Reaching a bad entry sets EssayPracticeEnded and closes the window, with no second topic
    // request.
    QVERIFY(m_state.EssayPracticeEnded);
}

void EssayPractice::endedPracticeDoesNotStartAgain()
{
    // With the practice already ended, opening shows nothing and requests nothing.
    m_state.EssayPracticeEnded = true;
    open(QStringLiteral("a:11"));
    QVERIFY(m_view->events.isEmpty());
    QVERIFY(m_view->requests.isEmpty());
    // Opening still empties the question record.
    QVERIFY(m_current.QuestionText.isEmpty());
}

void EssayPractice::countLetter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<int>("count");
    // Count_Letter counts the letter anywhere in the text, ignoring case: "a:11,a:12" with 'A'
    // gives 2, and "banana" gives 3.
    QTest::newRow("two essay entries") << "a:11,a:12" << QChar('A') << 2;
    QTest::newRow("either case, either side") << "a:1,A:2,b" << QChar('a') << 2;
    QTest::newRow("letters anywhere count") << "banana" << QChar('A') << 3;
    QTest::newRow("empty text") << "" << QChar('A') << 0;
    // Non-letters are counted too: '1' appears three times in "1,2,11".
    QTest::newRow("not a letter") << "1,2,11" << QChar('1') << 3;
}

void EssayPractice::countLetter()
{
    QFETCH(QString, text);
    QFETCH(QChar, letter);
    QFETCH(int, count);
    QCOMPARE(Count_Letter(text, letter), count);
}

void EssayPractice::paragraphsInTopic()
{
    m_view->topicReplies = {topicReply(QStringLiteral("Line one\r\n\r\nLine two"))};
    open(QStringLiteral("a:11"));
    // Each CR LF becomes " @E " in the stored text, so the two breaks leave "@E", an empty word
    // and "@E" between the lines.
    QCOMPARE(m_current.QuestionText, QStringLiteral("Line one @E  @E Line two"));
    // "@E", an empty word and "@E" leave an empty line; the pen advances
    // exactly 150 per character plus 150, with no narrow-letter correction.
    QCOMPARE(render::describe(m_view->topic->ops),
             (QStringList{R"(text 300 400 12 plain "Line")", R"(text 1050 400 12 plain "one")",
                          R"(text 300 1000 12 plain "Line")", R"(text 1050 1000 12 plain "two")"}));
}

QTEST_MAIN(EssayPractice)
#include "tst_essay_practice.moc"
