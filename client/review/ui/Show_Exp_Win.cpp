/*
 * Shows one question's explanation in a borderless dialog. The constructor builds a draggable
 * frame with a scrolling form around a drawing surface. It then fetches the explanation while the
 * dialog is disabled and lays the text out onto the surface. openOver runs the dialog only when
 * the fetch produced a reply; if the student aborted the retries, the window is destroyed without
 * being shown.
 */
#include "review/ui/Show_Exp_Win.h"

#include "core/ProgramFolder.h"
#include "core/ServiceRequest.h"
#include "core/TestRunState.h"
#include "exam/core/QuestionRecord.h"
#include "render/PictureSizes.h"
#include "render/TextLayout.h"
#include "render/surface/DrawingSurface.h"
#include "render/surface/SurfaceMeasure.h"
#include "review/core/ReviewLaunch.h"
#include "ui/Messages.h"
#include "ui/ScrollingForm.h"
#include "ui/Twips.h"
#include "ui/WindowDrag.h"

namespace {

// All places are in twips; HelpPic's width matches the layout's explanation surface width.
constexpr int windowWidth = 9015;
constexpr int windowHeight = 5940;
constexpr twips::Place ExpWinPlace{"ExpWin", 0, 0, windowWidth, windowHeight};
constexpr twips::Place Label1Place{"Label1", 240, 90, 4000, 285};
constexpr twips::Place Image1Place{"Image1", 8550, 60, 375, 375};
constexpr twips::Place ScrollingForm4Place{"ScrollingForm4", 120, 720, 8775, 5055};
// The canvas is as wide as the explanation layout's surface; its height is
// what the layout asks for.
constexpr twips::Place HelpPicPlace{"HelpPic", 0, 0, 8415, 40000};

} // namespace

Show_Exp_Win::Show_Exp_Win(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool)
    , m_request(new ServiceRequest(this))
{
    setObjectName(QStringLiteral("Show_Exp_Win"));
    setFixedSize(twips::toPixels(windowWidth), twips::toPixels(windowHeight));
    createControls();

    // Disabled during the request and its retry prompts, and enabled again on both paths.
    setEnabled(false);
    const std::optional<QString> replyText = fetchExplanation();
    // The shown text is the question's own Explanation when ExplanationSource is empty, and the
    // reply text otherwise.
    m_abandoned = !replyText;
    // The test window's question already carries its explanation; the reply
    // only has to arrive.
    if (replyText)
        showExplanation(testRunState().ExplanationSource.isEmpty() ? currentQuestion().Explanation : *replyText);
    setEnabled(true);
}

void Show_Exp_Win::openOver(QWidget *over)
{
    // The fetch runs in the constructor, so by the time exec could run it is already known whether
    // there is anything to show.
    Show_Exp_Win window(over);
    if (!window.abandoned())
        window.exec();
}

Show_Exp_Win::~Show_Exp_Win() = default;

void Show_Exp_Win::createControls()
{
    ExpWin = buildDragFrame(this, {ExpWinPlace, Label1Place, Image1Place, Qt::white,
                                   QStringLiteral("img/explanation_back.jpg")});

    ScrollingForm4 = new ScrollingForm(ExpWin);
    twips::place(ScrollingForm4, ScrollingForm4Place);
    ScrollingForm::Stored stored;
    stored.BackColor = Qt::white;
    stored.BorderStyle = QStringLiteral("0");
    stored.MatchBackColor = false;
    ScrollingForm4->restore(stored);
    HelpPic = new render::DrawingSurface(programFolder::pictureFolder(), programFolder::file(QStringLiteral("img")),
                                         ScrollingForm4);
    twips::place(HelpPic, HelpPicPlace);
}

std::optional<QString> Show_Exp_Win::fetchExplanation()
{
    return review::fetchExplanation(service::fetchThrough(*m_request), testRunState(), [](const QString &text) {
        // Any answer but Abort asks the service again; Abort ends the fetch with no text.
        return showMessage(text, QMessageBox::Critical, QMessageBox::Retry | QMessageBox::Abort) != QMessageBox::Abort;
    });
}

void Show_Exp_Win::showExplanation(const QString &text)
{
    const render::FolderPictureSizes pictures(programFolder::pictureFolder());
    // The scroll position is set back to 1 and the surface cleared before the new layout is drawn.
    ScrollingForm4->setValue(1);
    HelpPic->clear();
    // The layout supplies the drawing operations, the surface height and the scroll ranges, so the
    // form scrolls over exactly the laid-out height.
    const render::TextLayout laid = render::Render_Explanation(text, false, pictures, render::surfaceWidth::explanation,
                                                               &render::SurfaceMeasure::instance());
    HelpPic->setDrawing(laid.ops, laid.surfaceHeight);
    ScrollingForm4->setMax(laid.scroll.max);
    ScrollingForm4->setSmallChange(laid.scroll.smallChange);
    ScrollingForm4->setLargeChange(laid.scroll.largeChange);
}
