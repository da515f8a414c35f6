#include "shell/ui/TestAlerts.h"

#include "core/BreakCountdown.h"
#include "core/ProgramTimer.h"
#include "core/TestRunState.h"
#include "shell/ui/StudyLinks.h"
#include "ui/Controls.h"
#include "ui/ImageButtonHost.h"
#include "ui/Palette.h"
#include "ui/Stage.h"
#include "ui/Twips.h"
#include "ui/WebSession.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QWebEngineView>

namespace {

TestAlertShower &installedShower()
{
    static TestAlertShower shower;
    return shower;
}

const QString htmlPrefix = QStringLiteral("html:");

// An alert window. The page alert and the message window ignore Escape and
// the window manager's close: their OK button is the way on. The confirmation
// window confirms on Escape and Enter, and a close request cancels it, so no
// key quits a section or test that the student did not confirm.
class AlertWindow final : public QDialog
{
public:
    enum class Kind { OkOnly, Confirmation };

    AlertWindow(QWidget *parent, Kind kind)
        : QDialog(parent)
        , m_kind(kind)
    {
    }

    void reject() override
    {
        if (m_kind == Kind::Confirmation) {
            testRunState().RunEndRequest = RunEnd::Cancelled;
            QDialog::reject();
        }
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const int key = event->key();
        if (m_kind == Kind::Confirmation
            && (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)) {
            accept();
            return;
        }
        if (key == Qt::Key_Escape)
            return;
        QDialog::keyPressEvent(event);
    }

private:
    Kind m_kind;
};

QWidget *alertButton(QDialog &window, const twips::Place &place, const char *pictures, const char *caption)
{
    return createKeyedImageButton(&window, place, QLatin1String(pictures), caption);
}

void prepare(QDialog &window, const char *name, int widthTwips, int heightTwips)
{
    window.setObjectName(QString::fromLatin1(name));
    window.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool);
    window.setFixedSize(twips::toPixels(widthTwips), twips::toPixels(heightTwips));
    window.setStyleSheet(palette::styleSheet(QStringLiteral("QDialog { background: white; border: 1px solid @brand; }"
                                        "QLabel { font-family: Verdana; font-size: 10pt; }")));
}

QLabel *textLabel(QDialog &window, const twips::Place &place, const QString &text)
{
    QLabel *label = controls::label(&window, place, text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// The page alert covers the content area of the test window, whose controls
// stand on its stage.
void placeOverContentArea(QDialog &window, QWidget *parent)
{
    stage::placeOver(&window, parent, 1560, 3240);
}

void showPageAlert(QWidget *parent)
{
    AlertWindow window(parent, AlertWindow::Kind::OkOnly);
    prepare(window, "Show_Alerter", 12350, 5900);
    placeOverContentArea(window, parent);
    const QString content = testRunState().AlerterContent;
    if (content.startsWith(htmlPrefix)) {
        QWebEngineView *view = web::createView(&window, QStringLiteral("WebBrowser1"));
        twips::place(view, {"WebBrowser1", 0, 0, 12350, 5900 - 1200});
        web::navigate(view, contentPageAddress(content.mid(htmlPrefix.size())));
    } else {
        // Below the break countdown, which stands at the top.
        textLabel(window, {"alerter_text2", 200, 480, 11950, 4720}, content);
    }
    QWidget *ok = alertButton(window, {"Alerter_Button", 12350 - 2000, 5900 - 500, 735, 375}, "ok", "OK");
    connectClick(ok, &window, [&window] { window.accept(); });

    // A break counts down its ten minutes; at 00:00 the next section begins.
    QLabel *countdown = textLabel(window, {"ClockLbl", 3480, 120, 1500, 285}, {});
    countdown->setStyleSheet(QStringLiteral("font-weight: bold;"));
    BreakCountdown breakCountdown;
    ProgramTimer Timer1;
    Timer1.setInterval(1000);
    QObject::connect(&Timer1, &ProgramTimer::Timer, &window, [&] {
        const BreakCountdown::Tick tick = breakCountdown.tick();
        countdown->setText(tick.label);
        if (tick.finished) {
            Timer1.setEnabled(false);
            window.accept();
        }
    });
    if (!testRunState().RunReviewFlag && testRunState().BreakPending)
        Timer1.setEnabled(true);
    window.exec();
    Timer1.setEnabled(false);
}

void showMessageAlert(QWidget *parent)
{
    AlertWindow window(parent, AlertWindow::Kind::OkOnly);
    prepare(window, "Show_Alert", 4050, 2265);
    textLabel(window, {"Label1", 240, 600, 3615, 975}, testRunState().AlertMessage);
    QWidget *ok = alertButton(window, {"VelImgBoutton1", 1680, 1680, 735, 375}, "ok", "OK");
    connectClick(ok, &window, [&window] { window.accept(); });
    window.exec();
}

QString confirmationText(const TestRunState &run)
{
    if (run.RunEndRequest == RunEnd::Test || run.RunEndRequest == RunEnd::Section)
        return QStringLiteral("Are you sure you want to quit this section/test?");
    if (run.RunEndRequest == RunEnd::GoOn && run.EssayEmpty && run.CurrentSection == protocol::Section::Essay)
        return QStringLiteral("Do you want to continue with this question unanswered ?");
    return QStringLiteral("Press OK to continue to the next questions Press Cancel to go back and change your answer");
}

void showConfirmation(QWidget *parent)
{
    TestRunState &run = testRunState();
    AlertWindow window(parent, AlertWindow::Kind::Confirmation);
    prepare(window, "Show_Next_Alert", 4065, 2280);
    textLabel(window, {"Label1", 480, 600, 3375, 855}, confirmationText(run));
    QWidget *ok = alertButton(window, {"VelImgBoutton1", 840, 1560, 735, 375}, "ok", "OK");
    QWidget *cancel = alertButton(window, {"VelImgBoutton11", 2640, 1560, 735, 375}, "cancel", "Cancel");
    connectClick(ok, &window, [&window, &run] {
        if (run.RunEndRequest != RunEnd::Section && run.RunEndRequest != RunEnd::Test)
            run.RunEndRequest = RunEnd::GoOn;
        window.accept();
    });
    connectClick(cancel, &window, [&window] { window.reject(); });
    window.exec();
}

} // namespace

void showTestAlert(TestAlert alert, QWidget *parent)
{
    if (installedShower()) {
        installedShower()(alert, parent);
        return;
    }
    switch (alert) {
    case TestAlert::PageAlert:
        showPageAlert(parent);
        break;
    case TestAlert::Message:
        showMessageAlert(parent);
        break;
    case TestAlert::Confirmation:
        showConfirmation(parent);
        break;
    }
    // The alerts are frameless tool windows, and not every window manager
    // hands the keyboard back to the window under them when they close;
    // without this a student without a mouse would be left with no focus.
    if (parent && parent->isVisible())
        parent->activateWindow();
}

TestAlertShower setTestAlertShower(TestAlertShower shower)
{
    TestAlertShower previous = std::move(installedShower());
    installedShower() = std::move(shower);
    return previous;
}
