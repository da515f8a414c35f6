#pragma once

#include "Twips.h"

#include <QString>

class QWidget;

// The full-screen hub windows place their controls on a 15360 x 11520 twips
// stage (1024 x 768 pixels) kept in the middle of the screen.
namespace stage {

// A button that opens a center: its place, the key of its pictures, its
// caption and the center key.
struct CenterButton {
    twips::Place place;
    const char *pictures;
    const char *caption;
    const char *center;
};

// A stage painting the background picture (a file of the program folder).
QWidget *create(QWidget *window, const QString &backgroundPicture);

// Keeps the stage in the middle of a window of the given size.
void centre(QWidget *stageWidget, const QSize &windowSize);

// An image button with the three pictures img/btn/<key>_up|_down|_over.gif
// and the cross-fade.
QWidget *imageButton(QWidget *parent, const twips::Place &place, const QString &pictureKey, const char *caption);

} // namespace stage
