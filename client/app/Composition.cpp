#include "app/Composition.h"

#include "bank/ui/QuestionBankOpenScreen.h"
#include "cards/ui/MemoryCardViewer.h"
#include "exam/ui/Show_AWA.h"
#include "exam/ui/TestArea.h"
#include "exam/ui/TestCenter.h"
#include "games/ui/Comparions.h"
#include "games/ui/Matchup.h"
#include "games/ui/MemoryGame.h"
#include "review/ui/Jump.h"
#include "review/ui/ReviewLaunchers.h"
#include "review/ui/Show_Exp_Win.h"
#include "review/ui/Show_Many_Review.h"
#include "review/ui/StatisticsCenter.h"
#include "shell/core/HubCenters.h"
#include "shell/ui/HubExtensions.h"
#include "shell/ui/MainInfo.h"
#include "shell/ui/WindowOpeners.h"

#include <QTimer>

namespace composition {

ReviewLaunchers &reviewLaunchers(MainInfo &hub)
{
    ReviewLaunchers &launchers = ReviewLaunchers::of(hub);
    TestCenter &center = TestCenter::of(hub);
    launchers.attach({center.control(CenterControl::Start_Review), center.control(CenterControl::Start_Diag_Review),
                      center.control(CenterControl::Start_AWA_Review), [&center] { return center.selectedDoneTest(); }});
    return launchers;
}

// The centers and windows the hub opens, each plugged in where the hub
// offers it a place.
void plugIntoHub()
{
    hub::registerMenuHandler(hub::MenuArray::Info2, [](MainInfo &hub, int index) {
        reviewLaunchers(hub);
        TestCenter::of(hub).Open_Test_List(index);
    });
    // The review-start timer runs once as the hub loads, and again after
    // "Review Test" at the end of a test, which also opens the report of
    // the test just taken.
    hub::registerHubLoaded([](MainInfo &hub) {
        reviewLaunchers(hub).startReviewClock();
        // A run stopped before its end is offered right after sign-in, once
        // the hub is up, not only when its list is opened.
        QTimer::singleShot(0, &hub, [&hub] { TestCenter::of(hub).offerStoppedRun(); });
    });
    TestCenter::setReviewAfterTest([](MainInfo &hub) {
        reviewLaunchers(hub).startReviewClock();
        StatisticsCenter::openReportOver(&hub);
    });
    hub::registerDoneTests([](MainInfo &hub, const QString &kind) {
        TestCenter &center = TestCenter::of(hub);
        center.Load_Done_Tests(kind);
        return center.doneTests();
    });
    hub::registerMenuHandler(hub::MenuArray::Info3,
                             [](MainInfo &hub, int index) { StatisticsCenter::of(hub).Info3_Click(index); });
    hub::registerWindowOpener(hub::HubWindow::QuestionBankOpenScreen, QuestionBankOpenScreen::open);
    hub::registerMenuHandler(hub::MenuArray::Info4,
                             [](MainInfo &hub, int index) { MemoryCardViewer::of(hub).Info4_Click(index); });
    // Opening the center starts the cards again from the first one.
    hub::registerCenterOpened(hub::Center::MemoryCards,
                              [](MainInfo &hub) { MemoryCardViewer::of(hub).restartCards(); });
    hub::registerWindowOpener(hub::HubWindow::Show_Many_Review, Show_Many_Review::open);
    hub::registerWindowOpener(hub::HubWindow::Jump,
                              [](MainInfo &hub) { Jump::open(review::JumpList::Questions, hub); });
    hub::registerWindowOpener(hub::HubWindow::Jump2,
                              [](MainInfo &hub) { Jump::open(review::JumpList::Databank, hub); });
    // The games center's menu: each game is a window modal over the hub.
    hub::registerMenuHandler(hub::MenuArray::Info5, [](MainInfo &hub, int index) {
        const MainInfo::PageCover cover(hub);
        switch (index) {
        case 0:
            Comparions::open(&hub);
            break;
        case 1:
            Matchup::open(&hub);
            break;
        case 2:
            MemoryGame::open(&hub);
            break;
        }
    });
}

// The windows one feature opens over another's, each by its owner's opener.
void supplyWindows()
{
    windows::supply(windows::Window::TestArea, TestArea::openOver);
    windows::supply(windows::Window::Show_AWA, Show_AWA::openOver);
    windows::supply(windows::Window::Show_Exp_Win, Show_Exp_Win::openOver);
    // A window left out here would do nothing when it is asked for.
    for (const windows::Window window : windows::unsupplied())
        qFatal("orax: no opener for the window %s", windows::windowName(window));
}

} // namespace composition
