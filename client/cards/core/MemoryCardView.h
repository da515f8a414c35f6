#pragma once

#include <QString>

// The controls of the memory-card area that the viewer shows and hides.
enum class CardControl {
    Tmp_Img,         // background picture of the card area
    Tmp_Img2,        // the card canvas
    Frame4_1,        // the bar under the card
    MC_Back,
    MC_Next,
    MC_Flip,
    VelImgBoutton13, // Start card show
    stop_mc_show,    // Stop card show
    VelImgBoutton14, // Add to my cards
    MC_GOTO,         // opens the go-to-card dialog
};

// What MemoryCardRun needs from the hub it draws on. The hub's viewer
// implements it with real controls, a program timer and the service; tests
// implement it with a recorder and a clock of their own.
class MemoryCardView
{
public:
    virtual ~MemoryCardView() = default;

    virtual void setHubEnabled(bool enabled) = 0;
    // The hub's busy indicator `Loader`.
    virtual void setLoaderShown(bool shown) = 0;
    virtual void showControl(CardControl control, bool visible) = 0;
    // Show_Center_Page with RequestedCenter: every card element hidden and
    // the slide-show timer stopped.
    virtual void showCenterPage() = 0;
    // The card area's background picture "img/4.gif" in `Tmp_Img`.
    virtual void showCardBackground() = 0;
    // Clears the canvas and paints the picture file of that name from the
    // picture folder at its top left.
    virtual void paintCard(const QString &pictureName) = 0;
    // The title label `Tmp_Txt2`.
    virtual void setCardTitle(const QString &title) = 0;

    // The slide-show timer `MC_Timer`; its ticks call MemoryCardRun::MC_Timer_Timer.
    virtual void startShowTimer(int milliseconds) = 0;
    virtual void stopShowTimer() = 0;
    virtual bool showTimerRunning() const = 0;

    // A modal message with the error icon.
    virtual void reportProblem(const QString &text) = 0;
    // The message window `Show_Alert`, modal, with AlertMessage set to text.
    virtual void showAlert(const QString &text) = 0;

    // The modal dialogs; each returns once it has closed. Their OK and
    // Cancel call the run's Set_MC_Time_* and MC_Goto_Card_* operations.
    virtual void openShowTimeDialog() = 0; // `Set_MC_Time`
    virtual void openGoToCardDialog() = 0; // `MC_Goto_Card`
};
