/*
 * Turns a user name and password into the sign-in and registration requests and sorts each raw
 * reply into a kind. Both requests run through retry::untilRead, which repeats them while the
 * reply is empty or unrecognised and lets askAgain decide whether to go on. The last reply read is
 * then mapped to the outcome the window acts on.
 */
#include "shell/core/Accounts.h"

#include "core/Replies.h"
#include "core/ServiceAddress.h"
#include "core/ServiceRequest.h"
#include "protocol/ReplyWords.h"

namespace accounts {

// Any non-empty reply counts as an answer; its content is not read.
bool serviceAnswers(const service::Fetch &fetch)
{
    return !fetch(service::requestAddress(QStringLiteral("show.asp"))).isEmpty();
}

QString signInAddress(const QString &userName, const QString &password)
{
    QString name = userName;
    name.replace(QStringLiteral("-AT-"), QStringLiteral("@"));
    return service::requestAddress(QStringLiteral("start_app.asp"),
                                   {{QStringLiteral("Uname"), name}, {QStringLiteral("pass"), password}});
}

QString registrationAddress(const QString &userName, const QString &password)
{
    // Unlike signInAddress, this passes the user name on unchanged.
    return service::requestAddress(QStringLiteral("create_orax_logon.asp"),
                                   {{QStringLiteral("us"), userName}, {QStringLiteral("ps"), password}});
}

SignInReply readSignInReply(const QString &reply)
{
    using Kind = SignInReply::Kind;
    // The checks run in order: empty, then the refusal word, then the signed-in tag. Only a tagged
    // reply is split.
    if (reply.isEmpty())
        return {Kind::Empty, {}};
    if (replies::isWord(reply, protocol::signInRefusedWord))
        return {Kind::Refused, {}};
    if (!replies::hasTag(reply, protocol::signedInTag))
        return {Kind::Unrecognised, {}};

    // Example: if the second item is "42" and the third is "0", the result is id 42 with an empty
    // free tag. Any third item other than "0" becomes the tag. The first item, and any after the
    // third, are not read.
    const QStringList items = replies::plainSplit(reply, QStringLiteral(";"));
    if (items.size() < 3)
        return {Kind::Malformed, {}};
    const std::optional<qint16> id = replies::toInt16(items[1]);
    if (!id)
        return {Kind::Malformed, {}};
    const QString freeTag = items[2] == QLatin1String("0") ? QString() : items[2];
    return {Kind::Accepted, UserIdentity{*id, freeTag}};
}

RegistrationReply readRegistrationReply(const QString &reply)
{
    if (reply.isEmpty())
        return RegistrationReply::Empty;
    if (replies::isWord(reply, protocol::okWord))
        return RegistrationReply::Created;
    if (replies::isWord(reply, protocol::existsWord))
        return RegistrationReply::Exists;
    if (replies::isWord(reply, protocol::badWord))
        return RegistrationReply::NameRefused;
    if (replies::isWord(reply, protocol::fullWord))
        return RegistrationReply::Full;
    return RegistrationReply::Unrecognised;
}

SignInOutcome signIn(ServiceRequest &request, const QString &userName, const QString &password,
                     const retry::AskAgain &askAgain)
{
    using Kind = SignInReply::Kind;
    const QString address = signInAddress(userName, password);
    SignInReply reply;
    bool unreachable = false;
    const bool read = retry::untilRead(
        [&] {
            reply = readSignInReply(request.OpenURL(address));
            // A failed request ends the loop at once instead of asking again. This flag is checked
            // before the reply kind below.
            unreachable = request.lastFailed();
            if (unreachable)
                return retry::Read::Done;
            switch (reply.kind) {
            case Kind::Empty:
                return retry::Read::NoReply;
            case Kind::Unrecognised:
                return retry::Read::Unreadable;
            default:
                return retry::Read::Done;
            }
        },
        askAgain);
    if (!read)
        return {SignInOutcome::Kind::GaveUp, {}};
    if (unreachable)
        return {SignInOutcome::Kind::Unreachable, {}};
    if (reply.kind == Kind::Accepted)
        return {SignInOutcome::Kind::Accepted, reply.identity};
    // Only Refused or Malformed can get here, since Empty and Unrecognised never end the loop as
    // read.
    return {reply.kind == Kind::Refused ? SignInOutcome::Kind::Refused : SignInOutcome::Kind::Malformed, {}};
}

SignUpOutcome signUp(ServiceRequest &request, const QString &userName, const QString &password,
                     const retry::AskAgain &askAgain)
{
    const QString address = registrationAddress(userName, password);
    RegistrationReply reply = RegistrationReply::Empty;
    const bool read = retry::untilRead(
        [&] {
            reply = readRegistrationReply(request.OpenURL(address));
            // There is no lastFailed check here, so an unreachable service shows up as an empty
            // reply and askAgain is asked.
            if (reply == RegistrationReply::Empty)
                return retry::Read::NoReply;
            if (reply == RegistrationReply::Unrecognised)
                return retry::Read::Unreadable;
            return retry::Read::Done;
        },
        askAgain);
    if (!read)
        return SignUpOutcome::GaveUp;
    switch (reply) {
    case RegistrationReply::Created:
        return SignUpOutcome::Created;
    case RegistrationReply::NameRefused:
        return SignUpOutcome::NameRefused;
    case RegistrationReply::Full:
        return SignUpOutcome::Full;
    // Once the loop has read, only Exists is left, since Empty and Unrecognised never end it.
    default:
        return SignUpOutcome::Exists;
    }
}

} // namespace accounts
