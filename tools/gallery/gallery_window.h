#pragma once

#include "pictures/picture_sheet.h"

#include <QCheckBox>
#include <QLabel>
#include <QList>
#include <QWidget>

// Shows every image button of the picture sheet with its rest, hover and
// pressed pictures side by side and a live button built from them, and every
// other interface picture with its file name, as the build rendered them.
class GalleryWindow final : public QWidget {
    Q_OBJECT

public:
    explicit GalleryWindow(const PictureSheet &sheet, QWidget *parent = nullptr);

private:
    QWidget *createButtonPage(const PictureSheet &sheet);
    QWidget *createPicturePage(const PictureSheet &sheet);
    void addButtonRow(class QGridLayout *grid, int row, const ButtonPictures &button);
    QWidget *createLiveButton(const ButtonPictures &button);
    void setFade(bool on);

    QCheckBox *m_fade = nullptr;
    QLabel *m_lastEvent = nullptr;
    QLabel *m_pluginState = nullptr;
    QList<QWidget *> m_liveButtons;
};
