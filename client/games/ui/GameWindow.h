#pragma once

#include "ui/Twips.h"

#include <QString>

class QDialog;
class QLabel;
class QWidget;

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

} // namespace gameWindow
