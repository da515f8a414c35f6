/*
 * Makes the picture-backed stage widget at its fixed twips size and keeps it centred in its
 * window. It also creates image buttons on the stage whose three state pictures are all derived
 * from one key.
 */
#include "Stage.h"

#include "ImageButtonHost.h"
#include "PictureBox.h"
#include "ProgramFolder.h"

#include <algorithm>

namespace stage {

namespace {

constexpr int stageWidth = 15360;
constexpr int stageHeight = 11520;

// For the key "close" and the state "down" this gives img/btn/close_down.gif, as UTF-8 bytes.
QByteArray buttonPicture(const QString &key, const char *state)
{
    return QStringLiteral("img/btn/%1_%2.gif").arg(key, QLatin1String(state)).toUtf8();
}

} // namespace

QWidget *create(QWidget *window, const QString &backgroundPicture)
{
    auto *stageWidget = new PictureBox(window);
    stageWidget->setObjectName(QStringLiteral("Stage"));
    stageWidget->setPicture(programFolder::file(backgroundPicture));
    stageWidget->setFixedSize(twips::toPixels(stageWidth), twips::toPixels(stageHeight));
    return stageWidget;
}

void centre(QWidget *stageWidget, const QSize &windowSize)
{
    // Clamped at zero, so a window smaller than the stage keeps the stage's top-left corner on
    // screen. For example, a 1280-pixel-wide window with a 1024-pixel stage gives x = 128.
    stageWidget->move(std::max(0, (windowSize.width() - stageWidget->width()) / 2),
                      std::max(0, (windowSize.height() - stageWidget->height()) / 2));
}

QWidget *imageButton(QWidget *parent, const twips::Place &place, const QString &pictureKey, const char *caption)
{
    // Only the constData pointers of these arrays go into ImageButtonPlace, and the arrays stay
    // alive until this function returns.
    const QByteArray up = buttonPicture(pictureKey, "up");
    const QByteArray down = buttonPicture(pictureKey, "down");
    const QByteArray over = buttonPicture(pictureKey, "over");
    return createImageButton(parent, ImageButtonPlace{place, up.constData(), down.constData(), over.constData(),
                                                      true, caption});
}

} // namespace stage
