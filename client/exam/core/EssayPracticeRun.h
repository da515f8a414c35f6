#pragma once

#include "core/ServiceRequest.h"
#include "core/TestRunState.h"
#include "exam/core/AnswerJournal.h"
#include "exam/core/EssayPracticeView.h"
#include "exam/core/PracticeClock.h"
#include "exam/core/QuestionRecord.h"
#include "render/TextMeasure.h"

#include <QString>

#include <functional>
#include <optional>

// The run logic of the essay practice window: opening and start-up, the walk
// through the essay topics of the run's list, the thirty-minute clock of each
// topic, Next with its confirmation and the essay's submission, Quit Test,
// Help, and the read-only review of stored essays. It knows no widgets; the
// window shows what it is told through EssayPracticeView and forwards its
// clicks and timer ticks here.
class EssayPracticeRun final
{
public:
    // measure: how wide the window draws a word; none for the width model alone.
    EssayPracticeRun(EssayPracticeView &view, service::Fetch fetch, TestRunState &run, QuestionRecord &current,
                     const render::TextMeasure *measure = nullptr);

    // Opening: the clock loaded, the question record emptied, the controls
    // of run or review mode.
    void Form_Load();
    // The start-up step shortly after opening: in a run the introduction,
    // then the first topic.
    void Start_Up();
    // Moves to the next topic, or ends the practice after the last one.
    void Show_Next_Topic();
    // One second of the topic's clock.
    void Clocker_Timer();

    // Button clicks.
    void CmdNext_Click();
    void Quit_Test_Click();
    void CmdHelp_Click();
    void ShowTimeBtn_Click();
    void HideTimeBtn_Click();

    // Keeps the practice in the answer journal: each essay is written there
    // before it is sent, and the essay being written is saved every few
    // seconds. A practice of the same test that stopped before its end is
    // taken up again where it stopped, with the essay that was being written.
    void attachJournal(AnswerJournal &journal) { m_journal = &journal; }
    void saveEssayDraft();

    int topicNumber() const { return TopicNumber; }
    int topicTotal() const { return TopicTotal; }
    const PracticeClock &clock() const { return m_clock; }
    // The window has been told to close; nothing acts any more.
    bool closed() const { return m_closed; }

private:
    bool reviewing() const { return m_run.RunReviewFlag; }
    void Set_Practice_Clock();
    void End_Test();
    void endOfPractice();
    void Time_Up();
    void sendAndMoveOn();
    bool sendEssay();
    std::optional<QString> fetchTopic(qint16 number);
    void drawTopic(const QString &topicText, qint16 number);
    void leavePractice();
    void startJournal();
    void endJournalRun();
    void close();
    // Runs a handler that may open modal windows. A topic's time that runs out
    // meanwhile is acted on once the handler has finished, never in the
    // middle of a confirmation or a submission.
    void handle(const std::function<void()> &handler);

    EssayPracticeView &m_view;
    service::Fetch m_fetch;
    TestRunState &m_run;
    QuestionRecord &m_current;
    PracticeClock m_clock;
    qint16 TopicNumber = 0;
    qint16 TopicTotal = 0;
    QString m_clockLabel;
    int m_handlerDepth = 0;
    // The clock reached 00:00:00 while a handler was still running.
    bool m_timeUpPending = false;
    // The time ran out and the essay could not be sent: the next successful
    // Next sends it and ends the practice.
    bool m_timedOut = false;
    bool m_closed = false;
    AnswerJournal *m_journal = nullptr;
    const render::TextMeasure *m_measure = nullptr;
    qint64 m_runId = 0;
    // The stopped practice taken up again, until its topic is shown.
    std::optional<JournalRun> m_takenUp;
};

// Count_Letter: how many characters of the text equal the letter, both taken
// in upper case.
int Count_Letter(const QString &text, QChar letter);

// The texts of the essay practice that no other window shows.
namespace practiceTexts {
inline constexpr char introduction[] = "test intro page";
QString endOfPractice();                                // "End Of Exam ! " ... "Press OK to exit"
QString unreadableTopic();                              // a topic reply that cannot be read
QString keepTryingEssay();                              // after repeated refusals of the essay
QString unusableEntry(int topicNumber, const QString &entry); // an entry that names no topic number
QString takenUp(int topicNumber);                       // a stopped practice goes on
} // namespace practiceTexts
