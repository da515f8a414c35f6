/*
 * Builds the sign-in and registration request addresses, sorts each raw service reply into a small
 * set of kinds, and runs the loops that send a request and show the matching message. signIn and
 * registerAccount each build their address once, then call OpenURL on that same address on every
 * pass and hand each reply to their reader. An empty reply shows the connection message and
 * restarts the count of unrecognised replies, so only unrecognised replies in a row count toward
 * unrecognisedRepliesAllowed.
 */
#include "Accounts.h"

#include "Messages.h"
#include "Replies.h"
#include "ServiceAddress.h"
#include "ServiceRequest.h"

namespace accounts {

namespace {

// The message both loops show for an empty reply.
const QString cannotConnect = QStringLiteral("Cannot Connect to the server !");

// Shown only once the limit of unrecognised replies in a row is reached. It uses the same Critical
// icon as the other failures.
void reportUnrecognisedReply()
{
    showMessage(QStringLiteral("The server answered in a way this program does not understand. "
                               "Please try again later."),
                QMessageBox::Critical);
}

} // namespace

QString signInAddress(const QString &userName, const QString &password)
{
    // Works on a copy, so the caller's string is left as it was.
    QString name = userName;
    name.replace(QStringLiteral("-AT-"), QStringLiteral("@"));
    return service::requestAddress(QStringLiteral("start_app.asp"),
                                   {{QStringLiteral("Uname"), name}, {QStringLiteral("pass"), password}});
}

QString registrationAddress(const QString &userName, const QString &password)
{
    // Unlike signInAddress, the user name goes out unchanged, under its own parameter names.
    return service::requestAddress(QStringLiteral("create_orax_logon.asp"),
                                   {{QStringLiteral("us"), userName}, {QStringLiteral("ps"), password}});
}

SignInReply readSignInReply(const QString &reply)
{
    using Kind = SignInReply::Kind;
    // The checks run in this order: empty, the refusal word, then the USEROK tag. Only a reply
    // carrying the tag is split.
    if (reply.isEmpty())
        return {Kind::Empty, {}};
    if (replies::isWord(reply, QStringLiteral("USERBAD;")))
        return {Kind::Refused, {}};
    if (!replies::hasTag(reply, QStringLiteral("USEROK")))
        return {Kind::Unrecognised, {}};

    // For a reply whose split yields the items USEROK, 12 and 0, the id is 12 and the free tag is
    // empty. Items past the third are ignored.
    const QStringList items = replies::plainSplit(reply, QStringLiteral(";"));
    if (items.size() < 3)
        return {Kind::Malformed, {}};
    // An id that toInt16 cannot give makes the reply Malformed, not Unrecognised.
    const std::optional<qint16> id = replies::toInt16(items[1]);
    if (!id)
        return {Kind::Malformed, {}};
    // A third item of exactly "0" means no free tag and is stored as a null QString. Any other
    // text is kept as the tag.
    const QString freeTag = items[2] == QLatin1String("0") ? QString() : items[2];
    return {Kind::Accepted, UserIdentity{*id, freeTag}};
}

RegistrationReply readRegistrationReply(const QString &reply)
{
    // Only the words OK and EXIST, as judged by replies::isWord, are known. Any other non-empty
    // reply is Unrecognised.
    if (reply.isEmpty())
        return RegistrationReply::Empty;
    if (replies::isWord(reply, QStringLiteral("OK")))
        return RegistrationReply::Created;
    if (replies::isWord(reply, QStringLiteral("EXIST")))
        return RegistrationReply::Exists;
    return RegistrationReply::Unrecognised;
}

std::optional<UserIdentity> signIn(ServiceRequest &request, const QString &userName,
                                   const QString &password)
{
    using Kind = SignInReply::Kind;
    const QString address = signInAddress(userName, password);
    // Counts unrecognised replies in a row. It is reset on an empty reply, so an empty reply
    // between two odd ones starts the count again.
    int unrecognised = 0;
    for (;;) {
        const SignInReply reply = readSignInReply(request.OpenURL(address));
        switch (reply.kind) {
        case Kind::Accepted:
            return reply.identity;
        case Kind::Refused:
            showMessage(QStringLiteral("Wrong username or password"), QMessageBox::Critical);
            return std::nullopt;
        // A USEROK reply lacking a usable id or free-tag item is not asked again; it ends the
        // sign-in.
        case Kind::Malformed:
            showMessage(QStringLiteral("Error connecting to the server, please try again"),
                        QMessageBox::Critical);
            return std::nullopt;
        case Kind::Empty:
            // An empty reply has no limit: after the message the same address is requested again.
            unrecognised = 0;
            showMessage(cannotConnect, QMessageBox::Critical);
            break;
        case Kind::Unrecognised:
            // With unrecognisedRepliesAllowed at 3, the first two unrecognised replies are asked
            // again silently and the third is reported.
            if (++unrecognised >= unrecognisedRepliesAllowed) {
                reportUnrecognisedReply();
                return std::nullopt;
            }
            break;
        }
    }
}

bool registerAccount(ServiceRequest &request, const QString &userName, const QString &password)
{
    const QString address = registrationAddress(userName, password);
    int unrecognised = 0;
    for (;;) {
        switch (readRegistrationReply(request.OpenURL(address))) {
        case RegistrationReply::Created:
            return true;
        // An existing name is shown as an Information box rather than an error, and ends the loop
        // with false.
        case RegistrationReply::Exists:
            showMessage(QStringLiteral("User already exist,Please try another one..."),
                        QMessageBox::Information);
            return false;
        // The same reset as in signIn: empty replies never count toward the limit.
        case RegistrationReply::Empty:
            unrecognised = 0;
            showMessage(cannotConnect, QMessageBox::Critical);
            break;
        case RegistrationReply::Unrecognised:
            if (++unrecognised >= unrecognisedRepliesAllowed) {
                reportUnrecognisedReply();
                return false;
            }
            break;
        }
    }
}

} // namespace accounts
