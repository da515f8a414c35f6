#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The seven centers of the hub: which page each paints, which menu buttons it
// shows and which close button is its own. Plain data and rules, no widgets.
namespace hub {

inline const QString Info = QStringLiteral("Info");
inline const QString University = QStringLiteral("University");
inline const QString TestCenter = QStringLiteral("TestCenter");
inline const QString Statistics = QStringLiteral("Statistics");
inline const QString MemoryCards = QStringLiteral("MemoryCards");
inline const QString GamesCenter = QStringLiteral("GamesCenter");
inline const QString HelpCenter = QStringLiteral("HelpCenter");

// The center keys in tab order, left to right.
QStringList centerKeys();

// The center being opened, and the one whose menu is showing.
QString &RequestedCenter();
QString &CurrentCenter();

struct CenterPage {
    bool browserPage = false;   // the page area is hidden so the browser view is seen
    QString pagePicture;        // relative to the program folder
    QString header;
    QString title;
    QString text;               // Head_Txt
    bool studyGuide = false;    // also shows the study-guide picture and the allowance dial
};

// What Show_Center_Page paints for a key; nothing beyond the reset for other keys.
std::optional<CenterPage> centerPage(const QString &key);

// A center's menu: an array of buttons and the elements of it that are shown.
struct Menu {
    QString array;
    QList<int> elements;
};

// Every menu array with all its elements (for creating and hiding them).
QList<Menu> menuArrays();

// The elements a center hides when it is left (the whole array, or for
// "Statistics" elements 1 and 2), and those it shows when it is opened.
std::optional<Menu> menuToHide(const QString &key);
std::optional<Menu> menuToShow(const QString &key);

// The close buttons in their numbering, 1 "Info" .. 7 "HelpCenter".
QStringList closeButtonNames();
// The number of a center's close button, or 0 for a key that is none of the seven.
int closeButtonNumber(const QString &key);

// The test page address of the browser centers ("Info", "HelpCenter").
QString browserPageItem(const QString &key);

// An array element's object name: "Info2(0)".
QString elementName(const QString &array, int index);

} // namespace hub
