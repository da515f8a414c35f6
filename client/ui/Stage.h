#pragma once

#include "ui/Twips.h"

#include <QString>

class PictureBox;
class QWidget;

// The full-screen windows (the hub windows and the test window) place their
// controls on a 15360 x 11520 twips stage (1024 x 768 pixels) kept in the
// middle of the screen.
namespace stage {

inline constexpr int widthTwips = 15360;
inline constexpr int heightTwips = 11520;

// Maximises the window; without a window manager that is only a wish, so the
// window also takes the whole screen itself.
void fillScreen(QWidget *window);

// A stage, named "Stage", painting the background picture (a file of the
// program folder); the test window's stage is smaller than the hub's.
PictureBox *create(QWidget *window, const QString &backgroundPicture, int widthTwips = stage::widthTwips,
                   int heightTwips = stage::heightTwips);

// Keeps the stage in the middle of a window of the given size.
void centre(QWidget *stageWidget, const QSize &windowSize);

// Moves a window over a point of its owner's stage, given in twips from the
// stage's top left: the windows that cover a full-screen window's content
// area are placed on that window's stage, wherever the screen puts it. A
// window whose owner has no stage stays where it is.
void placeOver(QWidget *window, const QWidget *owner, int leftTwips, int topTwips);

} // namespace stage
