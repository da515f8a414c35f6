#pragma once

#include <QList>
#include <QString>

class QWidget;

// Screen readers and the keyboard in every window, from one place: the
// program calls prepareEveryWindow() once, and each window, when it is
// shown, gets accessible names for its controls and a tab order that reads
// like the window (rows from the top, left to right within a row).
namespace accessibility {

// The controls of window that Tab can reach, in no particular order: every
// descendant in the window (not in a window of its own) that takes focus by
// Tab, shown or not, except the inner part a control hands its focus to.
QList<QWidget *> tabStops(const QWidget *window);

// What a screen reader calls control: the name its accessible interface gives.
QString spokenName(QWidget *control);

// Names the tab stops that a screen reader would meet without a name, from
// what the eye reads for them: the tooltip, then the placeholder text, then,
// for a field (a text, number or drop-down box), the label placed just left
// of it or just above it.
void nameControls(QWidget *window);

// Chains the tab stops of window in reading order: a control starts a new
// row when it begins below the top row control's bottom edge.
void orderTabs(QWidget *window);

// Both of the above, for a window about to be seen.
void prepareWindow(QWidget *window);

// Prepares each window of the program as it is shown, and lets Return and
// Enter press a focused push button as Space does.
void prepareEveryWindow();

// The tab stops a screen reader would still meet without a name.
QList<QWidget *> unnamedControls(const QWidget *window);

} // namespace accessibility
