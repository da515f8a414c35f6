// Sign-in and registration.

#include "scripts/scripts.h"

#include "accounts/credentials.h"
#include "accounts/registration.h"
#include "accounts/sessions.h"
#include "accounts/sign_in_slowing.h"
#include "http/replies.h"
#include "http/script_request.h"
#include "http/script_router.h"
#include "http/script_server.h"
#include "http/service_error.h"
#include "protocol/ReplyWords.h"
#include "rules/user_names.h"
#include "scripts/script_limits.h"
#include "storage/accounts_store.h"
#include "storage/storage.h"

#include <httplib.h>

#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int maxUserNameLength = 200;
// A request that finds every password turn taken looks again after this
// long, and gives up (the client reports a service problem) once it has
// been put off for turnWaitLimit in all, holds included: the client waits
// 30 s for a reply, and a hold lasts at most SignInSlowing::longestWait.
constexpr auto turnRetry = std::chrono::milliseconds(50);
constexpr auto turnWaitLimit = std::chrono::seconds(15);

// A turn for an Argon2id hash or check, or empty when the request has been
// put off to look again, or, past the wait limit, was answered as busy.
std::optional<WorkTurns::Turn> passwordTurn(httplib::Response &response)
{
    const Clock::time_point now = Clock::now();
    const std::optional<Clock::time_point> since = putOffSince();
    if (std::optional<WorkTurns::Turn> turn = WorkTurns::passwords().tryTake(since, now))
        return turn;
    if (since && now - *since >= turnWaitLimit) {
        replyError(response, ServiceError::Storage, ReplyKind::Script);
        return std::nullopt;
    }
    if (answerLater(now + turnRetry))
        return std::nullopt;
    return WorkTurns::passwords().take();
}

class SignIn final {
public:
    explicit SignIn(SignInSlowing &slowing)
        : m_slowing(slowing)
    {
    }

    void operator()(const ScriptRequest &request, httplib::Response &response) const
    {
        const std::optional<QString> userName = request.value(QStringLiteral("Uname"));
        const std::optional<QString> password = request.value(QStringLiteral("pass"));
        // No account has a longer name, so a longer one is not even looked up.
        if (!userName || !password || userName->isEmpty() || userName->size() > maxUserNameLength)
            return replyScript(response, protocol::signInRefusedWord);

        const std::optional<WorkTurns::Turn> turn = passwordTurn(response);
        if (!turn)
            return;
        // Counted as the account is found: "Anna" and "ANNA" are one name.
        const QString name = userNameKey(*userName);
        const std::string address = request.clientKey().toStdString();
        SignInSlowing::Admission admission = m_slowing.admit(name, address, Clock::now());
        while (!admission.checkNow) {
            if (answerLater(admission.comeBackAt))
                return;
            // Where the request cannot be put off, it waits here.
            std::this_thread::sleep_until(admission.comeBackAt);
            admission = m_slowing.admit(name, address, Clock::now());
        }

        Storage &storage = request.storage();
        const Outcome<std::optional<StoredAccount>> account = storage.accounts().find(*userName);
        if (!account.ok())
            return replyError(response, account.error(), ReplyKind::Script);
        const bool accepted = account.value() && passwordMatches(*turn, account.value()->passwordHash, *password);
        m_slowing.finish(name, address, accepted, Clock::now());
        if (!accepted)
            return replyScript(response, protocol::signInRefusedWord);

        const Outcome<QByteArray> cookie = startSession(storage, account.value()->id);
        if (!cookie.ok())
            return replyError(response, ServiceError::Storage, ReplyKind::Script);
        response.set_header("Set-Cookie", cookie.value().toStdString());
        replyScript(response, protocol::signedInTag
                                  + QStringLiteral(";%1;%2").arg(account.value()->id).arg(account.value()->freeTag));
    }

private:
    SignInSlowing &m_slowing;
};

void createLogon(const ScriptRequest &request, httplib::Response &response, ScriptLimits &limits)
{
    // A value that was not UTF-8 arrives as no value, and is refused as an empty one.
    const QString userName = request.value(QStringLiteral("us")).value_or(QString());
    const QString password = request.value(QStringLiteral("ps")).value_or(QString());
    if (userName.isEmpty() || password.isEmpty())
        return replyScript(response, protocol::badWord); // the client says the name is not allowed
    // The turn comes first: a request put off to wait for one runs again
    // from the start, and must not be counted against the limits twice.
    const std::optional<WorkTurns::Turn> turn = passwordTurn(response);
    if (!turn)
        return;
    // The client tells the student that no account can be made now and to
    // try later, which is what a limit means.
    if (!limits.registrationsPerAddress.take(request.clientKey())
        || !limits.registrationsOverall.take(QStringLiteral("everyone")))
        return replyScript(response, protocol::fullWord);
    const Outcome<AccountCreation> created = registerAccount(request.storage(), *turn, userName, password);
    if (!created.ok())
        return replyError(response, created.error(), ReplyKind::Script);
    switch (created.value()) {
    case AccountCreation::Created:
        return replyScript(response, protocol::okWord);
    case AccountCreation::NameTaken:
        return replyScript(response, protocol::existsWord);
    case AccountCreation::Full:
        return replyScript(response, protocol::fullWord);
    case AccountCreation::NameRefused:
        return replyScript(response, protocol::badWord);
    }
}

} // namespace

void addAccountScripts(ScriptRouter &router, ScriptLimits &limits, SignInSlowing &slowing)
{
    router.get("/start_app.asp", SignIn(slowing));
    router.get("/create_orax_logon.asp", [&limits](const ScriptRequest &request, httplib::Response &response) {
        createLogon(request, response, limits);
    });
}
