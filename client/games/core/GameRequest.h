#pragma once

#include "core/ServiceRequest.h"

#include <QString>

#include <functional>
#include <optional>

// Asking the service for a game's content, the same way for all three games.
namespace games {

enum class GameScript { Comparisons, Matchup, MemoryPairs };

// The request path: get_cg_question.asp?q=N&free=T, get_mu_question.asp?q=N&free=T,
// get_mg_question.asp?free=T (no number: the service chooses the deck).
QString requestPath(GameScript script, qint16 number, const QString &freeTag);

struct Fetching {
    GameScript script = GameScript::Comparisons;
    QString freeTag;
    service::Fetch fetch;
    // True when the content (the reply with every "RESULT:" removed) has the
    // game's shape.
    std::function<bool(const QString &content)> readable;
    // Tells the student (an error message).
    std::function<void(const QString &text)> tell;
};

// Asks until a reply starts with "RESULT:" and returns its content, every
// "RESULT:" removed; the number (unused by the memory game) then moves on by
// one. "EMPTY" sets the number to 0 (past the last question the service
// starts again at the first) and asks again at once. Other replies, and
// content of the wrong shape, are asked again up to the bound of
// core/Retry.h. No reply at all is told as "Cannot Connect to the server !"
// and ends the asking, as do too many unreadable replies: the window stays
// usable, and New Game asks again. Returns nothing then.
std::optional<QString> fetchContent(const Fetching &fetching, qint16 &number);

} // namespace games
