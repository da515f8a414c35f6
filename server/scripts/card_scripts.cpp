// Memory-card scripts: the cards of a category or of a student's own set,
// and collecting a card into that set.

#include "scripts/scripts.h"

#include "accounts/sessions.h"
#include "http/replies.h"
#include "http/script_request.h"
#include "http/script_router.h"
#include "http/service_error.h"
#include "protocol/MemoryCards.h"
#include "protocol/ReplyWords.h"
#include "storage/cards_store.h"
#include "storage/storage.h"

#include <httplib.h>

namespace {

std::optional<int> wholeNumber(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int number = text->toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

// "RESULT:" picture ":" category, or "EMPTY" when there is no card of that
// number (card 0 and below included). With table=mymemory_cards the card
// comes from the set of the user named by `user`, who must be signed in.
void cardStep(const ScriptRequest &request, httplib::Response &response)
{
    const std::optional<int> number = wholeNumber(request.value(QStringLiteral("q")));
    if (!number)
        return replyError(response, ServiceError::BadRequest, ReplyKind::Script);
    Outcome<std::optional<StoredCard>> card = std::optional<StoredCard>();
    if (const std::optional<QString> table = request.value(QStringLiteral("table"))) {
        if (*table != protocol::myCardsTable)
            return replyError(response, ServiceError::BadRequest, ReplyKind::Script);
        const Outcome<int> user = requireUser(request, QStringLiteral("user"));
        if (!user.ok())
            return replyError(response, user.error(), ReplyKind::Script);
        card = request.storage().cards().collectedCard(user.value(), *number);
    } else {
        const QString category = request.value(QStringLiteral("cat")).value_or(QString());
        if (!protocol::cardCategories().contains(category))
            return replyError(response, ServiceError::BadRequest, ReplyKind::Script);
        card = request.storage().cards().card(category, *number);
    }
    if (!card.ok())
        return replyError(response, card.error(), ReplyKind::Script);
    if (!card.value())
        return replyScript(response, protocol::emptyWord);
    replyScript(response, protocol::resultTag + card.value()->questionFace + QStringLiteral(":")
                              + card.value()->category);
}

// "exist" for a card already in the set of the user named by `u`, else "OK".
void collectCard(const ScriptRequest &request, httplib::Response &response)
{
    const Outcome<int> user = requireUser(request, QStringLiteral("u"));
    if (!user.ok())
        return replyError(response, user.error(), ReplyKind::Script);
    const QString face = request.value(QStringLiteral("q")).value_or(QString());
    if (face.isEmpty())
        return replyError(response, ServiceError::BadRequest, ReplyKind::Script);
    const Outcome<bool> added = request.storage().cards().collect(user.value(), face);
    if (!added.ok())
        return replyError(response, added.error(), ReplyKind::Script);
    replyScript(response, added.value() ? protocol::okWord : protocol::cardAlreadyCollected);
}

} // namespace

void addCardScripts(ScriptRouter &router)
{
    router.get("/get_mc_question.asp", cardStep);
    router.get("/save_mc_question.asp", collectCard);
}
