/*
 * Keeps the hub's plug-in points as function-local statics: maps from menu array, hub window and
 * center to their callbacks, plus single slots for the hub-loaded and done-tests hooks. Register
 * calls overwrite by key. Lookups return a pointer to the stored callback, or null when nothing
 * callable is stored, so callers test the pointer and then call through it.
 */
#include "shell/ui/HubExtensions.h"

#include <QHash>

#include <map>

namespace hub {

namespace {

std::map<MenuArray, MenuHandler> &menuHandlers()
{
    // Built on first use, so registrations made during other files' static initialisation find the
    // map ready whatever the order of initialisation.
    static std::map<MenuArray, MenuHandler> handlers;
    return handlers;
}

std::map<HubWindow, WindowOpener> &windowOpeners()
{
    static std::map<HubWindow, WindowOpener> openers;
    return openers;
}

std::map<Center, CenterOpened> &centerOpenedHooks()
{
    static std::map<Center, CenterOpened> hooks;
    return hooks;
}

HubLoaded &hubLoadedHook()
{
    static HubLoaded hook;
    return hook;
}

DoneTests &doneTestsHook()
{
    static DoneTests hook;
    return hook;
}

template <typename Map>
const typename Map::mapped_type *find(const Map &map, typename Map::key_type key)
{
    const auto it = map.find(key);
    // An entry holding an empty std::function counts as absent, which is how registering an empty
    // handler takes the earlier one away. The pointer refers to the stored element, so a later
    // registration for that key changes what it calls.
    return it == map.end() || !it->second ? nullptr : &it->second;
}

} // namespace

std::optional<MenuArray> pluggableMenu(const QString &arrayName)
{
    static const QHash<QString, MenuArray> arrays{{QStringLiteral("Info2"), MenuArray::Info2},
                                                   {QStringLiteral("Info3"), MenuArray::Info3},
                                                   {QStringLiteral("Info4"), MenuArray::Info4},
                                                   {QStringLiteral("Info5"), MenuArray::Info5}};
    const auto it = arrays.constFind(arrayName);
    // Lookup is by exact, case-sensitive object name; "info2" gives nothing.
    return it == arrays.constEnd() ? std::nullopt : std::optional<MenuArray>(*it);
}

void registerMenuHandler(MenuArray array, MenuHandler handler)
{
    menuHandlers()[array] = std::move(handler);
}

const MenuHandler *menuHandler(MenuArray array)
{
    return find(menuHandlers(), array);
}

void registerWindowOpener(HubWindow window, WindowOpener opener)
{
    windowOpeners()[window] = std::move(opener);
}

const WindowOpener *windowOpener(HubWindow window)
{
    return find(windowOpeners(), window);
}

void registerHubLoaded(HubLoaded loaded)
{
    hubLoadedHook() = std::move(loaded);
}

const HubLoaded *hubLoaded()
{
    // Same empty-means-absent rule as find, for the single-slot hooks.
    return hubLoadedHook() ? &hubLoadedHook() : nullptr;
}

void registerDoneTests(DoneTests doneTests)
{
    doneTestsHook() = std::move(doneTests);
}

const DoneTests *doneTests()
{
    return doneTestsHook() ? &doneTestsHook() : nullptr;
}

void registerCenterOpened(Center center, CenterOpened opened)
{
    centerOpenedHooks()[center] = std::move(opened);
}

const CenterOpened *centerOpened(Center center)
{
    return find(centerOpenedHooks(), center);
}

} // namespace hub
