#pragma once

#include "render/ChoiceLayout.h"
#include "render/DrawOps.h"

#include <QObject>

#include <functional>
#include <vector>

class ClickLabel;
class QWidget;

// The radio pictures of the drawn choices: one picture box per radio
// operation of a choice layout, on the surface the choices are drawn on, so
// they scroll with it. Named as a control array ("Redio(1)", "Redio2(3)");
// disabled in review.
class ChoiceRadios final : public QObject
{
    Q_OBJECT
public:
    using Clicked = std::function<void(int choice)>;

    // The folder holding the radio pictures (the program's img/).
    explicit ChoiceRadios(const QString &pictureFolder, QObject *parent = nullptr);

    // Replaces the radios by those of the layout.
    void create(const render::ChoiceLayout &choices, QWidget *surface, const QString &arrayName, Clicked clicked);
    void remove();
    // The pictures to show, choice 1 first.
    void showPictures(const std::vector<render::RadioPicture> &pictures);

private:
    QPixmap picture(render::RadioPicture picture) const;

    QString m_folder;
    std::vector<ClickLabel *> m_radios;
};
