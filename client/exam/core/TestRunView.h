#pragma once

#include "core/Retry.h"
#include "render/ChoiceLayout.h"
#include "render/DrawOps.h"
#include "render/PassageLayout.h"
#include "render/TextLayout.h"

#include <QString>

#include <vector>

// The controls of the test window the run logic shows, hides or asks about.
enum class TestControl {
    Loading,     // `Loading`: the busy picture
    QuitTest,    // `VelImgBoutton1`
    QuitSection, // `VelImgBoutton3`
    ShowTime,    // `ShowTimeBtn`
    HideTime,    // `HideTimeBtn`
    Clock,       // `ClockLbl`
    Caption,     // `Label1`: "Question N of M"
    Explanation, // `CmdExp`
    Back,        // `CMD_Back`
    Next,        // `CmdNext`
    StaffNumber, // `show_q_num`
    TimeDisabled, // `show_time_disabled`: the greyed Show Time picture
};

// The section banner `sub_title` shows.
enum class Banner { Essay = 1, Quantitative = 2, Verbal = 3 };

// What the run logic needs from the test window. The window implements it
// with its controls; tests implement it with a recorder.
class TestRunView
{
public:
    virtual ~TestRunView() = default;

    virtual void showControl(TestControl control, bool visible) = 0;
    virtual bool controlShown(TestControl control) const = 0;
    virtual void setCaption(const QString &text) = 0;      // `Label1`
    virtual void setStaffNumber(const QString &text) = 0;  // `show_q_num`
    // The per-user setting that shows staff aids.
    virtual bool staffAidsWanted() const = 0;
    virtual void showBanner(Banner banner) = 0;

    // The normal question frame in front: `ScrollingForm1` shown, the essay
    // frame and the passage-set frame hidden, scrolled to the top.
    virtual void showQuestionFrame() = 0;
    // Scrolls the three scrolling containers back to the top.
    virtual void scrollAllToTop() = 0;
    // A question with its choices on `test_area`.
    virtual void showQuestion(const render::TextLayout &text, const render::ChoiceLayout &choices) = 0;
    // A passage-set question: passage left, question and choices right.
    virtual void showPassageSet(const render::PassageSetLayout &set, const render::ChoiceLayout &choices,
                                const QString &caption) = 0;
    // The pictures of the drawn radios, choice 1 first.
    virtual void showRadioPictures(const std::vector<render::RadioPicture> &pictures) = 0;
    // Moves the keyboard focus to the off-screen `Text2`, whose keys pick choices.
    virtual void focusKeyboardSink() = 0;

    // The essay frame for an "a" entry: the question frames hidden, `AWA`
    // shown, its topic container scrolled to the top.
    virtual void showEssayEntry() = 0;
    // The essay topic drawn on `AWAAREA`.
    virtual void showEssayTopic(const render::TextLayout &topic) = 0;
    // The essay box `Text1`: its text, emptied, or filled read-only in review.
    virtual QString essayText() const = 0;
    virtual void clearEssay() = 0;
    virtual void showStoredEssay(const QString &essay) = 0;
    // A resumed run puts back the essay being written, still editable.
    virtual void restoreEssay(const QString &essay) = 0;
    // Moves the keyboard focus into the essay box shortly (`awafocus`).
    virtual void focusEssaySoon() = 0;
    // The question surface takes no clicks while an answer is being sent.
    virtual void setQuestionAreaEnabled(bool enabled) = 0;

    // The modal alert windows: the page alert (reads AlerterContent), the
    // message window (reads AlertMessage) and the confirmation window (may
    // set RunEndRequest to Cancelled).
    virtual void showPageAlert() = 0;
    virtual void showMessageAlert() = 0;
    virtual void showConfirmation() = 0;

    // The answer was not stored: the error 483 message, preceded by
    // "Cannot Connect to the server !" when no reply came at all.
    virtual void reportAnswerNotStored(bool noReply) = 0;
    // Asked after repeated refusals: true to keep trying to store the answer,
    // false to leave the run (without it, or with it kept in the journal).
    virtual bool keepTryingToStoreAnswer(bool journaled) = 0;
    // A question request failed: shows text with Retry and Abort (an error
    // when no reply came, a warning for unreadable replies); true for Retry.
    virtual bool askRetryOrLeave(retry::Trouble trouble, const QString &text) = 0;
    // Tells the student why the run cannot go on (an error message).
    virtual void reportRunProblem(const QString &text) = 0;

    // The section clock was loaded with seconds; the window runs or stops the
    // timer (`Clocker`) that ticks it and shows its text.
    virtual void Set_Clock(int seconds) = 0;
    virtual void setClockRunning(bool running) = 0;
    virtual void setClockText(const QString &text) = 0;
    // Tells a screen reader text at once, whatever the student is doing and
    // whether or not the clock is shown.
    virtual void announce(const QString &text) = 0;
    // The timer that counts the seconds spent on the question on screen.
    virtual void setQuestionTimerRunning(bool running) = 0;

    // A review walked past its last entry.
    virtual void announceReviewEnd() = 0;
    // Closes the test window.
    virtual void closeWindow() = 0;
};
