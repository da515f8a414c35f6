#pragma once

#include "games/core/MemoryGameRun.h"
#include "games/core/MemoryGameView.h"
#include "games/ui/GameWindow.h"

#include <QDialog>
#include <QPixmap>

class QLabel;

// One card of the memory game, `Memory_Card_Pic(j)`: the card back or the
// open face, and over the face its holder's picture at the top left.
class MemoryCard final : public QWidget
{
    Q_OBJECT
public:
    enum class Look { Back, Face, Solved };

    explicit MemoryCard(QWidget *parent);
    void turn(Look look, const QPixmap &holderPicture);
    Look look() const { return m_look; }

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Look m_look = Look::Back;
    QPixmap m_holder;
};

// The memory pairs game's window: twelve cards in three rows of four, Show
// solution, New Game and End. Its rules are MemoryGameRun's.
class MemoryGame final : public gameWindow::Window<MemoryGame, MemoryGameView, MemoryGameRun>
{
    Q_OBJECT
public:
    explicit MemoryGame(QWidget *hub = nullptr);

    MemoryCard *card(int index) const { return m_cards[index]; }

private:
    // MemoryGameView
    void recreateCards() override;
    void setHolderPicture(int card, const QString &file) override;
    void showBack(int card) override;
    void showFace(int card) override;
    void showSolved(int card) override;

    MemoryCard *m_cards[MemoryGameRun::cards] = {};
    QLabel *m_holders[MemoryGameRun::cards] = {};
};
