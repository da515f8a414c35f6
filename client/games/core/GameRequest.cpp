/*
 * Builds each game's request path and runs the fetch loop the games share. fetchContent asks
 * through the Fetching's fetch, strips the result tag, lets the game's readable test judge the
 * content, and moves the question number on. retry::untilRead repeats the attempt and hands
 * trouble to tellAndStop, which tells the student through the Fetching's tell.
 */
#include "games/core/GameRequest.h"

#include "core/Replies.h"
#include "core/Retry.h"
#include "core/ServiceAddress.h"
#include "core/Texts.h"
#include "protocol/ReplyWords.h"

#include <limits>

namespace games {

QString requestPath(GameScript script, qint16 number, const QString &freeTag)
{
    const QString free = QStringLiteral("free");
    const QString q = QStringLiteral("q");
    switch (script) {
    case GameScript::Comparisons:
        return service::requestPath(QStringLiteral("get_cg_question.asp"), {{q, QString::number(number)}, {free, freeTag}});
    case GameScript::Matchup:
        return service::requestPath(QStringLiteral("get_mu_question.asp"), {{q, QString::number(number)}, {free, freeTag}});
    case GameScript::MemoryPairs:
        return service::requestPath(QStringLiteral("get_mg_question.asp"), {{free, freeTag}});
    }
    // Reached only for a value outside the enum; the empty path is returned then.
    return QString();
}

std::optional<QString> fetchContent(const Fetching &fetching, qint16 &number)
{
    // The memory game has no question number, so its number is neither advanced nor reset.
    const bool numbered = fetching.script != GameScript::MemoryPairs;
    std::optional<QString> content;
    const auto attempt = [&] {
        const QString reply = fetching.fetch(requestPath(fetching.script, number, fetching.freeTag));
        if (reply.isEmpty())
            return retry::Read::NoReply;
        if (replies::hasTag(reply, protocol::resultTag)) {
            QString read = reply;
            // Every occurrence of the tag is removed before readable sees the content.
            read.remove(protocol::resultTag);
            if (!fetching.readable(read))
                return retry::Read::Unreadable;
            content = read;
            // Place 0 is the first again (asked after "EMPTY"), so the next
            // place is 2: asking for 1 would show the first twice in a row.
            if (numbered && number == 0)
                number = 2;
            else if (numbered && number < std::numeric_limits<qint16>::max())
                ++number;
            return retry::Read::Done;
        }
        // A service with nothing at all answers "EMPTY" for 0 too; the bound
        // on unreadable replies ends that.
        if (numbered && replies::hasTag(reply, protocol::emptyWord))
            number = 0;
        // Also returned after EMPTY, so the reset number is asked again within the same bound.
        return retry::Read::Unreadable;
    };
    const auto tellAndStop = [&](retry::Trouble trouble) {
        // The text is chosen by the kind of trouble: no reply at all, or replies that stayed
        // unreadable.
        fetching.tell(trouble == retry::Trouble::NoReply ? texts::cannotConnect : texts::unrecognisedReply);
        return false;
    };
    if (!retry::untilRead(attempt, tellAndStop))
        return std::nullopt;
    return content;
}

} // namespace games
