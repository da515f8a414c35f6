#include "ui/Accessibility.h"

#include <QAccessible>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace accessibility {

namespace {

QRect placeIn(const QWidget *window, const QWidget *control)
{
    return QRect(control->mapTo(window, QPoint(0, 0)), control->size());
}

// A spin box's or a web view's inner widget takes the focus on behalf of
// its owner: the owner is the stop, and the one a screen reader names.
QWidget *focusOwner(QWidget *control, const QWidget *window)
{
    for (QWidget *up = control->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (up->focusProxy() == control)
            return up;
    }
    return control;
}

QString labelText(const QLabel *label)
{
    QString text = label->text();
    if (label->textFormat() != Qt::PlainText && Qt::mightBeRichText(text)) {
        QTextDocument doc;
        doc.setHtml(text);
        text = doc.toPlainText();
    }
    return text.remove(QLatin1Char('&')).simplified();
}

// The visible label that sits just left of control on its row, or just
// above it in its column: what a reader of the window takes as its caption.
QString neighbouringLabel(const QWidget *window, const QWidget *control)
{
    const QRect place = placeIn(window, control);
    const QLabel *best = nullptr;
    int bestDistance = 0;
    constexpr int reach = 200; // pixels: farther than this, a label belongs to something else
    const QList<QLabel *> labels = window->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (label->isHidden() || label->text().trimmed().isEmpty() || label->window() != window)
            continue;
        const QRect at = placeIn(window, label);
        int distance = -1;
        const bool sameRow = at.top() < place.bottom() && at.bottom() > place.top();
        const bool sameColumn = at.left() < place.right() && at.right() > place.left();
        if (sameRow && at.right() <= place.left())
            distance = place.left() - at.right();
        else if (sameColumn && at.bottom() <= place.top())
            distance = place.top() - at.bottom();
        if (distance < 0 || distance > reach)
            continue;
        if (!best || distance < bestDistance) {
            best = label;
            bestDistance = distance;
        }
    }
    return best ? labelText(best) : QString();
}

QString placeholder(const QWidget *control)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(control))
        return line->placeholderText();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(control))
        return plain->placeholderText();
    if (const auto *rich = qobject_cast<const QTextEdit *>(control))
        return rich->placeholderText();
    return {};
}

bool isField(const QWidget *control)
{
    return qobject_cast<const QLineEdit *>(control) || qobject_cast<const QPlainTextEdit *>(control)
           || qobject_cast<const QTextEdit *>(control) || qobject_cast<const QAbstractSpinBox *>(control)
           || qobject_cast<const QComboBox *>(control);
}

class WindowWatcher final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Return and Enter press a focused push button as Space does. Qt
        // does so only for the buttons of a dialog; a button of a plain
        // window (the sign-in's Go) would ignore them.
        if (event->type() == QEvent::KeyPress) {
            auto *button = qobject_cast<QPushButton *>(watched);
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (button && !button->autoDefault() && button->hasFocus() && button->isEnabled()
                && (key == Qt::Key_Return || key == Qt::Key_Enter)
                && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
                button->click();
                return true;
            }
        }
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->isWindow())
                prepareWindow(widget);
        }
        // A widget first shown in a window already shown (the inner widget a
        // web view makes as it shows, and hands its focus to) starts at the
        // end of the window's tab chain: the window is ordered again.
        if (event->type() == QEvent::Polish && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (!widget->isWindow() && widget->window()->isVisible())
                prepareAgain(widget->window());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Once per window and turn of the event loop, however many widgets join.
    void prepareAgain(QWidget *window)
    {
        if (m_pending.contains(window))
            return;
        m_pending << window;
        QTimer::singleShot(0, this, [this] {
            const QList<QPointer<QWidget>> pending = std::exchange(m_pending, {});
            for (const QPointer<QWidget> &window : pending) {
                if (window && window->isVisible())
                    prepareWindow(window);
            }
        });
    }

    QList<QPointer<QWidget>> m_pending;
};

} // namespace

QList<QWidget *> tabStops(const QWidget *window)
{
    QList<QWidget *> stops;
    const QList<QWidget *> all = window->findChildren<QWidget *>();
    for (QWidget *control : all) {
        // A widget with a focus proxy never holds the focus itself.
        if (control->window() != window || !(control->focusPolicy() & Qt::TabFocus) || control->focusProxy())
            continue;
        QWidget *owner = focusOwner(control, window);
        if (!stops.contains(owner))
            stops << owner;
    }
    return stops;
}

QString spokenName(QWidget *control)
{
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(control);
    return spoken ? spoken->text(QAccessible::Name).trimmed() : QString();
}

void nameControls(QWidget *window)
{
    for (QWidget *control : tabStops(window)) {
        if (!spokenName(control).isEmpty())
            continue;
        QString name = control->toolTip().trimmed();
        if (name.isEmpty())
            name = placeholder(control).trimmed();
        // Only a field takes its caption from a label beside it; a picture
        // or a button next to some text is not named by that text.
        if (name.isEmpty() && isField(control))
            name = neighbouringLabel(window, control);
        if (!name.isEmpty())
            control->setAccessibleName(name);
    }
}

void orderTabs(QWidget *window)
{
    struct Stop {
        QWidget *control;
        QRect place;
    };
    QList<Stop> stops;
    for (QWidget *control : tabStops(window))
        stops.append({control, placeIn(window, control)});
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Stop &a, const Stop &b) { return a.place.top() < b.place.top(); });
    // Rows: a stop joins the row while its middle lies above the bottom of
    // the row's first stop; each row then reads left to right. A tall stop
    // beside several rows (a Go button beside the name and the password)
    // reads after the rows it stands beside, not in the first of them.
    auto rowStart = stops.begin();
    while (rowStart != stops.end()) {
        const int rowBottom = rowStart->place.top() + rowStart->place.height();
        auto rowEnd = std::find_if(rowStart, stops.end(), [rowBottom](const Stop &stop) {
            return stop.place.top() + stop.place.height() / 2 >= rowBottom;
        });
        if (rowEnd == rowStart)
            ++rowEnd; // a stop without height is a row of its own
        std::stable_sort(rowStart, rowEnd,
                         [](const Stop &a, const Stop &b) { return a.place.left() < b.place.left(); });
        rowStart = rowEnd;
    }
    // The chain links the widgets that really hold the focus: a stop that
    // hands it to an inner widget (a web view's) would otherwise be placed
    // while Tab still finds the inner widget wherever it was made.
    const auto holder = [](QWidget *control) {
        while (control->focusProxy())
            control = control->focusProxy();
        return control;
    };
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(holder(stops[i - 1].control), holder(stops[i].control));

}

void prepareWindow(QWidget *window)
{
    nameControls(window);
    orderTabs(window);
}

void prepareEveryWindow()
{
    static WindowWatcher *watcher = nullptr;
    if (watcher || !qApp)
        return;
    watcher = new WindowWatcher(qApp);
    qApp->installEventFilter(watcher);
}

QList<QWidget *> unnamedControls(const QWidget *window)
{
    QList<QWidget *> unnamed;
    for (QWidget *control : tabStops(window)) {
        if (spokenName(control).isEmpty())
            unnamed << control;
    }
    return unnamed;
}

} // namespace accessibility
