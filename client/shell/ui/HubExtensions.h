#pragma once

#include "shell/core/HubCenters.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class MainInfo;

// How the centers built elsewhere plug into the hub: each registers the
// handler of its menu array, or the opener of a window the hub itself opens,
// before the hub is shown. The hub knows none of their types. The plug-in
// points are typed, so a mistyped one does not compile.
namespace hub {

// The menu arrays whose clicks a center outside the hub answers: the test
// center, the statistics center, the memory cards and the games.
enum class MenuArray { Info2, Info3, Info4, Info5 };

// The array of that object name ("Info2"), or nothing for an array the hub
// answers itself ("Info7") or that does not exist.
std::optional<MenuArray> pluggableMenu(const QString &arrayName);

// Windows opened by the hub's own buttons. Each opener hides the hub's Loader itself.
enum class HubWindow { QuestionBankOpenScreen, Show_Many_Review, Jump, Jump2 };

// The hub's controls that the centers built elsewhere hide or look at: the
// page text, the buy banner and the browser view.
enum class HubControl { Head_Txt, Buy_Banner, WebBrowser1 };

using MenuHandler = std::function<void(MainInfo &hub, int index)>;
using WindowOpener = std::function<void(MainInfo &hub)>;
// Work a center does when its tab opens it, before the hub is enabled again
// (the memory cards start again from their first card).
using CenterOpened = std::function<void(MainInfo &hub)>;

// Work a subsystem starts once the hub has loaded (the review-start timer).
using HubLoaded = std::function<void(MainInfo &hub)>;

// Registering an empty handler or opener takes the earlier one away.
void registerMenuHandler(MenuArray array, MenuHandler handler);
const MenuHandler *menuHandler(MenuArray array);

void registerWindowOpener(HubWindow window, WindowOpener opener);
const WindowOpener *windowOpener(HubWindow window);

void registerHubLoaded(HubLoaded loaded);
const HubLoaded *hubLoaded();

// The finished tests of a kind ("0", "3", "4", "10") as the test center
// lists them; the statistics center shows the same list.
using DoneTests = std::function<QStringList(MainInfo &hub, const QString &kind)>;
void registerDoneTests(DoneTests doneTests);
const DoneTests *doneTests();

void registerCenterOpened(Center center, CenterOpened opened);
const CenterOpened *centerOpened(Center center);

} // namespace hub
