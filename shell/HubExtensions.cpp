/*
 * Keeps three registries keyed by string: menu handlers, window openers and center-opened hooks.
 * Each is a function-local static QHash made on its first use. A register call inserts its
 * function and replaces any earlier one under the same key. A lookup returns a pointer into the
 * hash, or nullptr when the key is absent.
 */
#include "HubExtensions.h"

#include <QHash>

namespace hub {

namespace {

// A function-local static is built on first call, whatever order other files' statics are
// initialised in.
QHash<QString, MenuHandler> &menuHandlers()
{
    static QHash<QString, MenuHandler> handlers;
    return handlers;
}

QHash<QString, WindowOpener> &windowOpeners()
{
    static QHash<QString, WindowOpener> openers;
    return openers;
}

QHash<QString, CenterOpened> &centerOpenedHooks()
{
    static QHash<QString, CenterOpened> hooks;
    return hooks;
}

} // namespace

void registerCenterOpened(const QString &key, CenterOpened opened)
{
    centerOpenedHooks().insert(key, std::move(opened));
}

const CenterOpened *centerOpened(const QString &key)
{
    const auto it = centerOpenedHooks().constFind(key);
    // A later register call for any key may reallocate the hash, so the pointer is for use
    // straight away, not for keeping.
    return it == centerOpenedHooks().constEnd() ? nullptr : &it.value();
}

void registerMenuHandler(const QString &array, MenuHandler handler)
{
    menuHandlers().insert(array, std::move(handler));
}

const MenuHandler *menuHandler(const QString &array)
{
    const auto it = menuHandlers().constFind(array);
    return it == menuHandlers().constEnd() ? nullptr : &it.value();
}

void registerWindowOpener(const QString &window, WindowOpener opener)
{
    windowOpeners().insert(window, std::move(opener));
}

const WindowOpener *windowOpener(const QString &window)
{
    const auto it = windowOpeners().constFind(window);
    return it == windowOpeners().constEnd() ? nullptr : &it.value();
}

} // namespace hub
