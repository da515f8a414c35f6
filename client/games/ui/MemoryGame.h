#pragma once

#include "games/core/MemoryGameRun.h"
#include "games/core/MemoryGameView.h"

#include <QDialog>
#include <QPixmap>

class QLabel;
class ServiceRequest;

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
class MemoryGame final : public QDialog, private MemoryGameView
{
    Q_OBJECT
public:
    explicit MemoryGame(QWidget *hub = nullptr);
    ~MemoryGame() override;

    static void open(QWidget *hub);

    const MemoryGameRun &run() const { return m_run; }
    MemoryCard *card(int index) const { return m_cards[index]; }

private:
    void createControls();

    // MemoryGameView
    void setWindowEnabled(bool enabled) override;
    QString openUrl(const QString &path) override;
    void showError(const QString &text) override;
    void recreateCards() override;
    void setHolderPicture(int card, const QString &file) override;
    void showBack(int card) override;
    void showFace(int card) override;
    void showSolved(int card) override;

    ServiceRequest *m_request = nullptr;
    MemoryGameRun m_run;
    MemoryCard *m_cards[MemoryGameRun::cards] = {};
    QLabel *m_holders[MemoryGameRun::cards] = {};
};
