#pragma once

#include "ui/Twips.h"

#include <QMetaObject>
#include <QString>

#include <functional>

class QObject;
class QWidget;

// Hosting velctl's image button in orax windows, without any velctl
// header: the plugin is found in the program folder's plugins/ by the class
// identity in its metadata, the button is created through its factory, its
// stored properties are set as Qt properties and its events are connected here.
//
// Typical use, from a window's control table:
//
//     static const ImageButtonPlace nextButton{
//         {"VelImgBoutton13", 9240, 7560, 1725, 450},
//         "img/next_up.gif", "img/next_down.gif", "img/next_over.gif", true, "Next"};
//     QWidget *next = createImageButton(this, nextButton);
//     connectClick(next, this, [this] { Next_Click(); });
//
// A control array ("Info2(0)".."Info2(2)") is one row and one connectClick per
// element, the lambda passing the element's index. At run time a window may
// change the properties itself: button->setProperty("ImgUp", QPixmap(...)),
// "ImgDown", "ImgOver" (QPixmap) and "UseAlphaBlend" (bool); it shows, hides
// and moves the button as any QWidget.

inline constexpr char imageButtonClassIdentity[] = "VelBouttonCtl.VelImgBoutton";

// One image button row of a window's control table.
struct ImageButtonPlace {
    twips::Place place;        // objectName ("VelImgBoutton13") and twips geometry
    const char *up = nullptr;  // pictures: paths inside the program folder ("img/next_up.gif"),
    const char *down = nullptr; // an absolute path as it is; null or "" for none. A picture
    const char *over = nullptr; // that cannot be read leaves that state empty (the surface's grey).
    bool useAlphaBlend = false;
    const char *caption = nullptr; // the accessible name ("Next", "Quit Test")
};

// Creates the image button described by place as a child of parent, named,
// placed, with its pictures, blend flag and accessible name; never null.
//
// The first use for a program folder searches programFolder::path() + "/plugins"
// and keeps the factory found. When no plugin there offers the class identity
// (missing, unreadable or broken), one message box per folder names the folder
// searched and each plugin's error, and every button of that folder becomes a
// plain push button with the same name, geometry and caption (as text and
// accessible name). It raises the same five events (Click on a left click,
// MouseOver on moves over it, MouseOut when the pointer leaves), so the window
// still works.
QWidget *createImageButton(QWidget *parent, const ImageButtonPlace &place);

// The image button of the interface picture set named key: the pictures
// img/btn/<key>_up.gif, _down.gif and _over.gif, with the cross-fade.
QWidget *createKeyedImageButton(QWidget *parent, const twips::Place &place, const QString &pictureKey,
                                const char *caption);

// Whether button is a real image button from the plugin rather than the fallback.
bool isPluginImageButton(const QWidget *button);

// The folder searched for the plugin: the program folder's plugins/.
QString imageButtonPluginFolder();

// Event connections by the signals' names, for a button from createImageButton.
// The handler runs while context lives (and the button does), on the event's
// own call: the arguments are the control's by-reference values, so a handler
// may change them and later handlers of the same event see the change.
// An invalid connection means the button has no such event.
QMetaObject::Connection connectClick(QWidget *button, QObject *context,
                                     std::function<void()> handler);
QMetaObject::Connection connectMouseDown(QWidget *button, QObject *context,
                                         std::function<void(short &button, short &shift, float &x, float &y)> handler);
QMetaObject::Connection connectMouseUp(QWidget *button, QObject *context,
                                       std::function<void(short &button, short &shift, float &x, float &y)> handler);
QMetaObject::Connection connectMouseOver(QWidget *button, QObject *context,
                                         std::function<void(float &x, float &y)> handler);
QMetaObject::Connection connectMouseOut(QWidget *button, QObject *context,
                                        std::function<void()> handler);
