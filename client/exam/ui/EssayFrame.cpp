/*
 * Builds the essay frame that both the essay practice window and the test window place on their
 * stage. The frame is white and borderless and holds a scrolling container with a drawing surface
 * for the topic, two one-colour dividers, the essay box, and three image buttons for undo, cut and
 * paste. A length label under the buttons is refreshed on every text change of the essay box, and
 * once during construction so it is right before the first keystroke. showTopic hands new drawing
 * operations to the surface and then scrolls the container back to its minimum.
 */
#include "exam/ui/EssayFrame.h"

#include "core/ProgramFolder.h"
#include "exam/core/EssayLength.h"
#include "exam/ui/EssayBox.h"
#include "render/surface/DrawingSurface.h"
#include "ui/Controls.h"
#include "ui/ImageButtonHost.h"
#include "ui/Palette.h"
#include "ui/ScrollingForm.h"

#include <QLabel>

#include <algorithm>

namespace {

// Places inside the frame, in twips.
constexpr twips::Place ScrollingForm2Place{"ScrollingForm2", 0, 0, 12255, 2895};
// The surface's designed height is the public topicAreaHeight. Show_AWA also uses it as the
// smallest height a topic surface may get, so the two stay in step.
constexpr twips::Place AWAAREAPlace{"AWAAREA", 0, 0, 12015, EssayFrame::topicAreaHeight};
constexpr twips::Place Line1Place{"Line1", 0, 3000, 12255, 15};
constexpr twips::Place Line2Place{"Line2", 10680, 3000, 15, 2895};
constexpr twips::Place Text1Place{"Text1", 0, 3120, 10575, 2775};
// Under the editing buttons: how long the essay is against the box's limit.
constexpr twips::Place EssayLengthPlace{"EssayLength", 10740, 4800, 1500, 900};

// One row per editing button: where it goes, the name of its picture set, its caption, and the
// member function a click runs. The constructor turns each row into a keyed image button.
struct EditButton {
    twips::Place place;
    const char *pictures;
    const char *caption;
    void (EssayFrame::*action)();
};
// Listed top to bottom, 480 twips apart (3240, 3720, 4200), in the column right of the divider
// Line2 at 10680 twips.
constexpr EditButton editButtons[] = {
    {{"VelImgBoutton6", 10920, 3240, 1035, 360}, "undo", "Undo", &EssayFrame::editUndo},
    {{"VelImgBoutton7", 10920, 3720, 1035, 360}, "cut", "Cut", &EssayFrame::editCut},
    {{"VelImgBoutton8", 10920, 4200, 1035, 360}, "paste", "Paste", &EssayFrame::editPaste},
};

// A plain widget paints its palette's Window colour only when autoFillBackground is set, so both
// steps are needed for the colour to show.
void fill(QWidget *widget, const QColor &colour)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

// The frame is owned by the parent widget. Both callers ignore the returned pointer because the
// dividers never change after construction.
QFrame *divider(QWidget *parent, const twips::Place &place, const QColor &colour)
{
    auto *line = new QFrame(parent);
    twips::place(line, place);
    // At least one pixel whatever the scale.
    line->resize(std::max(line->width(), 1), std::max(line->height(), 1));
    fill(line, colour);
    return line;
}

} // namespace

EssayFrame::EssayFrame(QWidget *parent)
    : QFrame(parent)
{
    twips::place(this, framePlace);
    setFrameShape(QFrame::NoFrame);
    fill(this, Qt::white);

    // The topic container scrolls over a range of up to 10000. It stays white and borderless, and
    // MatchBackColor off keeps it from taking the frame's colour.
    ScrollingForm2 = new ScrollingForm(this);
    twips::place(ScrollingForm2, ScrollingForm2Place);
    ScrollingForm::Stored stored;
    stored.BackColor = Qt::white;
    stored.Max = 10000;
    stored.BorderStyle = QStringLiteral("0");
    stored.MatchBackColor = false;
    ScrollingForm2->restore(stored);
    // The surface loads question pictures from the program's picture folder and interface pictures
    // from img. Its parent is the container, so it moves when the container scrolls.
    AWAAREA = new render::DrawingSurface(programFolder::pictureFolder(), programFolder::file(QStringLiteral("img")),
                                         ScrollingForm2);
    twips::place(AWAAREA, AWAAREAPlace);

    divider(this, Line1Place, palette::essayRule);
    divider(this, Line2Place, palette::essayDivider);

    Text1 = new EssayBox(this);
    twips::place(Text1, Text1Place);
    Text1->setAccessibleName(QStringLiteral("Essay"));

    m_length = controls::make<QLabel>(this, EssayLengthPlace);
    m_length->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_length->setWordWrap(true);
    QFont small(QStringLiteral("Verdana"));
    small.setPointSizeF(7.5);
    m_length->setFont(small);
    m_length->setAccessibleName(QStringLiteral("Essay length"));
    // Measures the whole plain text and formats it against maxCharacters, the same limit the box
    // enforces. m_length is the connection's context, so the connection ends when the label is
    // destroyed.
    const auto showLength = [this] {
        m_length->setText(essayLengthText(measureEssay(Text1->toPlainText()), EssayBox::maxCharacters));
    };
    connect(Text1, &QPlainTextEdit::textChanged, m_length, showLength);
    showLength();

    for (const EditButton &button : editButtons) {
        QWidget *created = createKeyedImageButton(this, button.place, QLatin1String(button.pictures), button.caption);
        // The member function pointer is captured by value for each button and called on this
        // frame with ->* when the button is clicked.
        connectClick(created, this, [this, action = button.action] { (this->*action)(); });
    }
}

void EssayFrame::showTopic(render::DrawOps ops, int heightTwips)
{
    AWAAREA->setDrawing(std::move(ops), heightTwips);
    AWAAREA->show();
    // The drawing is replaced first, and only then is the scroll position reset to Min(). A new
    // topic therefore always starts at its top, wherever the old one was scrolled.
    ScrollingForm2->setValue(ScrollingForm2->Min());
}

// The focus moves to the box first, so undo acts on the essay even when a button or another
// control held the focus.
void EssayFrame::editUndo()
{
    Text1->setFocus();
    Text1->undo();
}

// The focus moves first, so the cut takes the essay's selection and not some other widget's.
void EssayFrame::editCut()
{
    Text1->setFocus();
    Text1->cut();
}

// The focus moves first. The paste then goes through the box's insertFromMimeData, which cuts the
// clipboard text to the room left.
void EssayFrame::editPaste()
{
    Text1->setFocus();
    Text1->paste();
}
