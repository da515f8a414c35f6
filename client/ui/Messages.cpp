/*
 * Routes every message box through showMessage, which fills in the default title and hands the
 * message to an installed answerer when there is one, or else shows a real modal box in the
 * program's colours. setMessageAnswerer swaps that answerer, held in one function-local static,
 * and returns the previous one.
 */
#include "ui/Messages.h"

#include "core/Product.h"
#include "ui/Palette.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>

namespace {

MessageAnswerer &installedAnswerer()
{
    static MessageAnswerer answerer;
    return answerer;
}

QMessageBox::StandardButton askForReal(const ShownMessage &message)
{
    // The active window, when there is one, is the parent, so the box sits over the window that
    // asked.
    QMessageBox box(message.icon, message.title, message.text, message.buttons,
                    QApplication::activeWindow());
    // In the program's colours rather than the style's grey: white, with
    // the default button in the brand colour as the windows' own are.
    box.setStyleSheet(palette::styleSheet(QStringLiteral(
        "QMessageBox { background: white; border: 1px solid @edge; }"
        "QMessageBox QLabel { color: @ink; }"
        "QMessageBox QPushButton { min-width: 64px; padding: 3px 12px; color: @ink; background: @panel;"
        " border: 1px solid @edge; border-radius: 3px; }"
        "QMessageBox QPushButton:default { color: white; background: @brand; border-color: @brand; }"
        "QMessageBox QPushButton:focus { border: 2px solid @accent; }")));
    // box.button gives null for a button not among message.buttons, so texts for absent buttons
    // are ignored.
    for (const auto &[button, text] : message.buttonTexts) {
        if (QAbstractButton *shown = box.button(button)) {
            // The stock icon belongs to the stock word ("Later" is no Cancel).
            shown->setText(text);
            shown->setIcon(QIcon());
        }
    }
    // exec returns the StandardButton value of the button pressed.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

QMessageBox::StandardButton showMessage(const QString &text, QMessageBox::Icon icon,
                                        QMessageBox::StandardButtons buttons, const QString &title,
                                        const ButtonTexts &buttonTexts)
{
    const ShownMessage message{text, icon, buttons, title.isEmpty() ? product::applicationTitle() : title,
                               buttonTexts};
    // An empty std::function tests false, so without an answerer the real box is shown.
    if (installedAnswerer())
        return installedAnswerer()(message);
    return askForReal(message);
}

MessageAnswerer setMessageAnswerer(MessageAnswerer answerer)
{
    // Moving out first lets the caller get the old answerer back and reinstall it later.
    MessageAnswerer previous = std::move(installedAnswerer());
    installedAnswerer() = std::move(answerer);
    return previous;
}
