/*
 * Creates image buttons for windows either from a plugin's factory or, failing that, as a local
 * push button, and wires their events to std::function handlers. imageButtonFactory searches a
 * plugin folder once, keeps the result in a static table and reports a failed search once.
 * createImageButton asks the factory for a widget and sets its picture and blend properties,
 * otherwise it builds a FallbackImageButton. The connect functions find each event by its signal
 * name on the widget's meta-object, so they serve both kinds, and each connection runs through an
 * EventRelay owned by the context and deleted with the button.
 */
#include "ui/ImageButtonHost.h"

#include "core/ProgramFolder.h"
#include "plugins/interface/ControlEvents.h"
#include "plugins/interface/ControlFactory.h"
#include "ui/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QMouseEvent>
#include <QPixmap>
#include <QPluginLoader>
#include <QPushButton>
#include <QStringList>

namespace {

using controlEvents::buttonCode;
using controlEvents::shiftCode;
using controlEvents::toTwips;

// The identity as a QString, used to match the plugins' metadata keys, to ask the factory for a
// control and to name it in messages.
const QString identity = QString::fromLatin1(imageButtonClassIdentity);

// What the search of one plugin folder found. Kept for the whole run: a
// plugin, once loaded, stays loaded, and a failure is reported only once.
struct PluginSearch {
    // Stays null when the search found no usable plugin; imageButtonFactory then reports the
    // problems and createImageButton falls back.
    ControlFactory *factory = nullptr;
    QStringList problems; // one line per plugin file that could not serve
};

// A function-local static, built on first use and keyed by folder path, so another folder gets its
// own search and its own report.
QHash<QString, PluginSearch> &searches()
{
    static QHash<QString, PluginSearch> known;
    return known;
}

// Reads each library's metadata first and loads only one that lists the
// class identity, as Qt's own plugin loading does.
PluginSearch searchFolder(const QString &folder)
{
    PluginSearch search;
    const QDir dir(folder);
    if (!dir.exists()) {
        search.problems << QStringLiteral("The folder does not exist.");
        return search;
    }
    const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &file : files) {
        // Files whose names are not libraries for this platform are skipped without being read.
        if (!QLibrary::isLibrary(file.fileName()))
            continue;
        QPluginLoader loader(file.absoluteFilePath());
        const QJsonObject metaData = loader.metaData();
        // Empty metadata means the file is no Qt plugin or could not be read, so it counts as a
        // problem.
        if (metaData.isEmpty()) {
            search.problems << file.fileName() + QStringLiteral(": ") + loader.errorString();
            continue;
        }
        // A plugin of another interface, or one that does not list the identity, is passed over
        // without counting as a problem.
        if (metaData.value(QLatin1String("IID")).toString() != QLatin1String(ControlFactory_iid))
            continue;
        const QJsonArray keys =
            metaData.value(QLatin1String("MetaData")).toObject().value(QLatin1String("Keys")).toArray();
        if (!keys.contains(QJsonValue(identity)))
            continue;
        // instance() is what loads the library; the cast gives null when loading failed or the
        // root object is no ControlFactory.
        auto *factory = qobject_cast<ControlFactory *>(loader.instance());
        if (!factory) {
            search.problems << file.fileName() + QStringLiteral(": ") + loader.errorString();
            continue;
        }
        search.factory = factory;
        // The failures of earlier files are dropped, so a folder where one plugin works shows no
        // message.
        search.problems.clear();
        return search;
    }
    // Problems still empty means no file failed, only none offered the identity; an empty folder,
    // for instance, ends here with this one line.
    if (search.problems.isEmpty())
        search.problems << QStringLiteral("No plugin there offers %1.").arg(identity);
    return search;
}

void reportMissingPlugin(const QString &folder, const QStringList &problems)
{
    showMessage(QStringLiteral("The image button plugin (%1) could not be loaded from the folder\n%2\n\n%3\n\n"
                               "Plain buttons are shown instead; the program may be damaged and "
                               "should be installed again.")
                    .arg(identity, QDir::toNativeSeparators(folder), problems.join(QLatin1Char('\n'))),
                QMessageBox::Warning);
}

ControlFactory *imageButtonFactory()
{
    const QString folder = imageButtonPluginFolder();
    // Only a folder's first use searches and reports, so every later button of a failed folder
    // falls back quietly.
    auto found = searches().find(folder);
    if (found == searches().end()) {
        found = searches().insert(folder, searchFolder(folder));
        if (!found->factory)
            reportMissingPlugin(folder, found->problems);
    }
    return found->factory;
}

QPixmap picture(const char *path)
{
    // A null or empty path gives a null pixmap, leaving that state without a picture.
    if (!path || !*path)
        return {};
    return QPixmap(programFolder::file(QString::fromUtf8(path)));
}

} // namespace

// The stand-in when the plugin cannot be loaded: a push button with the
// caption that raises the image button's five events.
class FallbackImageButton final : public QPushButton
{
    Q_OBJECT

public:
    explicit FallbackImageButton(const QString &caption, QWidget *parent)
        : QPushButton(caption, parent)
    {
        // Mouse tracking makes moves with no button held reach mouseMoveEvent, which MouseOver
        // needs.
        setMouseTracking(true);
        connect(this, &QPushButton::clicked, this, &FallbackImageButton::Click);
    }

signals:
    void Click();
    void MouseDown(short &Button, short &Shift, float &x, float &y);
    void MouseUp(short &Button, short &Shift, float &x, float &y);
    void MouseOver(float &x, float &y);
    void MouseOut();

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // The values are locals handed by reference, so a handler's change reaches later handlers
        // of the same emit and is then dropped; MouseDown goes out before the push button's own
        // press handling.
        short button = buttonCode(event->button());
        short shift = shiftCode(event->modifiers());
        float x = toTwips(event->position().x());
        float y = toTwips(event->position().y());
        emit MouseDown(button, shift, x, y);
        QPushButton::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        short button = buttonCode(event->button());
        short shift = shiftCode(event->modifiers());
        float x = toTwips(event->position().x());
        float y = toTwips(event->position().y());
        // Emitted before the base release, which is where clicked and so Click fire, so handlers
        // see MouseUp before Click.
        emit MouseUp(button, shift, x, y);
        QPushButton::mouseReleaseEvent(event);
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        // While a mouse button is held the widget keeps receiving moves outside itself; only moves
        // over it are reported.
        if (rect().contains(event->position().toPoint())) {
            float x = toTwips(event->position().x());
            float y = toTwips(event->position().y());
            emit MouseOver(x, y);
        }
        QPushButton::mouseMoveEvent(event);
    }

    void leaveEvent(QEvent *event) override
    {
        emit MouseOut();
        QPushButton::leaveEvent(event);
    }
};

namespace {

// Carries one event of a button to a std::function; it lives as a child of
// the context and goes with the button.
class EventRelay final : public QObject
{
    Q_OBJECT

public:
    // Each relay fills only the one function that its connected slot calls.
    std::function<void()> plain;
    std::function<void(short &, short &, float &, float &)> mouse;
    std::function<void(float &, float &)> position;

public slots:
    void relayPlain() { plain(); }
    void relayMouse(short &button, short &shift, float &x, float &y) { mouse(button, shift, x, y); }
    void relayPosition(float &x, float &y) { position(x, y); }
};

// signal and slot as SIGNAL()/SLOT() give them ("2Click()", "1relayPlain()").
QMetaObject::Connection connectRelay(QWidget *button, QObject *context, const char *signal,
                                     EventRelay *relay, const char *slot)
{
    // signal + 1 drops the code digit SIGNAL() puts in front ("2Click()" becomes "Click()"); a
    // button without that signal, or a null argument, deletes the relay and yields an invalid
    // connection.
    if (!button || !context
        || button->metaObject()->indexOfSignal(QMetaObject::normalizedSignature(signal + 1)) < 0) {
        delete relay;
        return {};
    }
    // As a child of the context the relay dies with it, and that also ends the connection.
    relay->setParent(context);
    // Direct: the by-reference arguments are the control's own variables.
    const QMetaObject::Connection connection =
        QObject::connect(button, signal, relay, slot, Qt::DirectConnection);
    if (!connection) {
        delete relay;
        return {};
    }
    // The relay goes when the button does too, so relays of destroyed buttons do not pile up under
    // a long-lived context.
    QObject::connect(button, &QObject::destroyed, relay, &QObject::deleteLater);
    return connection;
}

} // namespace

QString imageButtonPluginFolder()
{
    return programFolder::file(QStringLiteral("plugins"));
}

QWidget *createImageButton(QWidget *parent, const ImageButtonPlace &place)
{
    // A null caption becomes an empty string for the text and accessible name.
    const QString caption = QString::fromUtf8(place.caption ? place.caption : "");
    QWidget *button = nullptr;
    // The factory can still return null for the identity, which also leads to the fallback.
    if (ControlFactory *factory = imageButtonFactory())
        button = factory->create(identity, parent);
    if (button) {
        // A plugin button gets its caption only as accessible name; the fallback shows it as text
        // as well.
        button->setProperty("ImgUp", picture(place.up));
        button->setProperty("ImgDown", picture(place.down));
        button->setProperty("ImgOver", picture(place.over));
        button->setProperty("UseAlphaBlend", place.useAlphaBlend);
    } else {
        button = new FallbackImageButton(caption, parent);
    }
    // Name and geometry are applied the same way to either kind.
    twips::place(button, place.place);
    button->setAccessibleName(caption);
    return button;
}

QWidget *createKeyedImageButton(QWidget *parent, const twips::Place &place, const QString &pictureKey,
                                const char *caption)
{
    // For key "next" and state "up" this gives "img/btn/next_up.gif".
    const auto picture = [&pictureKey](const char *state) {
        return QStringLiteral("img/btn/%1_%2.gif").arg(pictureKey, QLatin1String(state)).toUtf8();
    };
    // The byte arrays stay in locals so the char pointers inside the place remain valid for the
    // whole createImageButton call.
    const QByteArray up = picture("up");
    const QByteArray down = picture("down");
    const QByteArray over = picture("over");
    return createImageButton(parent, ImageButtonPlace{place, up.constData(), down.constData(), over.constData(),
                                                      true, caption});
}

bool isPluginImageButton(const QWidget *button)
{
    // Matches the plugin class name through the meta-object; a FallbackImageButton and a null
    // pointer both give false.
    return button && button->inherits("VelImgBoutton");
}

QMetaObject::Connection connectClick(QWidget *button, QObject *context, std::function<void()> handler)
{
    // connectRelay takes over the relay: it parents it or deletes it.
    auto *relay = new EventRelay;
    relay->plain = std::move(handler);
    return connectRelay(button, context, SIGNAL(Click()), relay, SLOT(relayPlain()));
}

QMetaObject::Connection connectMouseDown(QWidget *button, QObject *context,
                                         std::function<void(short &, short &, float &, float &)> handler)
{
    auto *relay = new EventRelay;
    relay->mouse = std::move(handler);
    return connectRelay(button, context, SIGNAL(MouseDown(short &, short &, float &, float &)), relay,
                        SLOT(relayMouse(short &, short &, float &, float &)));
}

QMetaObject::Connection connectMouseUp(QWidget *button, QObject *context,
                                       std::function<void(short &, short &, float &, float &)> handler)
{
    auto *relay = new EventRelay;
    relay->mouse = std::move(handler);
    return connectRelay(button, context, SIGNAL(MouseUp(short &, short &, float &, float &)), relay,
                        SLOT(relayMouse(short &, short &, float &, float &)));
}

QMetaObject::Connection connectMouseOver(QWidget *button, QObject *context,
                                         std::function<void(float &, float &)> handler)
{
    auto *relay = new EventRelay;
    relay->position = std::move(handler);
    return connectRelay(button, context, SIGNAL(MouseOver(float &, float &)), relay,
                        SLOT(relayPosition(float &, float &)));
}

QMetaObject::Connection connectMouseOut(QWidget *button, QObject *context, std::function<void()> handler)
{
    auto *relay = new EventRelay;
    relay->plain = std::move(handler);
    return connectRelay(button, context, SIGNAL(MouseOut()), relay, SLOT(relayPlain()));
}

#include "ImageButtonHost.moc"
