/*
 * Draws the match-up game's window: eight clickable card labels at MatchupRun's places, and a
 * ConnectionLines overlay across the whole window that holds the lines the run creates, keyed by
 * id. Card clicks go to the run's Card1_Click, which answers through the view calls here: card
 * pictures, creating, hiding and removing lines, and pause for the red flash. The overlay is made
 * after the cards and raised, so its lines paint above them while clicks pass through to the
 * cards.
 */
#include "games/ui/Matchup.h"

#include "core/UserIdentity.h"
#include "games/core/GameRandom.h"
#include "games/ui/GameWindow.h"
#include "shell/core/HubCenters.h"
#include "ui/ClickLabel.h"
#include "ui/Controls.h"
#include "ui/Messages.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>

namespace {

constexpr twips::Place Label1Place{"Label1", 240, 840, 12000, 400};
constexpr int lineWidth = 3;

} // namespace

ConnectionLines::ConnectionLines(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Line2"));
    // Mouse events fall through to the cards beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Takes the parent's size as it is now; the game window's size is already fixed by the time
    // the overlay is made.
    setGeometry(parent->rect());
}

int ConnectionLines::add(const QLine &twips, const QColor &colour)
{
    m_lines.insert(m_nextId, Line{twips, colour, true});
    update();
    // Ids start at 1 and only grow, so the id of a removed line is not handed out again.
    return m_nextId++;
}

void ConnectionLines::setShown(int id, bool shown)
{
    // An unknown id is ignored, and the widget is still repainted.
    if (m_lines.contains(id))
        m_lines[id].shown = shown;
    update();
}

void ConnectionLines::remove(int id)
{
    m_lines.remove(id);
    update();
}

void ConnectionLines::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // QMap iterates by ascending id, so a newer line is drawn over an older one.
    for (const Line &line : std::as_const(m_lines)) {
        if (!line.shown)
            continue;
        painter.setPen(QPen(line.colour, lineWidth));
        // Each coordinate is converted from twips on its own.
        painter.drawLine(twips::toPixels(line.twips.x1()), twips::toPixels(line.twips.y1()),
                         twips::toPixels(line.twips.x2()), twips::toPixels(line.twips.y2()));
    }
}

Matchup::Matchup(QWidget *hub)
    : Window(hub, {"Matchup", "img/title_matchup.gif", QStringLiteral("Match Up Game"), Label1Place,
                   MatchupRun::instructions()},
             userIdentity(), games::randomSource())
{
    for (int card = 0; card < MatchupRun::cards; ++card) {
        const QRect place = MatchupRun::cardPlace(card);
        const QByteArray name = hub::elementName(QStringLiteral("Card1"), card).toLatin1();
        auto *label = controls::make<ClickLabel>(
            this, twips::Place{name.constData(), place.left(), place.top(), place.width(), place.height()});
        label->setCursor(Qt::PointingHandCursor);
        // The cards show pictures; a screen reader can at least tell them apart.
        label->setAccessibleName(QStringLiteral("Card %1").arg(card + 1));
        connect(label, &ClickLabel::Click, this, [this, card] { m_run.Card1_Click(card); });
        Card1[card] = label;
    }
    // The returned buttons are not kept, because their clicks are already wired.
    runButtons();
    // Made after the cards and raised, so the lines are drawn on top of every card.
    m_lines = new ConnectionLines(this);
    m_lines->raise();
    start(hub);
}

void Matchup::showInformation(const QString &text)
{
    showMessage(text, QMessageBox::Information);
}

void Matchup::showCardPicture(int card, const QString &file)
{
    gameWindow::showQuestionPicture(Card1[card], file);
}

int Matchup::createLine(const QLine &twips, LineColour colour)
{
    // Full-strength green for a right connection, full-strength red otherwise.
    return m_lines->add(twips, colour == LineColour::Green ? QColor(0, 255, 0) : QColor(255, 0, 0));
}

void Matchup::setLineShown(int line, bool shown)
{
    m_lines->setShown(line, shown);
}

void Matchup::removeLine(int line)
{
    m_lines->remove(line);
}

void Matchup::pause(int milliseconds)
{
    // Painting first, so the flash is seen. The run has disabled the window
    // for the flash, so a click made meanwhile reaches a disabled window and
    // is dropped; held back instead, it would land once the flash is over.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    // Runs a nested event loop until the timer quits it, so the caller resumes only after the
    // given milliseconds.
    loop.exec();
}
