#pragma once

#include "render/TextLayout.h"

#include <QString>

// The controls of the essay practice window the run logic shows or hides.
enum class PracticeControl {
    Loading,       // `Loading`: the busy picture
    QuitTest,      // `VelImgBoutton1`
    ShowTime,      // `ShowTimeBtn`
    HideTime,      // `HideTimeBtn`
    TimeDisabled,  // `show_time_disabled`: the greyed Show Time picture
    Clock,         // `ClockLbl`
    Caption,       // `Label1`: "Question N of M"
    Next,          // `CmdNext`
};

// The icon of a message to the student.
enum class NoticeIcon { None, Error, Warning };

// What the essay practice logic needs from its window. The window implements
// it with its controls; tests implement it with a recorder.
class EssayPracticeView
{
public:
    virtual ~EssayPracticeView() = default;

    virtual void showControl(PracticeControl control, bool visible) = 0;
    virtual void setCaption(const QString &text) = 0;   // `Label1`
    virtual void setClockText(const QString &text) = 0; // `ClockLbl`
    // Tells a screen reader text at once, whether or not the clock is shown.
    virtual void announce(const QString &text) = 0;
    // `Clocker`: started, its first tick comes at once and then one a second.
    virtual void setClockRunning(bool running) = 0;

    // The topic drawn on `AWAAREA`, which is cleared first and shown.
    virtual void showTopic(const render::TextLayout &topic) = 0;

    // The essay box `Text1`.
    virtual QString essayText() const = 0;
    virtual void setEssayText(const QString &text) = 0;
    virtual void setEssayReadOnly(bool readOnly) = 0;

    // The whole window takes no input while an essay is being sent.
    virtual void setWindowEnabled(bool enabled) = 0;

    // The modal windows: the page alert (reads AlerterContent), the
    // confirmation window (may set RunEndRequest to Cancelled) and the help window
    // (its topic is AlerterContent).
    virtual void showPageAlert() = 0;
    virtual void showConfirmation() = 0;
    virtual void showHelp() = 0;

    // A message with an OK button.
    virtual void showNotice(const QString &text, NoticeIcon icon) = 0;
    // A message with Retry and Abort; true for Retry.
    virtual bool askRetry(const QString &text, NoticeIcon icon) = 0;

    virtual void closeWindow() = 0;
};
