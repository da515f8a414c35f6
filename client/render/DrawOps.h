#pragma once

#include <QString>
#include <QStringList>

#include <variant>
#include <vector>

// What a layout produces: a flat list of drawing steps in twips, painted in
// order by a surface. Nothing here knows about fonts or widgets, so tests can
// compare lists of positions without a screen.
namespace render {

// A word drawn with its top-left corner at (x, y). sizePt is 12 for body text
// and 10 for superscripts and subscripts; the face is always Verdana.
struct TextOp {
    int x = 0;
    int y = 0;
    QString text;
    int sizePt = 12;
    bool bold = false;
    bool operator==(const TextOp &) const = default;
};

// A one-pixel line in the text colour (the underline of a word).
struct LineOp {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    bool operator==(const LineOp &) const = default;
};

// An inline picture from the question picture folder, top-left at (left, top).
// width and height are the picture's own size in twips (15 per pixel).
struct PictureOp {
    int left = 0;
    int top = 0;
    QString file;
    int width = 0;
    int height = 0;
    bool operator==(const PictureOp &) const = default;
};

// The interface pictures a choice's radio can show.
enum class RadioPicture {
    Unselected,       // radio-button.jpg
    Selected,         // radio-button-select.jpg: the selected choice, or the stored answer in review
    CorrectNotChosen, // v_not_select.gif: review, the correct choice the student did not pick
    CorrectChosen,    // v_select.gif: review, the correct choice the student picked
    WrongChosen,      // x_select.gif: review, a wrong choice the student picked (a red cross)
};

// The radio picture box of choice `choice` (1-based). It is a control of the
// window, not a painted mark: the window creates it and routes its clicks.
struct RadioOp {
    int choice = 0;
    RadioPicture picture = RadioPicture::Unselected;
    int left = 0;
    int top = 0;
    int height = 0;
    bool enabled = true;
    bool operator==(const RadioOp &) const = default;
};

using DrawOp = std::variant<TextOp, LineOp, PictureOp, RadioOp>;
using DrawOps = std::vector<DrawOp>;

// The file of a radio picture inside the program folder's img/ ("radio-button.jpg").
QString radioPictureFile(RadioPicture picture);

// One line of text per operation, e.g. `text 300 400 12 plain "Time"`; used
// by the golden files of the tests and handy in a debugger.
QString describe(const DrawOp &op);
QStringList describe(const DrawOps &ops);

} // namespace render
