// The three learning games. Each asks for its content with the student's
// free tag, which the games do not use: every account may play them all.
//
//   get_cg_question.asp  q, free   "RESULT:" left;right;sign;info;;reference, or "EMPTY"
//   get_mu_question.asp  q, free   "RESULT:" 8 picture names joined by ":", or "EMPTY"
//   get_mg_question.asp  free      "RESULT:" 12 picture names joined by ":", or "EMPTY"
//
// Comparisons and match-up sets are asked for by their place in number
// order, 1 the first. A place past the last answers "EMPTY"; the client then
// asks for place 0, which starts again at the first.

#include "scripts/scripts.h"

#include "accounts/sessions.h"
#include "http/replies.h"
#include "http/script_request.h"
#include "http/script_router.h"
#include "http/service_error.h"
#include "protocol/ReplyWords.h"
#include "storage/games_store.h"
#include "storage/storage.h"

#include <httplib.h>

#include <QRandomGenerator>

#include <algorithm>
#include <optional>

namespace {

const QString pictureSeparator = QStringLiteral(":");
const QString comparisonSeparator = QStringLiteral(";");

// The games are for signed-in students; the free tag must come along.
bool admitted(const ScriptRequest &request, httplib::Response &response)
{
    const Outcome<int> user = signedInUser(request);
    if (!user.ok()) {
        replyError(response, user.error(), ReplyKind::Script);
        return false;
    }
    if (!request.value(QStringLiteral("free"))) {
        replyError(response, ServiceError::BadRequest, ReplyKind::Script);
        return false;
    }
    return true;
}

// The place asked for by q; nothing (and the error sent) when q is not a number.
std::optional<int> placeAsked(const ScriptRequest &request, httplib::Response &response)
{
    bool isNumber = false;
    const int place = request.value(QStringLiteral("q")).value_or(QString()).toInt(&isNumber);
    if (!isNumber) {
        replyError(response, ServiceError::BadRequest, ReplyKind::Script);
        return std::nullopt;
    }
    return place;
}

template <typename T>
bool sendFailure(const Outcome<std::optional<T>> &read, httplib::Response &response)
{
    if (!read.ok()) {
        replyError(response, read.error(), ReplyKind::Script);
        return true;
    }
    if (!read.value()) {
        replyScript(response, protocol::emptyWord);
        return true;
    }
    return false;
}

void getComparison(const ScriptRequest &request, httplib::Response &response)
{
    if (!admitted(request, response))
        return;
    const std::optional<int> place = placeAsked(request, response);
    if (!place)
        return;
    const auto read = request.storage().games().comparisonAt(*place);
    if (sendFailure(read, response))
        return;
    const ContentComparison &comparison = *read.value();
    const QStringList fields = {comparison.left, comparison.right, QString::number(comparison.sign),
                                comparison.info, QString(), QString::number(comparison.number)};
    replyScript(response, protocol::resultTag + fields.join(comparisonSeparator));
}

void getMatchup(const ScriptRequest &request, httplib::Response &response)
{
    if (!admitted(request, response))
        return;
    const std::optional<int> place = placeAsked(request, response);
    if (!place)
        return;
    const auto read = request.storage().games().matchupAt(*place);
    if (sendFailure(read, response))
        return;
    replyScript(response, protocol::resultTag + read.value()->pictures.join(pictureSeparator));
}

// The pairs of a deck come in a new order each time, and either half of a
// pair may come first: the client's layouts place them, and a deck should
// not look the same on every deal.
QStringList shuffledPairs(const QStringList &pictures)
{
    QList<QStringList> pairs;
    for (qsizetype index = 0; index + 1 < pictures.size(); index += 2) {
        QStringList pair = {pictures[index], pictures[index + 1]};
        if (QRandomGenerator::global()->bounded(2) == 1)
            std::swap(pair[0], pair[1]);
        pairs << pair;
    }
    std::shuffle(pairs.begin(), pairs.end(), *QRandomGenerator::global());
    QStringList dealt;
    for (const QStringList &pair : std::as_const(pairs))
        dealt << pair;
    return dealt;
}

void getDeck(const ScriptRequest &request, httplib::Response &response)
{
    if (!admitted(request, response))
        return;
    const auto read = request.storage().games().anyDeck();
    if (sendFailure(read, response))
        return;
    replyScript(response, protocol::resultTag + shuffledPairs(read.value()->pictures).join(pictureSeparator));
}

} // namespace

void addGameScripts(ScriptRouter &router)
{
    router.get("/get_cg_question.asp", getComparison);
    router.get("/get_mu_question.asp", getMatchup);
    router.get("/get_mg_question.asp", getDeck);
}
