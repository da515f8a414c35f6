#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The seven centers of the hub: which page each paints, which menu buttons it
// shows and which close button is its own. Plain data and rules, no widgets.
namespace hub {

// University is the question bank.
enum class Center { Info, University, TestCenter, Statistics, MemoryCards, GamesCenter, HelpCenter };

// The centers in tab order, left to right.
QList<Center> centerKeys();

// The center being opened, and the one whose menu is showing; nothing before
// the first center is opened.
std::optional<Center> &RequestedCenter();
std::optional<Center> &CurrentCenter();

struct CenterPage {
    bool browserPage = false;   // the page area is hidden so the browser view is seen
    QString pagePicture;        // relative to the program folder
    QString header;
    QString title;
    QString text;               // Head_Txt
    bool studyGuide = false;    // also shows the study-guide picture and the allowance dial
};

// What Show_Center_Page paints for a center.
CenterPage centerPage(Center center);

// A center's menu: an array of buttons and the elements of it that are shown.
struct Menu {
    QString array;
    QList<int> elements;
};

// Every menu array with all its elements (for creating and hiding them).
QList<Menu> menuArrays();

// The elements a center hides when it is left (the whole array, or for
// Statistics elements 1 and 2), and those it shows when it is opened;
// nothing for Info and HelpCenter, which have no menu.
std::optional<Menu> menuToHide(Center center);
std::optional<Menu> menuToShow(Center center);

// The close buttons in their numbering, 1 Info .. 7 HelpCenter.
QStringList closeButtonNames();
// The number of a center's close button, 1 .. 7.
int closeButtonNumber(Center center);

// The test page address of the browser centers (Info, HelpCenter); empty for
// the others.
QString browserPageItem(Center center);

// An array element's object name: "Info2(0)".
QString elementName(const QString &array, int index);

} // namespace hub
