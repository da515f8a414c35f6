// Sign-in and registration.

#include "scripts/scripts.h"

#include "accounts/credentials.h"
#include "accounts/login_delay.h"
#include "accounts/registration.h"
#include "accounts/sessions.h"
#include "http/replies.h"
#include "http/script_request.h"
#include "http/script_router.h"
#include "http/service_error.h"
#include "scripts/script_limits.h"
#include "storage/accounts_store.h"
#include "storage/storage.h"

#include <httplib.h>

#include <thread>

namespace {

const QString signInRefused = QStringLiteral("USERBAD;");
// The client tells the student that the name is not allowed.
const QString nameRefused = QStringLiteral("BAD");

void refuseSignIn(const QString &userName, AccountsStore &accounts, httplib::Response &response)
{
    if (!accounts.recordLoginFailure(userName).ok())
        return replyError(response, ServiceError::Storage, ReplyKind::Script);
    replyScript(response, signInRefused);
}

// The wait comes before the password is checked, and for right and wrong
// passwords alike, so a guesser cannot learn the answer early by hanging up.
void waitForPreviousFailures(AccountsStore &accounts, const QString &userName)
{
    const Outcome<int> failures = accounts.loginFailures(userName);
    if (failures.ok())
        std::this_thread::sleep_for(loginDelay(failures.value()));
}

void startApp(const ScriptRequest &request, httplib::Response &response)
{
    const std::optional<QString> userName = request.value(QStringLiteral("Uname"));
    const std::optional<QString> password = request.value(QStringLiteral("pass"));
    if (!userName || !password || userName->isEmpty())
        return replyScript(response, signInRefused);

    Storage &storage = request.storage();
    AccountsStore accounts = storage.accounts();
    waitForPreviousFailures(accounts, *userName);
    const Outcome<std::optional<StoredAccount>> account = accounts.find(*userName);
    if (!account.ok())
        return replyError(response, account.error(), ReplyKind::Script);
    if (!account.value() || !passwordMatches(account.value()->passwordHash, *password))
        return refuseSignIn(*userName, accounts, response);

    const Outcome<QByteArray> cookie = startSession(storage, account.value()->id);
    if (!cookie.ok() || !accounts.clearLoginFailures(*userName).ok())
        return replyError(response, ServiceError::Storage, ReplyKind::Script);
    response.set_header("Set-Cookie", cookie.value().toStdString());
    replyScript(response, QStringLiteral("USEROK;%1;%2").arg(account.value()->id).arg(account.value()->freeTag));
}

void createLogon(const ScriptRequest &request, httplib::Response &response, ScriptLimits &limits)
{
    // A value that was not UTF-8 arrives as no value, and is refused as an empty one.
    const QString userName = request.value(QStringLiteral("us")).value_or(QString());
    const QString password = request.value(QStringLiteral("ps")).value_or(QString());
    if (userName.isEmpty() || password.isEmpty())
        return replyScript(response, nameRefused);
    // The client tells the student that no account can be made now and to
    // try later, which is what a limit means.
    if (!limits.registrationsPerAddress.take(request.clientKey())
        || !limits.registrationsOverall.take(QStringLiteral("everyone")))
        return replyScript(response, QStringLiteral("FULL"));

    const Outcome<AccountCreation> created = registerAccount(request.storage(), userName, password);
    if (!created.ok())
        return replyError(response, created.error(), ReplyKind::Script);
    switch (created.value()) {
    case AccountCreation::Created:
        return replyScript(response, QStringLiteral("OK"));
    case AccountCreation::NameTaken:
        return replyScript(response, QStringLiteral("EXIST"));
    case AccountCreation::Full:
        return replyScript(response, QStringLiteral("FULL"));
    case AccountCreation::NameRefused:
        return replyScript(response, nameRefused);
    }
}

} // namespace

void addAccountScripts(ScriptRouter &router, ScriptLimits &limits)
{
    router.get("/start_app.asp", startApp);
    router.get("/create_orax_logon.asp", [&limits](const ScriptRequest &request, httplib::Response &response) {
        createLogon(request, response, limits);
    });
}
