/*
 * Builds the end-of-test window, a fixed-size frameless dialog with a background picture, a
 * message label and two image buttons. Review Test sets RunEndRequest to GoOn, records the choice
 * and accepts. Main Menu clears RunTestId, sets Closing and rejects. reject sends Escape and close
 * requests to Main Menu, so every way out leaves the run state set.
 */
#include "exam/ui/Show_Alert3.h"

#include "core/ProgramFolder.h"
#include "core/TestRunState.h"
#include "ui/Controls.h"
#include "ui/ImageButtonHost.h"
#include "ui/Palette.h"
#include "ui/PictureBox.h"
#include "ui/Twips.h"

#include <QFont>
#include <QLabel>

namespace {

constexpr int windowWidth = 4035;
constexpr int windowHeight = 3135;

constexpr twips::Place Label1Place{"Label1", 360, 600, 3315, 840};
constexpr twips::Place VelImgBoutton1Place{"VelImgBoutton1", 600, 1680, 2700, 375};
constexpr twips::Place VelImgBoutton2Place{"VelImgBoutton2", 600, 2400, 2700, 375};

} // namespace

Show_Alert3::Show_Alert3(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool)
{
    setObjectName(QStringLiteral("Show_Alert3"));
    // Fixed at the twips size turned into pixels, so the background, which takes rect() right
    // after, matches the final size.
    setFixedSize(twips::toPixels(windowWidth), twips::toPixels(windowHeight));
    setStyleSheet(palette::styleSheet(QStringLiteral("QLabel#Label1 { color: @ink; }")));
    createControls();
}

void Show_Alert3::createControls()
{
    auto *background = new PictureBox(this);
    background->setObjectName(QStringLiteral("Background"));
    // Set after setFixedSize in the constructor, so the background covers the whole dialog.
    background->setGeometry(rect());
    background->setBackgroundColor(palette::panel);
    background->setPicture(programFolder::file(QStringLiteral("img/alert3_back.jpg")));

    Label1 = controls::label(this, Label1Place, QStringLiteral("You have finished the test!\nPlease choose : "));
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(9.75);
    Label1->setFont(font);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    QWidget *review = createKeyedImageButton(this, VelImgBoutton1Place, QStringLiteral("review_test"), "Review Test");
    connectClick(review, this, [this] { Review_Test_Click(); });
    QWidget *mainMenu = createKeyedImageButton(this, VelImgBoutton2Place, QStringLiteral("main_menu"), "Main Menu");
    connectClick(mainMenu, this, [this] { Main_Menu_Click(); });
}

// The caller reads reviewChosen() and the GoOn end request after exec() returns.
void Show_Alert3::Review_Test_Click()
{
    testRunState().RunEndRequest = RunEnd::GoOn;
    m_reviewChosen = true;
    done(QDialog::Accepted);
}

// Calls done directly and not reject(). reject() comes back here, so calling it would loop.
void Show_Alert3::Main_Menu_Click()
{
    testRunState().RunTestId.clear();
    testRunState().RunEndRequest = RunEnd::Closing;
    m_reviewChosen = false;
    done(QDialog::Rejected);
}

void Show_Alert3::reject()
{
    Main_Menu_Click();
}
