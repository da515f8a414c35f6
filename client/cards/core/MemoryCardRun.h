#pragma once

#include "cards/core/MemoryCardView.h"
#include "core/ServiceRequest.h"
#include "core/UserIdentity.h"

#include <QString>

// The memory-card viewer of the hub: choosing a set, stepping, flipping, the
// slide show, collecting cards into My Cards and going to a card by number.
// It keeps the viewer's state that lives with the hub, and reaches controls,
// timer and service only through its view.
class MemoryCardRun final
{
public:
    enum class SetKind { None, Cards, MyCards };

    // What the go-to dialog does after OK.
    struct GoToResult {
        bool closeDialog = false;
        QString error; // for `Label2` when the dialog stays; may be empty
    };

    MemoryCardRun(MemoryCardView &view, service::Fetch fetch, const UserIdentity &user);

    // The number of the card shown (the first card is 1). Opening the
    // memory-card center starts again (restartCards), and so does choosing a
    // set, so that the first Next shows card 1.
    qint16 CardNumber() const { return m_CardNumber; }
    void restartCards() { m_CardNumber = 0; }

    // Info4(index): 0 Quantitative, 1 Verbal, 2 General, 3 My Cards.
    void Info4_Click(int index);
    void MC_Next_Click();
    void MC_Back_Click();
    void MC_Flip_Click();

    void VelImgBoutton13_Click(); // start the slide show
    void MC_Timer_Timer();        // one tick of the slide show
    void stop_mc_show_Click();

    void VelImgBoutton14_Click(); // add the shown card to My Cards

    void MC_GOTO_Click();
    // The Set_MC_Time dialog: OK with the combo's text is true when the text
    // is accepted (the timer then runs and the dialog closes); Cancel stops
    // the timer.
    bool Set_MC_Time_OK(const QString &text);
    void Set_MC_Time_Cancel();
    // The MC_Goto_Card dialog's OK with the text of `Text1`.
    GoToResult MC_Goto_Card_OK(const QString &text);

    // The state the viewer keeps, for the view and for tests.
    const QString &cardCategory() const { return m_cardCategory; }
    const QString &cardPicture() const { return m_cardPicture; }
    const QString &cardTitle() const { return m_cardTitle; }
    SetKind setKind() const { return m_setKind; }
    bool addCardAllowed() const { return m_addCardAllowed; }
    const QString &showPhase() const { return m_showPhase; }
    bool answerShown() const { return m_answerShown; }
    int showInterval() const { return m_showInterval; }

private:
    class Busy;
    enum class Direction { Forward, Backward };

    // Next and Back share their request; false when the step gave up.
    bool step(Direction direction);
    // Next; false when its step gave up.
    bool next();
    void drawCard();
    QString stepPath() const;
    void showShowControls(bool running);
    void show(CardControl control, bool visible) { m_view.showControl(control, visible); }

    MemoryCardView &m_view;
    service::Fetch m_fetch;
    const UserIdentity &m_user;
    qint16 m_CardNumber = 0;
    QString m_cardCategory;
    QString m_cardPicture;
    QString m_cardTitle;
    SetKind m_setKind = SetKind::None;
    bool m_addCardAllowed = false;
    QString m_showPhase;
    bool m_answerShown = false;
    int m_showInterval = 0;
};
