/*
 * Builds and positions the fixed-size picture area that full-screen windows draw on. Sizes are
 * given in twips and converted to pixels. Other windows can be moved onto this area by looking it
 * up under the object name "Stage", which create() sets.
 */
#include "ui/Stage.h"

#include "core/ProgramFolder.h"
#include "ui/PictureBox.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace stage {

void fillScreen(QWidget *window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->setGeometry(screen->availableGeometry());
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

PictureBox *create(QWidget *window, const QString &backgroundPicture, int widthTwips, int heightTwips)
{
    auto *stageWidget = new PictureBox(window);
    stageWidget->setObjectName(QStringLiteral("Stage"));
    stageWidget->setPicture(programFolder::file(backgroundPicture));
    // A fixed size keeps the stage from stretching with the window, so only centre() decides where
    // it sits.
    stageWidget->setFixedSize(twips::toPixels(widthTwips), twips::toPixels(heightTwips));
    return stageWidget;
}

void centre(QWidget *stageWidget, const QSize &windowSize)
{
    // For example, a 1280-pixel-wide window and a 1024-pixel stage give x = 128. A window smaller
    // than the stage gives a negative offset, which is clamped to 0, so the top-left stays visible
    // and the overflow is cut at the right and bottom.
    stageWidget->move(std::max(0, (windowSize.width() - stageWidget->width()) / 2),
                      std::max(0, (windowSize.height() - stageWidget->height()) / 2));
}

void placeOver(QWidget *window, const QWidget *owner, int leftTwips, int topTwips)
{
    // findChild searches recursively for the name create() gave. mapToGlobal turns the
    // stage-relative point into screen coordinates, the coordinates a top-level window moves in.
    const QWidget *stageWidget = owner ? owner->findChild<QWidget *>(QStringLiteral("Stage")) : nullptr;
    if (stageWidget)
        window->move(stageWidget->mapToGlobal(QPoint(twips::toPixels(leftTwips), twips::toPixels(topTwips))));
}

} // namespace stage
