/*
 * Implements the pieces the game windows share: the window flags, naming, sizing and styling, the
 * title and instruction labels, the button row and the question pictures. Sizes and places are
 * given in twips and turned into pixels by twips::toPixels and the control helpers. Window's
 * constructor calls prepare, title and instructions in that order, and runButtons adds the button
 * row.
 */
#include "games/ui/GameWindow.h"

#include "core/ProgramFolder.h"
#include "ui/ClickLabel.h"
#include "ui/Controls.h"
#include "ui/FitText.h"
#include "ui/ImageButtonHost.h"
#include "ui/Palette.h"
#include "ui/Stage.h"

#include <QDialog>
#include <QLabel>

namespace gameWindow {

namespace {

constexpr twips::Place Picture1Place{"Picture1", 240, 120, 4800, 600};
constexpr int buttonTop = 6600;
// The instructions' size, and the smallest they shrink to so as to fit.
constexpr int instructionPoints = 10;
constexpr int leastInstructionPoints = 7;
constexpr int buttonWidth = 1800;
constexpr int buttonHeight = 450;
constexpr twips::Place VelImgBoutton3Place{"VelImgBoutton3", 1200, buttonTop, buttonWidth, buttonHeight};
constexpr twips::Place VelImgBoutton2Place{"VelImgBoutton2", 7500, buttonTop, buttonWidth, buttonHeight};
constexpr twips::Place VelImgBoutton1Place{"VelImgBoutton1", 9510, buttonTop, buttonWidth, buttonHeight};

} // namespace

Qt::WindowFlags flags()
{
    // FramelessWindowHint removes the frame; the one-pixel border comes from the style sheet set
    // in prepare.
    return Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool;
}

void prepare(QDialog *window, const char *name)
{
    window->setObjectName(QString::fromLatin1(name));
    // The window is fixed at 12510 x 7480 twips, so it cannot be resized.
    window->setFixedSize(twips::toPixels(width), twips::toPixels(height));
    // The dialog rule is scoped by the object name set above, so the white background and border
    // stay off child widgets; the label rule applies to every label in the window.
    window->setStyleSheet(palette::styleSheet(
        QStringLiteral("QDialog#%1 { background: white; border: 1px solid @edge; }"
                       "QLabel { color: @ink; }")
            .arg(QLatin1String(name))));
}

void placeOver(QDialog *window, QWidget *hub)
{
    stage::placeOver(window, hub, left, top);
}

QLabel *title(QDialog *window, const char *picture, const QString &caption)
{
    QLabel *label = controls::label(window, Picture1Place, QString());
    showPicture(label, programFolder::file(QLatin1String(picture)), caption);
    label->setAccessibleName(caption);
    return label;
}

QLabel *instructions(QDialog *window, const twips::Place &place, const QString &text)
{
    QLabel *label = controls::label(window, place, QString());
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setInstructionText(label, text);
    return label;
}

// Instructions longer than their place are set smaller rather than lose a
// line (the comparisons game's third line fell below its label).
void setInstructionText(QLabel *label, const QString &text)
{
    // Each CR LF becomes one LF, so every line break shows once; trimmed drops a closing break,
    // such as the final CR LF of MemoryGameRun's instructions.
    label->setText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).trimmed());
    // The text starts at 10 points and shrinks to no less than 7.
    fitTextToLabel(label, instructionPoints, leastInstructionPoints);
}

Buttons buttons(QDialog *window)
{
    Buttons made{
        createKeyedImageButton(window, VelImgBoutton3Place, QStringLiteral("show_solution"), "Show solution"),
        createKeyedImageButton(window, VelImgBoutton2Place, QStringLiteral("new_game"), "New Game"),
        createKeyedImageButton(window, VelImgBoutton1Place, QStringLiteral("end"), "End"),
    };
    // reject ends the exec the window was opened with.
    connectClick(made.end, window, [window] { window->reject(); });
    return made;
}

QString missingPictureText()
{
    return QStringLiteral("Picture not available");
}

void showQuestionPicture(QLabel *label, const QString &file)
{
    // Clearing first keeps the previous question's picture from staying when this file is missing.
    label->clear();
    label->setAlignment(Qt::AlignCenter);
    showPicture(label, programFolder::pictureFolder() + QLatin1Char('/') + file, missingPictureText());
}

} // namespace gameWindow
