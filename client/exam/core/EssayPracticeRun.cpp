/*
 * Drives the essay practice window without touching widgets. Form_Load and Start_Up set up the
 * controls. Show_Next_Topic then counts the essay entries in the run's question list and fetches
 * and draws each topic with a fresh thirty-minute clock. Next sends the essay before moving on.
 * Every click that may open a modal window goes through handle, so a time-up that Clocker_Timer
 * raises during a confirmation or a submission waits in m_timeUpPending until that handler
 * returns. With a journal attached, each stored essay records the next topic position, drafts are
 * saved, and an open run of the same test and list is taken up again.
 */
#include "exam/core/EssayPracticeRun.h"

#include "core/Replies.h"
#include "core/Retry.h"
#include "core/ServiceAddress.h"
#include "core/Texts.h"
#include "core/UserIdentity.h"
#include "exam/core/AnswerSubmission.h"
#include "exam/core/QuestionList.h"
#include "exam/core/QuestionRequest.h"
#include "exam/core/SectionClock.h"
#include "protocol/ReplyFormat.h"
#include "protocol/ReplyWords.h"
#include "protocol/Section.h"
#include "render/TextLayout.h"

namespace {

// What an essay entry of the list carries before its question number.
const QString essayEntryMark = protocol::sectionLetter(protocol::Section::Essay) + QStringLiteral(":");

// The essay's pieces go out through the practice window: its requests, and
// its messages when the service does not store a piece.
class PracticeChannel final : public SubmissionChannel
{
public:
    // Only references are held, and the fetch is the run's own, so a channel must not outlive the
    // sendEssay call that creates it.
    PracticeChannel(EssayPracticeView &view, const service::Fetch &fetch)
        : m_view(view)
        , m_fetch(fetch)
    {
    }

    // The path from the submission is appended to the service's base address, and the raw reply is
    // returned as it came.
    QString sendRequest(const QString &path) override { return m_fetch(service::baseUrl() + path); }

    void reportNotStored(bool noReply) override
    {
        // No reply at all shows the error icon; a reply that did not store the piece shows none.
        m_view.showNotice(submissionTexts::notStoredTry(noReply), noReply ? NoticeIcon::Error : NoticeIcon::None);
    }

    // Retry returns true and the submission keeps trying; Abort returns false.
    bool keepTrying() override { return m_view.askRetry(practiceTexts::keepTryingEssay(), NoticeIcon::Warning); }

private:
    EssayPracticeView &m_view;
    const service::Fetch &m_fetch;
};

} // namespace

// Both sides are compared upper-cased, so the essay letter counts in either case; Show_Next_Topic
// takes this count as the number of topics.
int Count_Letter(const QString &text, QChar letter)
{
    const QChar wanted = letter.toUpper();
    int count = 0;
    for (const QChar c : text) {
        if (c.toUpper() == wanted)
            ++count;
    }
    return count;
}

EssayPracticeRun::EssayPracticeRun(EssayPracticeView &view, service::Fetch fetch, TestRunState &run,
                                   QuestionRecord &current, const render::TextMeasure *measure)
    : m_view(view)
    , m_fetch(std::move(fetch))
    , m_run(run)
    , m_current(current)
    , m_measure(measure)
{
}

void EssayPracticeRun::handle(const std::function<void()> &handler)
{
    // The depth counts nested handlers, and only the outermost one, back at zero, acts on a
    // time-up that arrived meanwhile.
    ++m_handlerDepth;
    handler();
    --m_handlerDepth;
    // Time_Up runs with the depth raised, so the modal windows it opens count as inside a handler;
    // once the window is closed nothing fires.
    if (m_handlerDepth == 0 && m_timeUpPending && !m_closed) {
        ++m_handlerDepth;
        Time_Up();
        --m_handlerDepth;
    }
}

void EssayPracticeRun::Set_Practice_Clock()
{
    m_clock.Set_Practice_Clock();
    // A new allowance: a time-up of the clock it replaces no longer applies.
    m_timeUpPending = false;
}

void EssayPracticeRun::Form_Load()
{
    // Each opening starts from a full allowance with the clock hidden until Start_Up shows it.
    Set_Practice_Clock();
    m_view.showControl(PracticeControl::Clock, false);
    // TopicNumber starts at 0 because Show_Next_Topic adds one first, so the first call shows
    // topic 1.
    m_current = QuestionRecord{};
    TopicNumber = 0;
    // Review has no timing: Next and Quit Test are shown and every time control is hidden.
    if (reviewing()) {
        m_view.showControl(PracticeControl::Next, true);
        m_view.setClockRunning(false);
        m_view.showControl(PracticeControl::ShowTime, false);
        m_view.showControl(PracticeControl::HideTime, false);
        m_view.showControl(PracticeControl::Clock, false);
        m_view.showControl(PracticeControl::QuitTest, true);
    } else {
        m_view.showControl(PracticeControl::ShowTime, false);
    }
}

void EssayPracticeRun::Start_Up()
{
    // A practice that has already ended, or a closed window, ignores a late start-up.
    if (m_run.EssayPracticeEnded || m_closed)
        return;
    handle([this] {
        if (!reviewing()) {
            // The clock is stopped and hidden while the introduction page is open, then started
            // and shown once the student closes it.
            m_run.AlerterContent = QLatin1String(practiceTexts::introduction);
            m_view.setClockRunning(false);
            m_view.showControl(PracticeControl::Clock, false);
            m_view.showControl(PracticeControl::Caption, false);
            m_view.showPageAlert();
            m_view.setClockRunning(true);
            m_view.showControl(PracticeControl::Clock, true);
            m_view.showControl(PracticeControl::Caption, true);
            // From here on the clock stays in sight: a run cannot hide it.
            m_view.showControl(PracticeControl::ShowTime, false);
            m_view.showControl(PracticeControl::HideTime, false);
        }
        // The timer also runs in review, but Clocker_Timer ignores its ticks there.
        m_view.setClockRunning(true);
        if (!reviewing())
            startJournal();
        Show_Next_Topic();
    });
}

void EssayPracticeRun::startJournal()
{
    // Without an attached, usable journal m_runId stays 0, which turns off drafts, take-up and the
    // journal link of sendEssay.
    if (!m_journal || !m_journal->usable())
        return;
    const qint16 userId = userIdentity().UserId;
    // Each matching open run replaces the one found before it, so the last match listed is the one
    // taken up.
    for (const JournalRun &run : m_journal->openRuns(userId, JournalRunKind::EssayPractice)) {
        if (run.testId == m_run.RunTestId && run.questionList == m_run.RunQuestionList)
            m_takenUp = run;
    }
    if (m_takenUp) {
        // The topics already confirmed are not written again.
        m_runId = m_takenUp->id;
        // One is subtracted because Show_Next_Topic adds one first: nextPosition 3 gives
        // TopicNumber 2, so topic 3 opens, and a nextPosition of 0 gives 0 rather than -1.
        TopicNumber = static_cast<qint16>(std::max(m_takenUp->checkpoint.nextPosition - 1, 0));
        return;
    }
    JournalRun record;
    record.userId = userId;
    record.kind = JournalRunKind::EssayPractice;
    record.testId = m_run.RunTestId;
    record.questionList = m_run.RunQuestionList;
    // A new run starts at topic 1 with the full allowance.
    record.checkpoint = {1, PracticeClock::allowanceSeconds};
    m_runId = m_journal->startRun(record);
}

void EssayPracticeRun::saveEssayDraft()
{
    // Nothing is saved without a journal run, in review, after closing, or while TopicNumber is
    // outside 1..TopicTotal, that is before the first topic or past the last.
    if (m_runId == 0 || reviewing() || m_closed || TopicNumber < 1 || TopicNumber > TopicTotal)
        return;
    m_journal->saveDraft(m_runId, TopicNumber, m_view.essayText(), m_clock.secondsLeft());
}

void EssayPracticeRun::endJournalRun()
{
    // The id is zeroed as it is ended, so a second call ends nothing.
    if (m_runId != 0)
        m_journal->endRun(std::exchange(m_runId, 0));
}

void EssayPracticeRun::Show_Next_Topic()
{
    ++TopicNumber;
    // The total is recounted each time: a list whose text holds the essay letter three times gives
    // 3, and TopicNumber 4 then ends the practice.
    TopicTotal = static_cast<qint16>(Count_Letter(m_run.RunQuestionList, protocol::sectionLetter(protocol::Section::Essay)));
    // Every topic starts with thirty minutes; a taken-up draft's saved time is applied further
    // down.
    Set_Practice_Clock();
    if (TopicNumber > TopicTotal) {
        endOfPractice();
        return;
    }

    const QStringList entries = questionList::entries(m_run.RunQuestionList);
    // A position past the parsed entries gives an empty entry, which is then parsed like any
    // other.
    const QString entry = TopicNumber <= entries.size() ? entries.at(TopicNumber - 1) : QString();
    QString numberText = entry;
    // Removing the letter-and-colon mark leaves only the question number for toInt16.
    numberText.remove(essayEntryMark);
    const std::optional<qint16> number = replies::toInt16(numberText);
    if (!number) {
        // No request can ask for this topic; the essays already sent stay
        // stored, and the practice ends as it would after its last topic.
        m_view.showNotice(practiceTexts::unusableEntry(TopicNumber, entry), NoticeIcon::Error);
        m_view.setClockRunning(false);
        End_Test();
        return;
    }

    // Abort on a retry prompt gives no topic.
    const std::optional<QString> topic = fetchTopic(*number);
    if (!topic) {
        // The journal run is left open here, unlike in End_Test.
        leavePractice();
        return;
    }
    drawTopic(*topic, *number);
    // Review shows the stored essay read-only instead of an empty box.
    if (reviewing()) {
        m_view.setEssayReadOnly(true);
        m_view.setEssayText(m_run.reviewAnswerAt(TopicNumber));
    }
    m_view.showControl(PracticeControl::Next, true);
    m_view.setCaption(QStringLiteral("Question %1 of %2").arg(TopicNumber).arg(TopicTotal));
    m_view.showControl(PracticeControl::Caption, true);
    // The exchange clears m_takenUp, so only the first topic shown after a take-up gets the notice
    // and the draft.
    if (const std::optional<JournalRun> takenUp = std::exchange(m_takenUp, std::nullopt)) {
        // The essay and the time it had left when it was last saved.
        if (takenUp->draftPosition == TopicNumber) {
            m_clock.resume(std::min(takenUp->draftSecondsLeft, int(PracticeClock::allowanceSeconds)));
            m_view.setEssayText(takenUp->draft);
        }
        m_view.showNotice(practiceTexts::takenUp(TopicNumber), NoticeIcon::None);
    }
}

std::optional<QString> EssayPracticeRun::fetchTopic(qint16 number)
{
    const QString address = service::requestAddress(
        questionScript(), {{QStringLiteral("num"), QString::number(number)},
                           {QStringLiteral("userid"), userIdText(userIdentity())}});
    std::optional<QString> topic;
    const bool read = retry::untilRead(
        [&] {
            const QString reply = m_fetch(address);
            if (const std::optional<QString> payload = replies::payload(reply, protocol::questionTag)) {
                // Only the topic text, the first field, is used here.
                topic = replies::plainSplit(*payload, protocol::fieldSeparator).constFirst();
                return retry::Read::Done;
            }
            // An empty reply counts as no reply and anything else without the question payload as
            // unreadable; the second callback turns each into its own Retry/Abort prompt.
            return reply.isEmpty() ? retry::Read::NoReply : retry::Read::Unreadable;
        },
        [this](retry::Trouble trouble) {
            if (trouble == retry::Trouble::NoReply)
                return m_view.askRetry(texts::cannotConnect, NoticeIcon::Error);
            return m_view.askRetry(practiceTexts::unreadableTopic(), NoticeIcon::Warning);
        });
    // A false read means the student chose Abort.
    return read ? topic : std::nullopt;
}

void EssayPracticeRun::drawTopic(const QString &topicText, qint16 number)
{
    // The caption stays hidden while the topic is drawn; Show_Next_Topic shows it again with the
    // new numbers.
    m_view.showControl(PracticeControl::Caption, false);
    const render::TextLayout layout = render::Draw_Essay_Topic(
        topicText, false, render::EssayTopicStyle::PracticeWindow, render::surfaceWidth::awaArea, m_measure);
    // The shared record takes the text as the layout rewrote it, and the number becomes the
    // question id that sendEssay submits.
    m_current.QuestionText = layout.rewrittenText;
    m_current.QuestionId = QString::number(number);
    m_view.showTopic(layout);
}

void EssayPracticeRun::endOfPractice()
{
    // The closing alert is shown before the clock stops and End_Test closes the window.
    m_run.AlerterContent = practiceTexts::endOfPractice();
    m_view.showPageAlert();
    m_view.setClockRunning(false);
    m_view.showControl(PracticeControl::Clock, false);
    m_view.showControl(PracticeControl::Caption, false);
    End_Test();
}

void EssayPracticeRun::Clocker_Timer()
{
    // Ticks are ignored in review and after closing.
    if (reviewing() || m_closed)
        return;
    const PracticeClock::Tick tick = m_clock.tick();
    m_clockLabel = tick.label;
    m_view.setClockText(tick.label);
    // Warnings are announced even while the clock is hidden.
    if (tick.warning != TimeWarning::None)
        m_view.announce(timeWarningText(tick.warning));
    // In the last five minutes both time buttons give way to the greyed picture and the clock is
    // forced into view.
    if (tick.lastFiveMinutes) {
        m_view.showControl(PracticeControl::ShowTime, false);
        m_view.showControl(PracticeControl::HideTime, false);
        m_view.showControl(PracticeControl::TimeDisabled, true);
        m_view.showControl(PracticeControl::Clock, true);
    }
    if (!tick.ended)
        return;
    m_view.setClockRunning(false);
    // Inside a handler, for example while a confirmation or a submission is open, the time-up is
    // only marked and handle runs Time_Up when that handler returns; otherwise Time_Up is wrapped
    // in handle here.
    if (m_handlerDepth > 0)
        m_timeUpPending = true;
    else
        handle([this] { Time_Up(); });
}

// The time of a topic ran out: what the student wrote is sent, as the test
// window's essay does at time-up, and the practice ends. Closing without
// sending would throw away up to thirty minutes of writing.
void EssayPracticeRun::Time_Up()
{
    // Cleared first so that handle does not run it a second time.
    m_timeUpPending = false;
    // With this set, the next Next that stores the essay ends the practice instead of opening
    // another topic.
    m_timedOut = true;
    m_view.showControl(PracticeControl::Next, false);
    // The writing time is over; the box keeps the essay for sending.
    m_view.setEssayReadOnly(true);
    m_run.AlerterContent = QLatin1String(alerter::timeUp);
    m_view.showPageAlert();
    // The window takes no input while the essay is being sent.
    m_view.setWindowEnabled(false);
    m_view.showControl(PracticeControl::Loading, true);
    if (!sendEssay()) {
        // The student stopped the retries: the essay stays in the box, and
        // Next sends it again.
        m_view.setWindowEnabled(true);
        m_view.showControl(PracticeControl::Loading, false);
        m_view.showControl(PracticeControl::Next, true);
        return;
    }
    End_Test();
}

void EssayPracticeRun::CmdNext_Click()
{
    handle([this] {
        // Next stays hidden while the confirmation is open, so it cannot be clicked twice.
        m_view.showControl(PracticeControl::Next, false);
        // Next always asks afresh: an earlier Cancel or Quit Test must not
        // decide this confirmation.
        m_run.RunEndRequest = RunEnd::GoOn;
        // Whether the box is empty is put into the shared run state before the confirmation window
        // opens.
        m_run.EssayEmpty = m_view.essayText().isEmpty();
        m_view.showConfirmation();
        // A time-up while the student decided wins: it sends the essay once
        // the confirmation has closed.
        if (m_closed || m_timeUpPending)
            return;
        // Cancelled leaves the topic and the essay as they are.
        if (m_run.RunEndRequest == RunEnd::GoOn)
            sendAndMoveOn();
        // Next comes back unless the send or the move to the next topic closed the window.
        if (!m_closed)
            m_view.showControl(PracticeControl::Next, true);
    });
}

void EssayPracticeRun::sendAndMoveOn()
{
    m_view.setWindowEnabled(false);
    m_view.showControl(PracticeControl::Loading, true);
    // In review nothing is sent; Next only moves on.
    if (!reviewing() && !sendEssay()) {
        // The student stopped the retries: the essay and the topic stay.
        m_view.setWindowEnabled(true);
        m_view.showControl(PracticeControl::Loading, false);
        return;
    }
    // The box is cleared only after the essay has been stored.
    m_view.setEssayText({});
    // After a time-up whose essay is stored only now, no further topic opens.
    if (m_timedOut) {
        End_Test();
        return;
    }
    Show_Next_Topic();
    if (m_closed)
        return;
    m_view.setWindowEnabled(true);
    m_view.showControl(PracticeControl::Loading, false);
}

bool EssayPracticeRun::sendEssay()
{
    AnswerSubmission submission;
    submission.userId = userIdentity().UserId;
    submission.questionId = m_current.QuestionId;
    submission.testId = m_run.RunTestId;
    submission.answer = m_view.essayText();
    PracticeChannel channel(m_view, m_fetch);
    // The checkpoint records the next topic with a full allowance: storing topic 2 records 3,
    // which startJournal later turns back into topic 3.
    const std::optional<JournalLink> link = m_runId != 0
        ? std::optional<JournalLink>(
              JournalLink{*m_journal, m_runId, {TopicNumber + 1, PracticeClock::allowanceSeconds}})
        : std::nullopt;
    // Only Stored counts as sent; any other outcome leaves the essay in the box.
    return submitAnswer(submission, SubmissionForm::EssayPractice, channel, link ? &*link : nullptr)
        == SubmissionOutcome::Stored;
}

void EssayPracticeRun::Quit_Test_Click()
{
    handle([this] {
        // The confirmation may change the request to Cancelled, and only an unchanged Test quits.
        m_run.RunEndRequest = RunEnd::Test;
        m_view.showConfirmation();
        if (!m_closed && m_run.RunEndRequest == RunEnd::Test) {
            // The student chose to quit: nothing to take up again.
            endJournalRun();
            close();
        }
    });
}

void EssayPracticeRun::CmdHelp_Click()
{
    // Help goes through handle, so a time-up while help is open waits for it to close.
    handle([this] { m_view.showHelp(); });
}

void EssayPracticeRun::ShowTimeBtn_Click()
{
    m_view.showControl(PracticeControl::HideTime, true);
    m_view.showControl(PracticeControl::Clock, true);
    m_view.showControl(PracticeControl::ShowTime, false);
}

void EssayPracticeRun::HideTimeBtn_Click()
{
    // Whether hiding is allowed depends on the last label shown; when it is refused, nothing
    // changes.
    if (!SectionClock::mayHide(m_clockLabel))
        return;
    m_view.showControl(PracticeControl::Clock, false);
    m_view.showControl(PracticeControl::HideTime, false);
    m_view.showControl(PracticeControl::ShowTime, true);
}

void EssayPracticeRun::End_Test()
{
    // The journal run ends, so there is nothing to take up again, and EssayPracticeEnded makes a
    // later Start_Up return at once.
    endJournalRun();
    m_run.EssayPracticeEnded = true;
    close();
}

// The student chose to leave while a topic could not be fetched: as Quit
// Test, the practice is left without ending it.
void EssayPracticeRun::leavePractice()
{
    close();
}

void EssayPracticeRun::close()
{
    // Set before the window closes, so code still running in a handler sees it and stops.
    m_closed = true;
    m_view.setClockRunning(false);
    m_view.closeWindow();
}

namespace practiceTexts {

QString endOfPractice()
{
    return QStringLiteral("End Of Exam ! \r\nPress OK to exit");
}

QString unreadableTopic()
{
    return QStringLiteral("The essay topic sent by the server could not be read.\n"
                          "Press Retry to ask for it again, or Abort to leave the essay practice.");
}

QString keepTryingEssay()
{
    return QStringLiteral("The server has still not stored your essay.\n"
                          "Press Retry to keep trying, or Abort to stop for now: your essay stays in the box, "
                          "and Next sends it again.");
}

QString unusableEntry(int topicNumber, const QString &entry)
{
    // %1 is the topic's position and %2 the entry as it stood in the list.
    return QStringLiteral("Topic %1 of this practice cannot be opened: its entry \"%2\" does not name a topic "
                          "number.\nThe practice ends here; the essays you have sent are kept.")
        .arg(topicNumber)
        .arg(entry);
}

QString takenUp(int topicNumber)
{
    return QStringLiteral("This essay practice stopped before its end the last time. It goes on at topic %1, "
                          "with the essay you were writing and the time it had left.")
        .arg(topicNumber);
}

} // namespace practiceTexts
