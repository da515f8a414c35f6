#include "ui/ScreenReaderNotice.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QtGlobal>

namespace {

// Seen by assistive technology as an alert named by its notice.
class NoticeAccessible final : public QAccessibleWidget
{
public:
    explicit NoticeAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::AlertMessage)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return static_cast<ScreenReaderNotice *>(widget())->lastNotice();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *noticeFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("ScreenReaderNotice") && object && object->isWidgetType())
        return new NoticeAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

ScreenReaderNotice::ScreenReaderNotice(QWidget *parent)
    : QWidget(parent)
{
    static const bool factoryInstalled = (QAccessible::installFactory(noticeFactory), true);
    Q_UNUSED(factoryInstalled);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Present (a hidden widget leaves the accessible tree) but nowhere on screen.
    setGeometry(-100, -100, 1, 1);
}

void ScreenReaderNotice::announce(const QString &text)
{
    m_text = text;
    setAccessibleName(text);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(this, text);
    announcement.setPoliteness(QAccessible::AnnouncementPoliteness::Assertive);
    QAccessible::updateAccessibility(&announcement);
#else
    // The same notice twice (the five-minute mark of the next section) must
    // be heard twice: showing the alert again is news even when its name is not.
    hide();
    show();
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
#endif
}
