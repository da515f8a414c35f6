#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QString>
#include <QStringList>

// How a control is activated without the mouse: which key press activates it
// from the keyboard, and the press action a screen reader offers. orax's
// click labels and the image button plugin both follow these rules; the
// plugin may include nothing of orax but these contract headers, so the rules
// live here, in Qt terms only.
namespace keyActivation {

// Space, Return or the keypad's Enter, pressed on its own (the keypad flag
// aside) and not repeated by a key held down.
inline bool activates(const QKeyEvent &event)
{
    const int key = event.key();
    return (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && !event.isAutoRepeat()
           && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// A control's key press: an activating key is accepted, so it goes no
// further (to a dialog's default button, say), and then calls `activate`.
// Returns whether it did; the control hands any other key to its base class.
template <typename Activate>
bool handle(QKeyEvent &event, Activate &&activate)
{
    if (!activates(event))
        return false;
    event.accept();
    activate();
    return true;
}

// The accessible side of such a control: its press action activates it as
// the keys do. A control's interface says what activating does in press().
class PressableAccessible : public QAccessibleWidget
{
public:
    using QAccessibleWidget::QAccessibleWidget;

    QStringList actionNames() const override
    {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction())
            press();
        else
            QAccessibleWidget::doAction(actionName);
    }

protected:
    virtual void press() = 0;
};

// A factory for QAccessible::installFactory: `Accessible` for each widget of
// the class named by Accessible::widgetClass.
template <typename Accessible>
QAccessibleInterface *accessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String(Accessible::widgetClass) && object && object->isWidgetType())
        return new Accessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace keyActivation
