#pragma once

#include "pictures/picture_recipe.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

// One picture of a sheet: where it goes, relative to the program folder, and how it looks.
struct SheetPicture {
    QString file;
    PictureRecipe recipe;
};

// The pictures of one image button: rest, hover and pressed, plus an optional
// greyed picture for a button that is shown but cannot be pressed.
struct ButtonPictures {
    QString key;
    QString use; // which controls show these pictures, for people reading the sheet
    QString caption;
    QSize size;
    QString up;
    QString over;
    QString down;
    QString disabled; // empty when the button has none
};

// Every interface picture the client uses, buttons expanded into their state pictures.
struct PictureSheet {
    std::vector<SheetPicture> pictures;
    std::vector<ButtonPictures> buttons;
};

struct SheetResult {
    std::optional<PictureSheet> sheet;
    QString error;
};

// Reads a picture sheet (format in assets/README.md). Captions are measured with
// the real font, so this needs a QGuiApplication; the offscreen platform is enough.
// On failure the error names the picture or button and the problem.
SheetResult parsePictureSheet(const QByteArray &json);

// The largest picture an image button shows whole: its three state surfaces are
// 307 x 294, 291 x 270 and 299 x 262 pixels, and each clips what lies beyond.
inline constexpr QSize largestButtonPicture{291, 262};

// Contrast ratio of two colours as defined for readable text (1 to 21).
double contrastRatio(const QColor &first, const QColor &second);
