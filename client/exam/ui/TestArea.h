#pragma once

#include "core/ServiceRequest.h"
#include "exam/core/TestRun.h"
#include "exam/core/TestRunView.h"
#include "render/PictureSizes.h"

#include <QDialog>
#include <QHash>
#include <QKeySequence>

#include <functional>
#include <memory>
#include <vector>

class ChoiceRadios;
class EssayBox;
class EssayFrame;
class PictureBox;
class ProgramTimer;
class QFrame;
class QLabel;
class QLineEdit;
class QMovie;
class QScrollBar;
class ScreenReaderNotice;

namespace twips {
struct Place;
}
class ScrollingForm;

namespace render {
class DrawingSurface;
}
namespace testAreaLayout {
struct ButtonPlace;
}

// The test window: runs a test, a diagnostic test or a question-bank set, and
// replays a finished one for review, from the prepared run record. Launchers
// fill testRunState() and open it modally; it closes itself at the end of the
// run, on Quit Test, or when the student leaves a question the service cannot
// give. The run logic lives in TestRun; this window holds the controls.
class TestArea final : public QDialog, private TestRunView
{
    Q_OBJECT
public:
    explicit TestArea(QWidget *parent = nullptr);

    // The window over `over`, modal on the run record; returns when it has closed.
    static void openOver(QWidget *over);
    ~TestArea() override;

    TestRun &run() { return *m_run; }

    // The display step and the section quit, for the navigation and timing work.
    void Show_Position() { m_run->Show_Position(); }
    void Quit_Section() { m_run->Quit_Section(); }
    void Quit_Test() { m_run->Quit_Test(); }

    // The key that shows or hides the clock. Ctrl+T: a plain letter would be
    // a choice key or typed into the essay, and Ctrl+T means nothing to either.
    static QKeySequence timeKey();

    // The control of a name from the window's table ("CmdNext", "Label1").
    QWidget *control(const QString &name) const;

signals:
    // A review walked past its last entry; the review launcher stops its own timer.
    void reviewReachedEnd();

public slots:
    // Escape and the window manager's close do nothing: a run ends only at its
    // end, through Quit Test or the end-of-review message, never by a stray key.
    void reject() override {}

protected:
    void done(int result) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // TestRunView
    void showControl(TestControl control, bool visible) override;
    bool controlShown(TestControl control) const override;
    void setCaption(const QString &text) override;
    void setStaffNumber(const QString &text) override;
    bool staffAidsWanted() const override;
    void showBanner(Banner banner) override;
    void showQuestionFrame() override;
    void scrollAllToTop() override;
    void showQuestion(const render::TextLayout &text, const render::ChoiceLayout &choices) override;
    void showPassageSet(const render::PassageSetLayout &set, const render::ChoiceLayout &choices,
                        const QString &caption) override;
    void showRadioPictures(const std::vector<render::RadioPicture> &pictures) override;
    void focusKeyboardSink() override;
    void showEssayEntry() override;
    void showEssayTopic(const render::TextLayout &topic) override;
    QString essayText() const override;
    void clearEssay() override;
    void showStoredEssay(const QString &essay) override;
    void focusEssaySoon() override;
    void setQuestionAreaEnabled(bool enabled) override;
    void reportAnswerNotStored(bool noReply) override;
    bool keepTryingToStoreAnswer(bool journaled) override;
    void restoreEssay(const QString &essay) override;
    void showPageAlert() override;
    void showMessageAlert() override;
    void showConfirmation() override;
    bool askRetryOrLeave(retry::Trouble trouble, const QString &text) override;
    void reportRunProblem(const QString &text) override;
    void Set_Clock(int seconds) override;
    void setClockRunning(bool running) override;
    void setClockText(const QString &text) override;
    void announce(const QString &text) override;
    void setQuestionTimerRunning(bool running) override;
    void announceReviewEnd() override;
    void closeWindow() override;

    void createControls();
    void createStatusControls();
    void createQuestionArea();
    void createPassageArea();
    void createEssayFrame();
    void createButtons();
    QWidget *bottomButton(const testAreaLayout::ButtonPlace &place);
    void register_(QWidget *control);
    // A registered control by the object name of its layout place, so that
    // the compiler checks the name.
    QWidget *placed(const twips::Place &place) const;
    QWidget *controlFor(TestControl control) const;
    void scrollPassage(int value);
    void Form_Load();
    void CmdHelp_Click();
    void CmdExp_Click();

    ServiceRequest Inet1;
    render::FolderPictureSizes m_questionPictures;
    std::unique_ptr<TestRun> m_run;
    QHash<QString, QWidget *> m_controls;

    PictureBox *m_stage = nullptr;
    QLabel *Loading = nullptr;
    QMovie *m_loadingMovie = nullptr;
    QLabel *sub_title = nullptr;
    QLabel *ClockLbl = nullptr;
    ScreenReaderNotice *m_timeNotice = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *show_q_num = nullptr;
    QLineEdit *Text2 = nullptr;
    ScrollingForm *ScrollingForm1 = nullptr;
    render::DrawingSurface *test_area = nullptr;
    QFrame *Batch_Area = nullptr;
    QLabel *Label2 = nullptr;
    ScrollingForm *ScrollingForm2 = nullptr;
    ScrollingForm *ScrollingForm3 = nullptr;
    render::DrawingSurface *Picture2 = nullptr;
    QFrame *StoryBoard = nullptr;
    render::DrawingSurface *Picture3 = nullptr;
    QScrollBar *VScroll1 = nullptr;
    EssayFrame *AWA = nullptr;
    EssayBox *Text1 = nullptr;
    ChoiceRadios *m_radios = nullptr;
    ProgramTimer *Timer1 = nullptr;
    ProgramTimer *Q_Timer = nullptr;
    ProgramTimer *Clocker = nullptr;
    ProgramTimer *awafocus = nullptr;
    // Saves the essay being written to the answer journal every few seconds.
    ProgramTimer *m_essaySaver = nullptr;
    int m_passageStepTwips = 3;
};
