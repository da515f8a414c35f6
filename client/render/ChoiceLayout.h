#pragma once

#include "render/DrawOps.h"
#include "render/Markup.h"
#include "render/PictureSizes.h"
#include "render/TextLayout.h"

#include <QString>
#include <QStringList>

#include <array>

// The answer choices under a question: a radio picture per choice and its
// text laid out with the question-text width rules, plus the vertical band
// of each choice that the window's hit tests use.
namespace render {

class TextMeasure;

constexpr int maxChoices = 5;

// The fields of the question record the choice drawing reads, as the service
// sent them (texts; the numbers are read here).
struct ChoiceFields {
    std::array<QString, maxChoices> ChoiceText; // ChoiceText1 ... ChoiceText5
    QString ChoiceCount;
    QString CorrectChoice;
    QString Answer; // the stored answer, read in review only
};

struct ChoiceLayout final {
    DrawOps ops;
    // Band of choice i at index i - 1; choices not drawn keep 0.
    std::array<int, maxChoices> ChoiceTop{};
    std::array<int, maxChoices> ChoiceBottom{};
    int drawnChoices = 0;
    // Height the surface gets, and the settings of its scrolling container
    // (the passage-set column always takes Max 32000).
    int surfaceHeight = 0;
    ScrollSettings scroll;
    // Draw_Choices leaves the surface's bold attribute as it found it.
    bool boldAfter = false;
    // The five choice texts after the drawing's rewrites, to store back.
    std::array<QString, maxChoices> rewrittenText;
    QStringList problems;

    // The first choice whose band holds y, counting from 1; 0 when none.
    int choiceAt(int y) const;
    // The words drawn for choice `choice` (from 1), in drawing order and
    // joined by spaces: what a screen reader says for its radio.
    QString spokenText(int choice) const;
};

// Where the drawing starts and what it marks.
struct ChoiceSetting {
    // Review: radios disabled, stored and correct answers marked.
    bool review = false;
    // The surface's bold attribute left by the question drawing.
    bool surfaceBold = false;
    // Width of radio-button.jpg in twips: a radio's right edge stands at a fixed x.
    int radioWidth = 0;
    // How wide the surface draws a word; none for the width model alone.
    const TextMeasure *measure = nullptr;
};

// `Draw_Choices` on `test_area`, below `TextBottom`: choice texts may carry
// paragraphs, superscripts, subscripts and pictures.
ChoiceLayout Draw_Choices(const ChoiceFields &fields, int textBottom, const ChoiceSetting &setting,
                          const PictureSizes &pictures, int width = surfaceWidth::testArea);

// `Draw_Set_Choices` on `Picture2` beside a passage: paragraphs only, and the
// bands of consecutive choices touch.
ChoiceLayout Draw_Set_Choices(const ChoiceFields &fields, int textBottom, int setTextBottom,
                              const ChoiceSetting &setting, int width = surfaceWidth::setQuestion);

// The width in twips of radio-button.jpg, asked of the sizes of the program
// folder's img/ pictures; 0 when it cannot be read.
int radioWidthTwips(const PictureSizes &interfacePictures);

// `MouseDown` on `test_area`: only clicks right of x = 1600 can pick a choice.
int hitChoice(const ChoiceLayout &layout, int x, int y);
// `MouseUp` on `Picture2`: only clicks right of x = 200 can pick a choice.
int hitSetChoice(const ChoiceLayout &layout, int x, int y);

} // namespace render
