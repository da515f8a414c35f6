#pragma once

#include "core/ServiceRequest.h"
#include "exam/core/EssayPracticeRun.h"
#include "exam/core/EssayPracticeView.h"

#include <QDialog>
#include <QHash>

#include <memory>

class EssayFrame;
class PictureBox;
class ProgramTimer;
class QLabel;
class QMovie;
class ScreenReaderNotice;

namespace twips {
struct Place;
}

// The essay practice window: walks the essay topics of the run list with a
// thirty-minute clock per topic and sends each essay, or shows the stored
// essays read-only in review. A launcher fills testRunState()
// (RunQuestionList, RunTestId, RunReviewFlag, RunReviewAnswers for a review),
// clears EssayPracticeEnded and runs it modally:
//
//     Show_AWA window(parent);
//     window.exec();
//
// It closes itself after the last topic, when a topic's time runs out, or on
// Quit Test; EssayPracticeEnded then tells whether the practice was finished.
// The logic lives in EssayPracticeRun; this window holds the controls.
class Show_AWA final : public QDialog, private EssayPracticeView
{
    Q_OBJECT
public:
    explicit Show_AWA(QWidget *parent = nullptr);

    // The window over `over`, modal on the run record; returns when it has closed.
    static void openOver(QWidget *over);
    ~Show_AWA() override;

    EssayPracticeRun &run() { return *m_run; }

    // The control of a name from the window's table ("CmdNext", "Text1").
    QWidget *control(const QString &name) const;

public slots:
    // Escape and the window manager's close mark do nothing: the practice
    // ends at its end or through Quit Test, never losing the essay to a
    // stray key.
    void reject() override {}

protected:
    void done(int result) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // EssayPracticeView
    void showControl(PracticeControl control, bool visible) override;
    void setCaption(const QString &text) override;
    void setClockText(const QString &text) override;
    void announce(const QString &text) override;
    void setClockRunning(bool running) override;
    void showTopic(const render::TextLayout &topic) override;
    QString essayText() const override;
    void setEssayText(const QString &text) override;
    void setEssayReadOnly(bool readOnly) override;
    void setWindowEnabled(bool enabled) override;
    void showPageAlert() override;
    void showConfirmation() override;
    void showHelp() override;
    void showNotice(const QString &text, NoticeIcon icon) override;
    bool askRetry(const QString &text, NoticeIcon icon) override;
    void closeWindow() override;

    void createControls();
    void createButtons();
    void createTimers();
    void register_(QWidget *control);
    // A registered control by the object name of its layout place, so that
    // the compiler checks the name.
    QWidget *placed(const twips::Place &place) const;
    QWidget *controlFor(PracticeControl control) const;

    ServiceRequest Inet1;
    std::unique_ptr<EssayPracticeRun> m_run;
    QHash<QString, QWidget *> m_controls;
    PictureBox *m_stage = nullptr;
    EssayFrame *AWA = nullptr;
    QLabel *Loading = nullptr;
    QMovie *m_loadingMovie = nullptr;
    QLabel *ClockLbl = nullptr;
    ScreenReaderNotice *m_timeNotice = nullptr;
    QLabel *Label1 = nullptr;
    ProgramTimer *Timer1 = nullptr;
    ProgramTimer *Clocker = nullptr;
    // Saves the essay being written to the answer journal every few seconds.
    ProgramTimer *m_essaySaver = nullptr;
};
