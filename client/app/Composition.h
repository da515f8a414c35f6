#pragma once

class MainInfo;
class ReviewLaunchers;

// The composition root: the one place that knows every feature. It plugs
// the centers into the hub, supplies the windows one feature opens over
// another's, and joins the test center's page to the review launchers.
// The program calls it once before the first window shows; tests that need
// the program's own wiring call the same functions.
namespace composition {

// The centers and windows the hub opens, each plugged in where the hub
// offers it a place.
void plugIntoHub();

// The openers of the windows one feature opens over another's; ends the
// program if one is missing.
void supplyWindows();

// The hub's review launchers, joined to its test center's page.
ReviewLaunchers &reviewLaunchers(MainInfo &hub);

} // namespace composition
