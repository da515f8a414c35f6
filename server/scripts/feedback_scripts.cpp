// The feedback page shown in the client's feedback window, and the form post
// that stores what the student wrote.
//
// The page names its user like every user script, and the form carries a
// token derived from the session, so another site cannot post feedback in a
// student's name through the student's cookie. The cookie itself stays as the
// client knows it.

#include "scripts/scripts.h"

#include "accounts/credentials.h"
#include "accounts/sessions.h"
#include "http/html_page.h"
#include "http/replies.h"
#include "http/script_request.h"
#include "http/script_router.h"
#include "http/service_error.h"
#include "scripts/script_limits.h"
#include "storage/feedback_store.h"
#include "storage/storage.h"

#include <httplib.h>

namespace {

// problemWith compares this against the raw size, so trailing spaces count. The same number is the
// textarea's maxlength, which limits typing in the browser, but a hand-made post still meets the
// server check.
constexpr qsizetype maxMessageLength = 5000;
// Passed to sessionFormToken in both showForm and receiveForm, so the token is tied to this form;
// if the two calls used different bytes, every post would be refused as stale.
const QByteArray formPurpose = "feedback form";

// Built once and used three ways: it fills the subject list, problemWith accepts only these exact
// strings, and its first entry is the subject a fresh form starts with. Reordering the list
// changes that default.
const QStringList &topics()
{
    static const QStringList list = {
        QStringLiteral("The program in general"),
        QStringLiteral("Questions and explanations"),
        QStringLiteral("Tests and timing"),
        QStringLiteral("Statistics and review"),
        QStringLiteral("Memory cards and games"),
        QStringLiteral("Something else"),
    };
    return list;
}

// What the student typed, kept as typed so a refused form can be shown again.
struct FeedbackForm {
    int userId = 0;
    QString topic;
    QString message;
    QString rating;
};

// Marks the option equal to chosen, so a refused form keeps its subject. A chosen value outside
// topics marks none, and the browser then shows the first option.
QString topicOptions(const QString &chosen)
{
    QString options;
    for (const QString &topic : topics()) {
        const QString selected = topic == chosen ? QStringLiteral(" selected") : QString();
        options += QStringLiteral("<option%1>%2</option>\n").arg(selected, escapeHtml(topic));
    }
    return options;
}

// The empty value is a real radio button captioned "no rating", so a student can take a rating
// back. These values must stay in step with the ratings list in problemWith. They are fixed
// digits, so they go in unescaped.
QString ratingChoices(const QString &chosen)
{
    QString choices = QStringLiteral("<fieldset>\n<legend>How useful is the program for you? (optional)</legend>\n");
    const QStringList values = {QString(), "1", "2", "3", "4", "5"};
    for (const QString &value : values) {
        const QString checked = value == chosen ? QStringLiteral(" checked") : QString();
        const QString caption = value.isEmpty() ? QStringLiteral("no rating") : value;
        choices += QStringLiteral("<label><input type=\"radio\" name=\"rating\" value=\"%1\"%2> %3</label>\n")
                       .arg(value, checked, caption);
    }
    return choices + QStringLiteral("</fieldset>\n");
}

// Student text (topic and message) is escaped. The user id is a number and the token is sent as
// Latin-1 in a hidden field. receiveForm reads that field back with toLatin1 before comparing, so
// the token must stay within Latin-1.
QString formPage(const FeedbackForm &form, const QByteArray &token, const QString &problem)
{
    QString body = QStringLiteral("<h1>Send us your feedback</h1>\n"
                                  "<p>Tell us what works for you and what does not. We read every message; "
                                  "it helps us decide what to improve next.</p>\n");
    if (!problem.isEmpty())
        body += QStringLiteral("<p class=\"problem\">%1</p>\n").arg(escapeHtml(problem));
    body += QStringLiteral("<form method=\"post\" action=\"feedback_orax.asp\" accept-charset=\"utf-8\">\n"
                           "<input type=\"hidden\" name=\"user\" value=\"%1\">\n"
                           "<input type=\"hidden\" name=\"token\" value=\"%2\">\n"
                           "<label for=\"topic\">Subject</label>\n<select id=\"topic\" name=\"topic\">\n%3</select>\n"
                           "<label for=\"message\">Your message</label>\n"
                           "<textarea id=\"message\" name=\"message\" rows=\"10\" maxlength=\"%4\" required>%5"
                           "</textarea>\n%6"
                           "<button type=\"submit\">Send feedback</button>\n</form>\n")
                .arg(QString::number(form.userId), QString::fromLatin1(token), topicOptions(form.topic),
                     QString::number(maxMessageLength), escapeHtml(form.message), ratingChoices(form.rating));
    return htmlPage(QStringLiteral("Feedback"), body);
}

// Only reached after problemWith passed, so rating is empty or a digit from 1 to 5 and is inserted
// unescaped.
QString thanksPage(const FeedbackForm &form)
{
    const QString rating = form.rating.isEmpty() ? QString()
                                                 : QStringLiteral("<p>Your rating: %1 of 5.</p>\n").arg(form.rating);
    const QString body =
        QStringLiteral("<h1>Thank you!</h1>\n<p>We received your feedback about <b>%1</b>:</p>\n"
                       "<p class=\"quote\">%2</p>\n%3"
                       "<p><a href=\"feedback_orax.asp?user=%4\">Send more feedback</a></p>\n")
            .arg(escapeHtml(form.topic), escapeHtml(form.message), rating, QString::number(form.userId));
    return htmlPage(QStringLiteral("Thank you for your feedback"), body);
}

// A post without its session's token is refused, but what was typed is shown
// so the student can copy it; the page offers no form that would send it.
QString staleFormPage(const FeedbackForm &form)
{
    const QString body =
        QStringLiteral("<h1>Please open the feedback page again</h1>\n"
                       "<p>This form no longer belongs to your session (for example after signing in again), "
                       "so nothing was stored. Your message was:</p>\n<p class=\"quote\">%1</p>\n"
                       "<p><a href=\"feedback_orax.asp?user=%2\">Open the feedback page</a></p>\n")
            .arg(escapeHtml(form.message), QString::number(form.userId));
    return htmlPage(QStringLiteral("Please open the feedback page again"), body);
}

// Feedback over the limits is not stored; what was typed is shown so the
// student can send it later.
QString tooManyPage(const FeedbackForm &form)
{
    const QString body =
        QStringLiteral("<h1>Please send this later</h1>\n"
                       "<p>We have received a lot of feedback from you or your network in a short time, "
                       "so this message was not stored. Please try again in a few minutes. Your message was:</p>\n"
                       "<p class=\"quote\">%1</p>\n"
                       "<p><a href=\"feedback_orax.asp?user=%2\">Open the feedback page</a></p>\n")
            .arg(escapeHtml(form.message), QString::number(form.userId));
    return htmlPage(QStringLiteral("Please send this later"), body);
}

// Empty when the form can be stored, else what the student should change.
QString problemWith(const FeedbackForm &form)
{
    if (!topics().contains(form.topic))
        return QStringLiteral("Please choose a subject from the list.");
    if (form.message.trimmed().isEmpty())
        return QStringLiteral("Please write a message before you send it.");
    // size() counts UTF-16 code units, so a character outside the basic plane, such as many emoji,
    // counts as two toward the limit.
    if (form.message.size() > maxMessageLength)
        return QStringLiteral("Your message is longer than %1 characters; please shorten it.").arg(maxMessageLength);
    static const QStringList ratings = {QString(), "1", "2", "3", "4", "5"};
    if (!ratings.contains(form.rating))
        return QStringLiteral("Please choose a rating from 1 to 5, or no rating.");
    return QString();
}

// The fresh form starts with an empty message and an empty rating, which checks the "no rating"
// button.
void showForm(const ScriptRequest &request, httplib::Response &response)
{
    const Outcome<int> user = requireUser(request, QStringLiteral("user"));
    if (!user.ok())
        return replyError(response, user.error(), ReplyKind::Page);
    replyPage(response, formPage({user.value(), topics().first(), QString(), QString()},
                                 sessionFormToken(request, formPurpose), QString()));
}

// The checks run in a fixed order: user, token, content, limits, storage. A post with a wrong
// token or a content problem returns before any limit is taken, so a foreign post or a typing
// mistake does not use up the student's quota.
void receiveForm(const ScriptRequest &request, httplib::Response &response, ScriptLimits &limits)
{
    const Outcome<int> user = requireUser(request, QStringLiteral("user"));
    if (!user.ok())
        return replyError(response, user.error(), ReplyKind::Page);
    const FeedbackForm form{user.value(), request.value(QStringLiteral("topic")).value_or(QString()),
                            request.value(QStringLiteral("message")).value_or(QString()),
                            request.value(QStringLiteral("rating")).value_or(QString())};
    const QByteArray expected = sessionFormToken(request, formPurpose);
    // form is built before this check so that the refused post can still show the student what was
    // typed.
    if (!sameToken(request.value(QStringLiteral("token")).value_or(QString()).toLatin1(), expected)) {
        replyPage(response, staleFormPage(form));
        // Set after replyPage, so this status replaces whatever replyPage set, while the page body
        // stays.
        response.status = 403;
        return;
    }
    if (const QString problem = problemWith(form); !problem.isEmpty()) {
        replyPage(response, formPage(form, expected, problem));
        response.status = 400;
        return;
    }
    // Short-circuit order matters. If the account limit refuses, the address limit is not taken.
    // If the account take succeeds but the address refuses, the account's take is already spent.
    // For example, a student on a busy shared address loses one account take with each refused
    // post.
    if (!limits.feedbackPerAccount.take(QString::number(form.userId))
        || !limits.feedbackPerAddress.take(request.clientKey())) {
        replyPage(response, tooManyPage(form));
        response.status = 429;
        return;
    }
    // toInt needs no check here because problemWith allowed only "1" to "5". An empty rating
    // becomes no value rather than 0.
    const std::optional<int> rating = form.rating.isEmpty() ? std::nullopt : std::optional<int>(form.rating.toInt());
    const Outcome<qint64> stored = request.storage().feedback().add({form.userId, form.topic, form.message, rating});
    // On a storage failure the generic error page is sent, so the typed message is not shown
    // again, unlike the refusals above.
    if (!stored.ok())
        return replyError(response, stored.error(), ReplyKind::Page);
    replyPage(response, thanksPage(form));
}

} // namespace

// limits is captured by reference and must outlive the router. GET and POST share one path: GET
// shows the form and POST receives it.
void addFeedbackScripts(ScriptRouter &router, ScriptLimits &limits)
{
    router.get("/feedback_orax.asp", showForm);
    router.post("/feedback_orax.asp", [&limits](const ScriptRequest &request, httplib::Response &response) {
        receiveForm(request, response, limits);
    });
}
