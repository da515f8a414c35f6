#pragma once

#include "pictures/picture_recipe.h"

#include <QImage>
#include <QList>

// Paints a recipe onto a fresh image of the recipe's size. Needs a QGuiApplication
// for fonts; the offscreen platform is enough.
QImage paintRecipe(const PictureRecipe &recipe);

// Every frame of an animated recipe, or the one still picture of any other.
QList<QImage> paintFrames(const PictureRecipe &recipe);
