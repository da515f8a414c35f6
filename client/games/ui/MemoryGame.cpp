/*
 * Shows the memory pairs game. Each card is a MemoryCard that paints itself as a back, a face or a
 * solved card. Each card also has a hidden holder label that only carries the picture file loaded
 * for it. recreateCards makes twelve new cards and holders for each deal, and setHolderPicture
 * fills a holder. showFace and showSolved hand the holder's pixmap to its card, which draws it at
 * its top left; card clicks go to the run's Card_Click by index.
 */
#include "games/ui/MemoryGame.h"

#include "core/ProgramFolder.h"
#include "core/UserIdentity.h"
#include "games/core/GameRandom.h"
#include "games/ui/GameWindow.h"
#include "shell/core/HubCenters.h"
#include "ui/Controls.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr twips::Place Label1Place{"Label1", 240, 780, 12000, 780};
// A card is as large as its pictures; Show solution widens it.
constexpr int cardWidth = 2250;
constexpr int solvedWidth = 2350;
constexpr int cardHeight = 1410;

// `ImageList1`: 1 the open face, 2 the card back.
const QPixmap &openFace()
{
    // Loaded once, on first use; a missing file gives a null pixmap, which paintEvent skips.
    static const QPixmap picture(programFolder::file(QStringLiteral("img/card_face.gif")));
    return picture;
}

const QPixmap &cardBack()
{
    static const QPixmap picture(programFolder::file(QStringLiteral("img/card_back.gif")));
    return picture;
}

} // namespace

MemoryCard::MemoryCard(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void MemoryCard::turn(Look look, const QPixmap &holderPicture)
{
    m_look = look;
    m_holder = holderPicture;
    // Only the width changes between looks; the top left is kept.
    const QPoint place = pos();
    resize(twips::toPixels(look == Look::Solved ? solvedWidth : cardWidth), twips::toPixels(cardHeight));
    move(place);
    setVisible(true);
    update();
}

void MemoryCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The grey fill shows even when the card pictures are missing.
    painter.fillRect(rect(), QColor(0xe6, 0xe9, 0xee));
    if (m_look == Look::Back) {
        if (!cardBack().isNull())
            painter.drawPixmap(0, 0, cardBack());
        return;
    }
    if (!openFace().isNull())
        painter.drawPixmap(0, 0, openFace());
    // The holder's picture covers the face from the top left; without one, the missing-picture
    // notice is written across the card.
    if (!m_holder.isNull()) {
        painter.drawPixmap(0, 0, m_holder);
        return;
    }
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, gameWindow::missingPictureText());
}

void MemoryCard::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the card and released outside it emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

MemoryGame::MemoryGame(QWidget *hub)
    : Window(hub, {"MemoryGame", "img/title_memory_game.gif", QStringLiteral("Memory Game"), Label1Place,
                   MemoryGameRun::instructions()},
             userIdentity(), games::randomSource())
{
    // The cards come with each deal (recreateCards).
    runButtons();
    start(hub);
}

void MemoryGame::recreateCards()
{
    for (int index = 0; index < MemoryGameRun::cards; ++index) {
        // Deleting the previous card also drops its connection to Card_Click.
        delete m_cards[index];
        delete m_holders[index];
        const QPoint place = MemoryGameRun::cardPlace(index);
        const QByteArray cardName = hub::elementName(QStringLiteral("Memory_Card_Pic"), index).toLatin1();
        m_cards[index] = controls::make<MemoryCard>(
            this, twips::Place{cardName.constData(), place.x(), place.y(), cardWidth, cardHeight});
        // Hidden until the run's showBack turns it.
        m_cards[index]->hide();
        connect(m_cards[index], &MemoryCard::Click, this, [this, index] { m_run.Card_Click(index); });
        const QByteArray holderName = hub::elementName(QStringLiteral("pictosee"), index).toLatin1();
        m_holders[index] = controls::make<QLabel>(
            this, twips::Place{holderName.constData(), place.x(), place.y(), cardWidth, cardHeight});
        // Holders are never shown; showFace and showSolved only read their pixmaps.
        m_holders[index]->hide();
    }
}

void MemoryGame::setHolderPicture(int card, const QString &file)
{
    // A missing file gives a null pixmap, so the opened card shows the missing-picture notice.
    m_holders[card]->setPixmap(QPixmap(programFolder::pictureFolder() + QLatin1Char('/') + file));
}

void MemoryGame::showBack(int card)
{
    // The back draws no holder picture, so an empty pixmap is passed.
    m_cards[card]->turn(MemoryCard::Look::Back, QPixmap());
}

void MemoryGame::showFace(int card)
{
    m_cards[card]->turn(MemoryCard::Look::Face, m_holders[card]->pixmap());
}

void MemoryGame::showSolved(int card)
{
    m_cards[card]->turn(MemoryCard::Look::Solved, m_holders[card]->pixmap());
}
