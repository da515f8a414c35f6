/*
 * Turns the outcomes of the account request loops into message boxes. tellAndAskAgain is handed to
 * accounts::signIn and accounts::signUp as the callback that reports each failed request and
 * decides whether the loop asks again. The switch on each final outcome then shows the matching
 * message. A GaveUp outcome shows nothing more, since the callback has already told the student.
 */
#include "shell/ui/AccountMessages.h"

#include "core/Texts.h"
#include "shell/core/Accounts.h"
#include "ui/Messages.h"

namespace accountMessages {

namespace {

// An empty reply is reported and asked again; a run of unrecognised replies
// is reported and ends the attempt.
bool tellAndAskAgain(retry::Trouble trouble)
{
    // Returning true lets the loop ask again, so an unreachable service shows this message on each
    // failed try for as long as the loop keeps asking.
    if (trouble == retry::Trouble::NoReply) {
        showMessage(texts::cannotConnect, QMessageBox::Critical);
        return true;
    }
    showMessage(texts::unrecognisedReply, QMessageBox::Critical);
    return false;
}

} // namespace

std::optional<UserIdentity> signIn(ServiceRequest &request, const QString &userName, const QString &password)
{
    using Kind = accounts::SignInOutcome::Kind;
    const accounts::SignInOutcome outcome = accounts::signIn(request, userName, password, tellAndAskAgain);
    // Malformed and Unreachable share one message; GaveUp returns nullopt silently because
    // tellAndAskAgain already showed the unrecognised-reply message.
    switch (outcome.kind) {
    case Kind::Accepted:
        return outcome.identity;
    case Kind::Refused:
        showMessage(QStringLiteral("Wrong username or password"), QMessageBox::Critical);
        break;
    case Kind::Malformed:
    case Kind::Unreachable:
        showMessage(QStringLiteral("Error connecting to the server, please try again"), QMessageBox::Critical);
        break;
    case Kind::GaveUp:
        break;
    }
    return std::nullopt;
}

bool signUp(ServiceRequest &request, const QString &userName, const QString &password)
{
    // Each outcome maps to one box of its own severity: Exists is only informational, while Full
    // is critical.
    switch (accounts::signUp(request, userName, password, tellAndAskAgain)) {
    case accounts::SignUpOutcome::Created:
        return true;
    case accounts::SignUpOutcome::Exists:
        showMessage(QStringLiteral("User already exist,Please try another one..."), QMessageBox::Information);
        return false;
    case accounts::SignUpOutcome::NameRefused:
        showMessage(QStringLiteral("This user name cannot be used: it is too long or not allowed. "
                                   "Please choose another one."),
                    QMessageBox::Warning);
        return false;
    case accounts::SignUpOutcome::Full:
        showMessage(QStringLiteral("No more accounts can be created at the moment. Please try again later."),
                    QMessageBox::Critical);
        return false;
    case accounts::SignUpOutcome::GaveUp:
        return false;
    }
    // Reached only for a value outside the listed outcomes, since every case returns.
    return false;
}

} // namespace accountMessages
