#pragma once

#include <QString>

// What the comparisons game's run needs from its window. Pictures are named
// by their index in the window's image list `ImageList1` (1-based): 1..8 the
// signs' selected and normal looks, 9 the tick, 10 the cross.
class ComparionsView
{
public:
    virtual ~ComparionsView() = default;

    virtual void setWindowEnabled(bool enabled) = 0;
    // A message with the error icon.
    virtual void showError(const QString &text) = 0;

    // `Label1`.
    virtual void showInstructions(const QString &text) = 0;
    // `pic1(index)` shows image `image` of `ImageList1`.
    virtual void showSign(int index, int image) = 0;
    // `correct_sol` shows image `image`; 0 clears it.
    virtual void showMark(int image) = 0;
    // `CmdExp`.
    virtual void setExplanationButtonShown(bool shown) = 0;
    // `Image1`, `Image2` and `Image3` load these files of the question picture folder.
    virtual void showQuestion(const QString &left, const QString &right, const QString &info) = 0;
    // The explanation window over this one, modal, for the comparisons game.
    virtual void openExplanation() = 0;
};
