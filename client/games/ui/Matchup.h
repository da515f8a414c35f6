#pragma once

#include "games/core/MatchupRun.h"
#include "games/core/MatchupView.h"
#include "games/ui/GameWindow.h"

#include <QColor>
#include <QDialog>
#include <QLine>
#include <QMap>

class QLabel;

// The connection lines of the match-up window, drawn over it from the
// template `Line2(0)`: 3 pixels wide, each shown or hidden on its own.
// Clicks pass through to the cards.
class ConnectionLines final : public QWidget
{
    Q_OBJECT
public:
    struct Line {
        QLine twips;
        QColor colour;
        bool shown = true;
    };

    explicit ConnectionLines(QWidget *parent);

    int add(const QLine &twips, const QColor &colour);
    void setShown(int id, bool shown);
    void remove(int id);
    const QMap<int, Line> &lines() const { return m_lines; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QMap<int, Line> m_lines;
    int m_nextId = 1;
};

// The match-up game's window: two rows of four cards, the connections
// between them, Show solution, New Game and End. Its rules are MatchupRun's.
class Matchup final : public gameWindow::Window<Matchup, MatchupView, MatchupRun>
{
    Q_OBJECT
public:
    explicit Matchup(QWidget *hub = nullptr);

    const ConnectionLines &connections() const { return *m_lines; }

private:
    // MatchupView
    void showInformation(const QString &text) override;
    void showCardPicture(int card, const QString &file) override;
    int createLine(const QLine &twips, LineColour colour) override;
    void setLineShown(int line, bool shown) override;
    void removeLine(int line) override;
    void pause(int milliseconds) override;

    QLabel *Card1[MatchupRun::cards] = {};
    ConnectionLines *m_lines = nullptr;
};
