#pragma once

#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QString>

#include <functional>

// Words of the program's own on standard buttons ("Resume" on Open).
using ButtonTexts = QList<QPair<QMessageBox::StandardButton, QString>>;

// What one message box asked.
struct ShownMessage {
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QString title;
    ButtonTexts buttonTexts;
};

using MessageAnswerer = std::function<QMessageBox::StandardButton(const ShownMessage &)>;

// Every message box of the program goes through here. Modal; returns the
// button pressed. Without a title of its own the box carries the application title.
QMessageBox::StandardButton showMessage(const QString &text,
                                        QMessageBox::Icon icon = QMessageBox::NoIcon,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        const QString &title = {}, const ButtonTexts &buttonTexts = {});

// Replaces the real boxes (tests script the answers); an empty answerer
// restores them. Returns the answerer that was installed before.
MessageAnswerer setMessageAnswerer(MessageAnswerer answerer);
