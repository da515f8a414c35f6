#pragma once

#include <QLine>
#include <QString>

// What the match-up game's run needs from its window. Places are in twips.
class MatchupView
{
public:
    virtual ~MatchupView() = default;

    enum class LineColour { Green, Red };

    virtual void setWindowEnabled(bool enabled) = 0;
    // Messages with the error and the information icon.
    virtual void showError(const QString &text) = 0;
    virtual void showInformation(const QString &text) = 0;

    // `Card1(card)` loads this file of the question picture folder.
    virtual void showCardPicture(int card, const QString &file) = 0;

    // A connection line made from the template `Line2(0)`, shown at once;
    // returns its id.
    virtual int createLine(const QLine &twips, LineColour colour) = 0;
    virtual void setLineShown(int line, bool shown) = 0;
    virtual void removeLine(int line) = 0;
    // Processes the pending interface events (painting), then waits.
    virtual void pause(int milliseconds) = 0;
};
