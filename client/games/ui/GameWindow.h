#pragma once

#include "core/ServiceRequest.h"
#include "ui/ImageButtonHost.h"
#include "ui/Messages.h"
#include "ui/Twips.h"

#include <QDialog>
#include <QString>

#include <utility>

class QLabel;

// What the three game windows share: a borderless white window out of the
// task bar over the hub's content area, the title picture, the instruction
// label and the row of Show solution, New Game and End. End, Escape and a
// close request close the window and give the hub back.
namespace gameWindow {

// Every game window is placed at left 1430, top 2590 and is 12510 x 7480 twips.
inline constexpr int left = 1430;
inline constexpr int top = 2590;
inline constexpr int width = 12510;
inline constexpr int height = 7480;

// The window's flags for a QDialog's constructor.
Qt::WindowFlags flags();

// Names the window, sizes and colours it.
void prepare(QDialog *window, const char *name);
// Places it over the hub's stage.
void placeOver(QDialog *window, QWidget *hub);

// `Picture1`, showing a picture of the program folder.
QLabel *title(QDialog *window, const char *picture, const QString &caption);
// `Label1`, word-wrapped.
QLabel *instructions(QDialog *window, const twips::Place &place, const QString &text);
// Sets the instruction text; its lines end in CR LF, which a label shows as one break.
void setInstructionText(QLabel *label, const QString &text);

struct Buttons {
    QWidget *showSolution; // VelImgBoutton3
    QWidget *newGame;      // VelImgBoutton2
    QWidget *end;          // VelImgBoutton1, connected to closing the window
};
Buttons buttons(QDialog *window);

// A downloaded question picture (a file of the picture folder) in a label;
// a missing file shows a short notice instead, and the game goes on.
void showQuestionPicture(QLabel *label, const QString &file);
QString missingPictureText();

// What heads a game window: its name, the title picture with its caption,
// and the instructions with their place.
struct Heading {
    const char *name;
    const char *titlePicture;
    QString caption;
    twips::Place instructionsPlace;
    QString instructions;
};

// A game window built on its run: `Game` derives from it, `Run` is the
// game's rules and `View` what they need of the window. It makes the window
// and its heading, owns the service request and the run, and answers the
// view calls every game makes alike. The game's constructor adds its own
// controls and ends with start().
template <typename Game, typename View, typename Run>
class Window : public QDialog, protected View
{
public:
    // The hub's way in: the window modal over it.
    static void open(QWidget *hub)
    {
        Game window(hub);
        window.exec();
    }

    const Run &run() const { return m_run; }

protected:
    // The run is made over this window from `runArguments`.
    template <typename... RunArguments>
    Window(QWidget *hub, const Heading &heading, RunArguments &&...runArguments)
        : QDialog(hub, flags())
        , m_request(new ServiceRequest(this))
        , m_run(*this, service::fetchThrough(*m_request), std::forward<RunArguments>(runArguments)...)
    {
        prepare(this, heading.name);
        title(this, heading.titlePicture, heading.caption);
        instructions(this, heading.instructionsPlace, heading.instructions);
    }

    // The row of buttons, Show solution and New Game handed to the run.
    Buttons runButtons()
    {
        const Buttons made = buttons(this);
        connectClick(made.showSolution, this, [this] { m_run.VelImgBoutton3_Click(); });
        connectClick(made.newGame, this, [this] { m_run.VelImgBoutton2_Click(); });
        return made;
    }

    // Places the window over the hub and loads the first game, once the
    // game's controls are made.
    void start(QWidget *hub)
    {
        placeOver(this, hub);
        m_run.Form_Load();
    }

private:
    void setWindowEnabled(bool enabled) override { setEnabled(enabled); }
    void showError(const QString &text) override { showMessage(text, QMessageBox::Critical); }

    ServiceRequest *m_request = nullptr;

protected:
    // Made after the request, as its view's calls may use it.
    Run m_run;
};

} // namespace gameWindow
