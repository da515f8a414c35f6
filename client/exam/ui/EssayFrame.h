#pragma once

#include "render/DrawOps.h"
#include "ui/Twips.h"

#include <QFrame>

class EssayBox;
class QLabel;
class ScrollingForm;

namespace render {
class DrawingSurface;
}

// The essay frame `AWA`: the topic drawn on `AWAAREA` inside the scrolling
// container `ScrollingForm2`, the dividers `Line1` and `Line2`, the essay box
// `Text1`, and the Undo, Cut and Paste buttons `VelImgBoutton6`, `7` and `8`,
// with the essay's length (`EssayLength`) counted live under them.
// The essay practice window and the essay section of the test window show the
// same frame at the same place.
class EssayFrame final : public QFrame
{
    Q_OBJECT
public:
    // Where the frame sits on its window's stage.
    static constexpr twips::Place framePlace{"AWA", 1560, 3240, 12255, 5895};
    // The height `AWAAREA` is designed with.
    static constexpr int topicAreaHeight = 2895;

    explicit EssayFrame(QWidget *parent);

    EssayBox *essayBox() const { return Text1; }
    ScrollingForm *topicScroller() const { return ScrollingForm2; }
    render::DrawingSurface *topicArea() const { return AWAAREA; }

    // Replaces the drawn topic; the surface takes the height given (twips)
    // and the container scrolls back to the top.
    void showTopic(render::DrawOps ops, int heightTwips);

    // What the editing buttons do: the essay box's own undo, cut and paste,
    // with the keyboard focus moved to it first, so they act on the essay
    // wherever the focus was.
    void editUndo();
    void editCut();
    void editPaste();

private:
    ScrollingForm *ScrollingForm2 = nullptr;
    render::DrawingSurface *AWAAREA = nullptr;
    EssayBox *Text1 = nullptr;
    QLabel *m_length = nullptr;
};
