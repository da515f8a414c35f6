#pragma once

#include <QString>

#include <functional>

class MainInfo;

// How the centers built elsewhere plug into the hub: each registers the
// handler of its menu array, or the opener of a window the hub itself opens,
// before the hub is shown. The hub knows none of their types.
namespace hub {

using MenuHandler = std::function<void(MainInfo &hub, int index)>;
using WindowOpener = std::function<void(MainInfo &hub)>;

// The click handler of a menu array ("Info2", "Info3", "Info4", "Info5").
void registerMenuHandler(const QString &array, MenuHandler handler);
const MenuHandler *menuHandler(const QString &array);

// Work a center does when its tab opens it, before the hub is enabled again
// (the memory cards start again from their first card).
using CenterOpened = std::function<void(MainInfo &hub)>;
void registerCenterOpened(const QString &key, CenterOpened opened);
const CenterOpened *centerOpened(const QString &key);

// Windows opened by the hub's own buttons: "QuestionBankOpenScreen",
// "Show_Many_Review", "Jump", "Jump2". Each hides the hub's Loader itself.
void registerWindowOpener(const QString &window, WindowOpener opener);
const WindowOpener *windowOpener(const QString &window);

} // namespace hub
