// The feedback page: who may see it, the form's token, what is stored and
// how typed text comes back in HTML.

#include "support/ServiceFixture.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <chrono>
#include <vector>

namespace {

const QByteArray formPage = "/feedback_orax.asp";

// Finds the hidden input named token and returns its 64 lowercase hex digits. It returns an empty
// array when the page has no such input, so a refusal page, or a page whose token has another
// shape, yields "" rather than failing.
QByteArray tokenIn(const QByteArray &html)
{
    static const QRegularExpression hidden(QStringLiteral("name=\"token\" value=\"([0-9a-f]{64})\""));
    const QRegularExpressionMatch match = hidden.match(QString::fromUtf8(html));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

// QUrl::toPercentEncoding writes a space as %20 and never as "+", so bodies built here never use
// the browser's "+" form; formBrowsersSendIsDecoded covers that form by hand.
QByteArray encoded(const QString &value)
{
    return QUrl::toPercentEncoding(value);
}

// Builds a form-encoded body with its fields in the order user, token, topic, message, rating. The
// user id and the hex token are joined unencoded. An empty rating gives "rating=" with nothing
// after it, which postStoresFeedbackAndShowsItEscaped expects to be stored as NULL.
QByteArray formBody(int userId, const QByteArray &token, const QString &topic, const QString &message,
                    const QString &rating)
{
    return "user=" + QByteArray::number(userId) + "&token=" + token + "&topic=" + encoded(topic)
           + "&message=" + encoded(message) + "&rating=" + encoded(rating);
}

} // namespace

// Every slot except feedbackOverTheLimitsIsNotStored talks to the one service and database made in
// initTestCase, so feedback rows pile up from slot to slot. Checks therefore read the newest row
// by id, or compare counts taken before and after a post.
class ServerFeedbackTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void formIsServedToItsOwnUser();
    void otherPagesAreRefused_data();
    void otherPagesAreRefused();
    void postStoresFeedbackAndShowsItEscaped_data();
    void postStoresFeedbackAndShowsItEscaped();
    void formBrowsersSendIsDecoded();
    void refusedPostsStoreNothingAndKeepTheText_data();
    void refusedPostsStoreNothingAndKeepTheText();
    void feedbackOverTheLimitsIsNotStored();

private:
    // Asks for the user's own form page with that user's cookie and returns its token, or "" if
    // the page carried none.
    QByteArray tokenFor(const SignedIn &user);
    // Opens a new reader on the shared database on each call, so the count includes every row
    // stored before it.
    int feedbackRows();

    QTemporaryDir m_dir;
    std::unique_ptr<ServiceUnderTest> m_service;
    SignedIn m_ann;
    SignedIn m_bob;
};

// The data functions of later slots read m_ann and m_bob. This works because QtTest calls each
// data function only after initTestCase has run.
void ServerFeedbackTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(FixturePack::standard().writeTo(m_dir.filePath("pack")));
    m_service = std::make_unique<ServiceUnderTest>(testStorageUrl(m_dir.filePath("orax.db")),
                                                   m_dir.filePath("pack"));
    // start gives back an error text on failure and nothing when the service is up.
    const auto error = m_service->start();
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    auto client = m_service->client();
    const auto ann = signIn(client, "ann", "pw-ann");
    const auto bob = signIn(client, "bob", "pw-bob");
    QVERIFY(ann && bob);
    m_ann = *ann;
    m_bob = *bob;
}

// Traced with the limits below: cy's first post is stored. Cy's second post breaks the
// one-per-account limit and gets 429. Di and ed are then stored, so a refused post does not use up
// one of the address's three. Flo is the fourth attempt to be stored from the address and is
// refused. That leaves exactly 3 rows in this separate database.
void ServerFeedbackTest::feedbackOverTheLimitsIsNotStored()
{
    // A service of its own: one message per account, three per address.
    const QString dbPath = m_dir.filePath("limited.db");
    ServiceUnderTest limited(testStorageUrl(dbPath), m_dir.filePath("pack"), [](ServiceOptions &options) {
        options.limits.feedbackPerAccount = {1, std::chrono::hours(1)};
        options.limits.feedbackPerAddress = {3, std::chrono::hours(1)};
    });
    const auto error = limited.start();
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    auto client = limited.client();
    // Each post first fetches a fresh token from the poster's own form, so a 429 here comes from
    // the limits and not from a token check.
    const auto post = [&](const SignedIn &user, const QString &message) {
        const QByteArray page = formPage + "?user=" + QByteArray::number(user.userId);
        const QByteArray token = tokenIn(get(client, page, user.cookie).body);
        return postForm(client, formPage, formBody(user.userId, token, "Something else", message, ""), user.cookie);
    };
    std::vector<SignedIn> users;
    for (const char *name : {"cy", "di", "ed", "flo"}) {
        const auto user = signIn(client, name, "pw");
        QVERIFY(user);
        users.push_back(*user);
    }
    QCOMPARE(post(users[0], "first").status, 200);
    const Reply again = post(users[0], "second thought");
    QCOMPARE(again.status, 429);
    QVERIFY(again.body.contains("Please send this later"));
    // Even a post refused for its rate comes back with the typed text, so the user can send it
    // later.
    QVERIFY(again.body.contains("second thought"));
    QCOMPARE(post(users[1], "from di").status, 200);
    QCOMPARE(post(users[2], "from ed").status, 200);
    QCOMPARE(post(users[3], "from flo").status, 429); // the address has used its three
    QCOMPARE(DatabaseReader(dbPath).scalar("SELECT COUNT(*) FROM feedback").toInt(), 3);
}

void ServerFeedbackTest::cleanupTestCase()
{
    // Stops the shared service at the end, before m_dir removes its files.
    m_service.reset();
}

QByteArray ServerFeedbackTest::tokenFor(const SignedIn &user)
{
    auto client = m_service->client();
    return tokenIn(get(client, formPage + "?user=" + QByteArray::number(user.userId), user.cookie).body);
}

int ServerFeedbackTest::feedbackRows()
{
    DatabaseReader db(m_dir.filePath("orax.db"));
    return db.scalar("SELECT COUNT(*) FROM feedback").toInt();
}

void ServerFeedbackTest::formIsServedToItsOwnUser()
{
    auto client = m_service->client();
    const Reply reply = get(client, formPage + "?user=" + QByteArray::number(m_ann.userId), m_ann.cookie);
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.contentType, QByteArray("text/html; charset=utf-8"));
    QVERIFY(reply.body.contains("<form method=\"post\" action=\"feedback_orax.asp\""));
    QVERIFY(reply.body.contains("name=\"user\" value=\"" + QByteArray::number(m_ann.userId) + "\""));
    QVERIFY(reply.body.contains("<select id=\"topic\" name=\"topic\">"));
    QVERIFY(reply.body.contains("<textarea id=\"message\" name=\"message\""));
    // A rating choice of 5 is checked as the sign that the rating inputs are present.
    QVERIFY(reply.body.contains("name=\"rating\" value=\"5\""));
    // The token belongs to the session: another session gets another one.
    const QByteArray token = tokenIn(reply.body);
    QVERIFY(!token.isEmpty());
    QCOMPARE(tokenFor(m_ann), token);
    QVERIFY(tokenFor(m_bob) != token);
}

// Only a request with no user key at all gets 400. A user value that is not a number, someone
// else's id, no cookie, or a session the service does not know all get 403.
void ServerFeedbackTest::otherPagesAreRefused_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("cookie");
    QTest::addColumn<int>("status");
    QTest::newRow("another user's page") << "?user=" + QByteArray::number(m_bob.userId) << m_ann.cookie << 403;
    QTest::newRow("no cookie") << "?user=" + QByteArray::number(m_ann.userId) << QByteArray() << 403;
    QTest::newRow("unknown session") << "?user=" + QByteArray::number(m_ann.userId)
                                     << QByteArray("ORAXSESSION=" + QByteArray(64, 'a')) << 403;
    QTest::newRow("user not a number") << QByteArray("?user=ann") << m_ann.cookie << 403;
    QTest::newRow("no user key") << QByteArray() << m_ann.cookie << 400;
}

// Every refusal is still a whole HTML page, but it carries neither a form nor anything named
// token.
void ServerFeedbackTest::otherPagesAreRefused()
{
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, cookie);
    QFETCH(int, status);
    auto client = m_service->client();
    const Reply reply = get(client, formPage + query, cookie);
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.contentType, QByteArray("text/html; charset=utf-8"));
    QVERIFY(reply.body.startsWith("<!DOCTYPE html>"));
    QVERIFY(!reply.body.contains("<form"));
    QVERIFY(!reply.body.contains("token"));
}

// The first row checks that <, >, &, double quotes and apostrophes are escaped while CR LF is kept
// as it is. The second row checks that non-ASCII text passes through as its UTF-8 bytes. The
// 5000-character message is the longest one accepted, since 5001 is refused in
// refusedPostsStoreNothingAndKeepTheText.
void ServerFeedbackTest::postStoresFeedbackAndShowsItEscaped_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("rating");
    QTest::addColumn<QByteArray>("shown"); // how the message must appear in the thank-you page
    QTest::newRow("markup and quotes")
        << "I <3 the timer & \"breaks\"\r\n<script>alert('x')</script>" << "4"
        << QByteArray("I &lt;3 the timer &amp; &quot;breaks&quot;\r\n&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;");
    QTest::newRow("no rating, non-ASCII") << QString::fromUtf8("Tr\xC3\xA8s utile \xE2\x80\x93 merci") << ""
                                          << QByteArray("Tr\xC3\xA8s utile \xE2\x80\x93 merci");
    QTest::newRow("longest message") << QString(5000, 'x') << "1" << QByteArray(5000, 'x');
}

// The page must show the escaped text, but the database must hold the message exactly as typed. An
// empty rating must be stored as NULL, not as 0.
void ServerFeedbackTest::postStoresFeedbackAndShowsItEscaped()
{
    QFETCH(QString, message);
    QFETCH(QString, rating);
    QFETCH(QByteArray, shown);
    auto client = m_service->client();
    const Reply reply = postForm(client, formPage, formBody(m_ann.userId, tokenFor(m_ann), "Tests and timing",
                                                            message, rating),
                                 m_ann.cookie);
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.body.contains("<title>Thank you for your feedback</title>"));
    QVERIFY2(reply.body.contains(shown), reply.body.constData());
    QVERIFY(!reply.body.contains("<script>"));

    DatabaseReader db(m_dir.filePath("orax.db"));
    const QVariantList row =
        db.row("SELECT user_id, topic, message, rating FROM feedback ORDER BY id DESC LIMIT 1");
    QCOMPARE(row.size(), 4);
    QCOMPARE(row.at(0).toInt(), m_ann.userId);
    QCOMPARE(row.at(1).toString(), QString("Tests and timing"));
    QCOMPARE(row.at(2).toString(), message);
    if (rating.isEmpty())
        QVERIFY(row.at(3).isNull());
    else
        QCOMPARE(row.at(3).toInt(), rating.toInt());
}

void ServerFeedbackTest::formBrowsersSendIsDecoded()
{
    // Browsers write spaces in forms as "+", and a real plus as %2B.
    auto client = m_service->client();
    // Decoded, topic "Something+else" gives "Something else" and message "1+%2B+1+is+2" gives "1 +
    // 1 is 2". This shows that "+" means a space and %2B means a real plus.
    const QByteArray body = "user=" + QByteArray::number(m_bob.userId) + "&token=" + tokenFor(m_bob)
                            + "&topic=Something+else&message=1+%2B+1+is+2&rating=";
    QCOMPARE(postForm(client, formPage, body, m_bob.cookie).status, 200);
    DatabaseReader db(m_dir.filePath("orax.db"));
    QCOMPARE(db.row("SELECT topic, message FROM feedback ORDER BY id DESC LIMIT 1"),
             (QVariantList{"Something else", "1 + 1 is 2"}));
}

// Rows name their poster and token source as "ann", "bob" or "", because the data function cannot
// fetch a live token. Problems with the token or cookie give 403 with no form. Problems with the
// fields give 400 with the form again, holding what was typed.
void ServerFeedbackTest::refusedPostsStoreNothingAndKeepTheText_data()
{
    QTest::addColumn<QByteArray>("poster");   // whose cookie: "ann", "bob" or ""
    QTest::addColumn<QByteArray>("tokenOf");  // whose form the token comes from, or a literal token
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("rating");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("formAgain"); // the form comes back, filled in, to correct it

    const QString tricky = "Keep me </textarea><script>x</script>";
    QTest::newRow("no token") << QByteArray("ann") << QByteArray("") << "Tests and timing" << tricky << "" << 403
                              << false;
    QTest::newRow("made-up token") << QByteArray("ann") << QByteArray(64, 'f') << "Tests and timing" << tricky
                                   << "" << 403 << false;
    QTest::newRow("token of another session") << QByteArray("ann") << QByteArray("bob") << "Tests and timing"
                                              << tricky << "" << 403 << false;
    QTest::newRow("no cookie") << QByteArray("") << QByteArray("ann") << "Tests and timing" << tricky << "" << 403
                               << false;
    QTest::newRow("blank message") << QByteArray("ann") << QByteArray("ann") << "Tests and timing"
                                   << " \r\n " << "" << 400 << true;
    QTest::newRow("unknown topic") << QByteArray("ann") << QByteArray("ann") << "<b>Prices</b>" << tricky << ""
                                   << 400 << true;
    QTest::newRow("rating out of range") << QByteArray("ann") << QByteArray("ann") << "Tests and timing" << tricky
                                         << "9" << 400 << true;
    QTest::newRow("message too long") << QByteArray("ann") << QByteArray("ann") << "Tests and timing"
                                      << QString(5001, 'y') << "" << 400 << true;
}

void ServerFeedbackTest::refusedPostsStoreNothingAndKeepTheText()
{
    QFETCH(QByteArray, poster);
    QFETCH(QByteArray, tokenOf);
    QFETCH(QString, topic);
    QFETCH(QString, message);
    QFETCH(QString, rating);
    QFETCH(int, status);
    QFETCH(bool, formAgain);
    // A tokenOf that names no user is used as the token itself: either the empty one or the 64 'f'
    // characters.
    const QByteArray token = tokenOf == "ann" ? tokenFor(m_ann) : tokenOf == "bob" ? tokenFor(m_bob) : tokenOf;
    const QByteArray cookie = poster == "ann" ? m_ann.cookie : poster == "bob" ? m_bob.cookie : QByteArray();
    // The count is taken just before the post because the shared database already holds rows from
    // earlier slots.
    const int before = feedbackRows();

    auto client = m_service->client();
    // The body always claims ann's user id, even when the cookie is bob's or missing.
    const Reply reply = postForm(client, formPage, formBody(m_ann.userId, token, topic, message, rating), cookie);
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.contentType, QByteArray("text/html; charset=utf-8"));
    QCOMPARE(feedbackRows(), before);
    // Whatever was typed never comes back as markup.
    QVERIFY(!reply.body.contains("<script>") && !reply.body.contains("<b>Prices"));
    QCOMPARE(reply.body.contains("<form"), formAgain);
    if (formAgain) {
        QVERIFY(reply.body.contains("class=\"problem\""));
        // The form that comes back carries the token of ann's session, so the corrected form can
        // be sent as it is.
        QCOMPARE(tokenIn(reply.body), tokenFor(m_ann));
    }
    // Skipped for posts without ann's cookie and for the blank message. Otherwise the message must
    // come back escaped, with </textarea> and <script> turned into text.
    if (poster == "ann" && message.trimmed().size() > 0)
        QVERIFY2(reply.body.contains(message.toHtmlEscaped().toUtf8()), "the typed message is shown again");
}

QTEST_GUILESS_MAIN(ServerFeedbackTest)
#include "tst_server_feedback.moc"
