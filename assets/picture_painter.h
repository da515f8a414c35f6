#pragma once

#include "picture_recipe.h"

#include <QImage>

// Paints a recipe onto a fresh image of the recipe's size. Needs a QGuiApplication
// for fonts; the offscreen platform is enough.
QImage paintRecipe(const PictureRecipe &recipe);
