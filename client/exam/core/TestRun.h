#pragma once

#include "core/ServiceRequest.h"
#include "core/TestRunState.h"
#include "exam/core/AnswerJournal.h"
#include "exam/core/PassageSet.h"
#include "exam/core/QuestionRecord.h"
#include "exam/core/RunResume.h"
#include "exam/core/SectionClock.h"
#include "exam/core/TestRunView.h"
#include "protocol/ReviewFields.h"
#include "render/ChoiceLayout.h"
#include "render/PictureSizes.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

// The state of one open test window.
struct TestWindowState {
    int Position = 0;          // 1-based list position on screen
    int NextPosition = 0;      // list position the next display step shows
    int SectionOrdinal = 0;    // number of the question within its section
    QString LastSectionLetter; // field 0 of the last entry shown
    int EssayCounter = 1;
    bool RunFinished = false;
    bool PassageMode = false;
    PassageSetState passage;
    QString passageCaption; // `Label2`: "Questions F to F+3"
    qint32 QuestionSeconds = 0;
    QString PreviousAnswer;
    QString TimeUpAdvance;
    // Time ran out while the student was answering a window of a step
    // (the confirmation, help); it is acted on when that step ends.
    bool TimeUpPending = false;
    bool QuitAtEnd = false;
    int TextBottom = 0;
    int SetTextBottom = 0;
    // The choices on screen, for the hit tests and the keys.
    render::ChoiceLayout choices;
    bool choicesBesidePassage = false;
    std::vector<render::RadioPicture> radios;
    // Each drawing surface keeps the bold attribute its last drawing left.
    bool testAreaBold = false;
    bool picture2Bold = false;
    bool picture3Bold = false;
};

// What the drawings read besides the question: the sizes of the question
// pictures, the width of the radio picture in twips, and the measure of the
// words drawn.
struct TestDrawing {
    const render::PictureSizes &questionPictures;
    int radioWidth = 0;
    // How wide the window's surfaces draw a word; none for the width model alone.
    const render::TextMeasure *measure = nullptr;
};

// The run logic of the test window: opening and start-up, the display step
// that walks the question list, question retrieval with passage sets, the
// drawing of questions and choices, choice selection, and the review's
// stepping. It knows no widgets; the window shows what it is told through
// TestRunView and forwards its events here.
class TestRun final
{
public:
    TestRun(TestRunView &view, service::Fetch fetch, TestRunState &run, QuestionRecord &current,
            const TestDrawing &drawing);

    const TestWindowState &window() const { return m_w; }

    // Keeps the run in the answer journal: every answer is written there
    // before it is sent, with where the run stands, and a run started with a
    // resume point goes on there. Without it answers are only sent.
    void attachJournal(AnswerJournal &journal, const JournalStart &start);
    qint64 journalRunId() const { return m_runId; }
    // Saves the essay being written, with its clock (called every few seconds).
    void saveEssayDraft();

    // Opening: sets the window state up from the run record.
    void Form_Load();
    // The start-up step shortly after opening: the start page, then the first entry.
    void Start_Up();
    // The display step: shows the entry at NextPosition, or ends the run.
    void Show_Position();
    // Requests the entry at NextPosition into the current question; false
    // when the student left the run instead (the window is then closing).
    bool Fetch_Question();
    // Count_Questions over the run's list and the section on screen.
    int Count_Questions(const QString &key) const;

    // Moves to the first entry of the next section, announcing the break.
    void Quit_Section();
    // Ends the run and closes the window; a review says it is finished first.
    void Quit_Test();

    // Button clicks. In a run Next confirms and sends the answer; in review
    // Next and Back step the list.
    void Next_Click();
    void Back_Click();
    void Quit_Test_Click();
    void Quit_Section_Click();
    void ShowTime_Click();
    void HideTime_Click();
    // The keyboard's ways to the buttons: the time key acts as whichever of
    // Show Time and Hide Time is showing (neither in the last five minutes),
    // and Enter as Next while Next is showing.
    void timeKey();
    void nextKey();

    // Confirm_Answer: records the answer on screen, sends it and shows the
    // next entry; nothing in review.
    void Confirm_Answer();

    // One second of the section clock (`Clocker`); at 00:00 the time is up.
    void Clock_Tick();
    void Time_Up();

    // While a step holds its window open (the confirmation of Next, Quit
    // Section or Quit Test, the help window), a time-up waits for it:
    // running it inside would move the run on under the open window.
    void holdTimeUp() { ++m_timeUpHolds; }
    void releaseTimeUp();
    const SectionClock &clock() const { return m_clock; }

    // Choice selection: the radios' clicks, the bands of the two surfaces
    // (x, y in twips on the surface) and the keys of `Text2`.
    void Select_Choice(int choice);
    void Select_Set_Choice(int choice);
    void test_area_MouseDown(int x, int y);
    void Picture2_MouseUp(int x, int y);
    void choiceKey(int choice);

    // The time of an answer stops at what the service stores.
    void questionSecondPassed()
    {
        m_w.QuestionSeconds = std::min(m_w.QuestionSeconds + 1, qint32(protocol::reviewField::maxAnswerSeconds));
    }
    // Closing: the run record forgets the bank run's time limit, and any work
    // still pending sees that the window is closing.
    void Form_Unload();

private:
    bool reviewing() const { return m_run.RunReviewFlag; }
    bool bankRun() const { return m_run.DatabankFlag == Databank::Bank; }
    bool closing() const { return m_run.RunEndRequest == RunEnd::Closing; }
    int entryCount() const;

    void placeAtJump();
    void forgetJump();
    void alertDisplay();
    void announceBreak();
    void endOfList();
    void changeSection(const QString &letter);
    void showQuantitative();
    void showVerbal();
    void updateStaffNumber(const QStringList &fields);
    void drawQuestion();
    void drawPassageSet();
    void afterChoicesDrawn();
    void selectOn(int choice);
    void storeChoiceTexts(const render::ChoiceLayout &layout);
    render::ChoiceFields choiceFields() const;
    render::ChoiceSetting choiceSetting(bool surfaceBold) const;
    void leaveRun(const QString &why);
    void loadClock(int seconds);
    void showEssay();
    bool startJournal();
    void resumeClockAndDraft();
    void endJournalRun();
    bool inEssay() const { return m_run.CurrentSection == protocol::Section::Essay; }

    TestRunView &m_view;
    service::Fetch m_fetch;
    TestRunState &m_run;
    QuestionRecord &m_current;
    TestDrawing m_drawing;
    TestWindowState m_w;
    SectionClock m_clock;
    int m_timeUpHolds = 0;
    AnswerJournal *m_journal = nullptr;
    JournalStart m_journalStart;
    qint64 m_runId = 0;
};
