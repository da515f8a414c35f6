/*
 * Makes a QLabel clickable: it emits Click on a left-button release inside it, on a key
 * activation, or on an accessibility press. It takes focus only by Tab and draws a dotted
 * rectangle while focused. The first ClickLabel built installs the accessibility factory for all
 * of them. showPicture puts a file's picture into a label, or shows fallback text.
 */
#include "ui/ClickLabel.h"

#include "plugins/interface/KeyActivation.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTextDocumentFragment>

namespace {

class ClickLabelAccessible final : public keyActivation::PressableAccessible
{
public:
    static constexpr char widgetClass[] = "ClickLabel";

    explicit ClickLabelAccessible(QWidget *widget)
        : PressableAccessible(widget, QAccessible::Link)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        // With no explicit accessible name, the name is the shown text with HTML removed and
        // whitespace collapsed, so "<u>Go</u>  on" reads "Go on".
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            const QString shown = static_cast<const QLabel *>(widget())->text();
            return QTextDocumentFragment::fromHtml(shown).toPlainText().simplified();
        }
        return QAccessibleWidget::text(kind);
    }

protected:
    void press() override { emit static_cast<ClickLabel *>(widget())->Click(); }
};

void prepare(ClickLabel *label)
{
    // The comma expression makes the static's one-time initialization install the factory exactly
    // once.
    static const bool factoryInstalled =
        (QAccessible::installFactory(keyActivation::accessibleFactory<ClickLabelAccessible>), true);
    Q_UNUSED(factoryInstalled);
    // By Tab only: a click with the mouse leaves the keyboard where it was.
    label->setFocusPolicy(Qt::TabFocus);
}

} // namespace

ClickLabel::ClickLabel(QWidget *parent)
    : QLabel(parent)
{
    prepare(this);
}

ClickLabel::ClickLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    prepare(this);
}

void ClickLabel::keyPressEvent(QKeyEvent *event)
{
    // Keys that the activation helper does not take go on to the normal label handling.
    if (!keyActivation::handle(*event, [this] { emit Click(); }))
        QLabel::keyPressEvent(event);
}

void ClickLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        // The rectangle is shrunk by one pixel so its right and bottom edges fall inside the
        // widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // The position is checked, so a press that is dragged off the label before release emits
    // nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

void showPicture(QLabel *label, const QString &file, const QString &fallbackText)
{
    const QPixmap picture(file);
    // A missing or unreadable file gives a null pixmap, and the label then shows the fallback text
    // instead.
    if (picture.isNull()) {
        label->setText(fallbackText);
        return;
    }
    label->setPixmap(picture);
    // The picture is stretched to the label's size.
    label->setScaledContents(true);
}
