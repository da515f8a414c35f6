#pragma once

#include "ui/ClickLabel.h"
#include "ui/Twips.h"

#include <QLabel>
#include <QString>

// Creating the controls of a window's table: each is named after its row and
// placed where the row says, in one call.
namespace controls {

template <typename Control>
Control *make(QWidget *parent, const twips::Place &place)
{
    auto *control = new Control(parent);
    twips::place(control, place);
    return control;
}

inline QLabel *label(QWidget *parent, const twips::Place &place, const QString &text)
{
    auto *created = make<QLabel>(parent, place);
    created->setText(text);
    return created;
}

// A label that reacts to clicks and shows the pointing hand over it.
inline ClickLabel *link(QWidget *parent, const twips::Place &place, const QString &text)
{
    auto *created = make<ClickLabel>(parent, place);
    created->setText(text);
    created->setCursor(Qt::PointingHandCursor);
    return created;
}

} // namespace controls
