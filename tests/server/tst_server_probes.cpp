// The service probed as an attacker would probe it: hostile text in every key
// of every script, file names that climb out of the content folder, another
// student's id and forged session cookies, and a look for passwords and
// session tokens in the database and the log.
//
// Every probe is driven by one table of the scripts and the keys each reads.
// A check against the scripts' own sources keeps that table complete, so a
// script or key added later is probed too, or the suite says what is missing.

#include "support/ServiceFixture.h"

#include "http/html_page.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

// A value of the table may be a placeholder: "@me" is the probing student's
// id, "@token" the hidden token of that student's feedback form, "@fresh" a
// user name no account has yet.
struct ProbedKey {
    QByteArray name;
    QByteArray value;
    bool namesFile = false; // the value picks a page or a picture
};

struct ProbedScript {
    const char *name;
    const char *method; // "GET", or "POST" for a form
    QByteArray path;
    std::vector<ProbedKey> keys;
    QByteArray userKey;        // the key that names the student, if any
    bool needsSession = false; // acts for the signed-in student without naming one
    bool takesSession() const { return needsSession || !userKey.isEmpty(); }
};

// Every script with a request the client sends (one row per form where a
// script has several), and the values of a request the service accepts. Where
// the service picks a question at random, the values leave it one to pick, so
// that two requests can be compared.
const std::vector<ProbedScript> &probedScripts()
{
    static const std::vector<ProbedScript> scripts = {
        {"show", "GET", "/show.asp", {}, {}},
        {"picture list", "GET", "/check_files_to_dl.asp", {}, {}},
        {"picture", "GET", "/tests/gifs/angle.gif", {}, {}},
        {"sign-in", "GET", "/start_app.asp", {{"Uname", "probe-ann"}, {"pass", "ann-Pw-1"}}, {}},
        {"registration", "GET", "/create_orax_logon.asp", {{"us", "@fresh"}, {"ps", "new-Pw-2"}}, {}},
        {"content page", "GET", "/test_page.asp", {{"itemid", "info1", true}}, {}},
        {"product page", "GET", "/products.asp", {{"pid", "1", true}}, {}},
        {"contact page", "GET", "/contact.asp", {}, {}},
        {"demo page", "GET", "/freedemo.asp", {}, {}},
        {"reader page", "GET", "/reader.asp", {}, {}},
        {"feedback form", "GET", "/feedback_orax.asp", {{"user", "@me"}}, "user"},
        {"feedback post",
         "POST",
         "/feedback_orax.asp",
         {{"user", "@me"}, {"token", "@token"}, {"topic", "Something else"}, {"message", "Fine."}, {"rating", "4"}},
         "user"},
        {"bank allowance", "GET", "/get_question_status.asp", {{"num", "@me"}}, "num"},
        {"bank subjects", "GET", "/get_question_types_total.asp", {{"type_", "4"}, {"free", "0"}, {"user", "@me"}},
         "user"},
        {"bank subjects done", "GET", "/get_question_types_done.asp", {{"type_", "4"}, {"free", "0"}, {"num", "@me"}},
         "num"},
        {"bank subject", "GET", "/get_question_type.asp", {{"type_", "Algebra"}}, {}},
        {"card of a category", "GET", "/get_mc_question.asp", {{"q", "1"}, {"cat", "Quantitative"}}, {}},
        {"card of my set", "GET", "/get_mc_question.asp", {{"q", "1"}, {"table", "mymemory_cards"}, {"user", "@me"}},
         "user"},
        {"collect a card", "GET", "/save_mc_question.asp", {{"q", "mean_q.gif"}, {"u", "@me"}}, "u"},
        {"question by number", "GET", "/get_me_question.asp", {{"num", "101"}, {"userid", "@me"}}, "userid"},
        {"question of a kind",
         "GET",
         "/get_me_question.asp",
         {{"databank", "0"},
          {"level", "4"},
          {"subject", "Geometry"},
          {"section", "q"},
          {"question_type", "ps"},
          {"batch", ""},
          {"batchid", ""},
          {"userid", "@me"},
          {"num", "0"}},
         "userid"},
        {"question of the bank",
         "GET",
         "/get_me_question.asp",
         {{"num", "0"},
          {"databank", "1"},
          {"level", "4"},
          {"subject", "Geometry"},
          {"section", "q"},
          {"question_type", "na"},
          {"userid", "@me"}},
         "userid"},
        {"question of a section",
         "GET",
         "/get_me_question.asp",
         {{"databank", "0"}, {"section", "v"}, {"question_type", "cr"}, {"batch", ""}, {"batchid", ""},
          {"userid", "@me"}, {"num", "0"}},
         "userid"},
        {"question of a set",
         "GET",
         "/get_me_question.asp",
         {{"databank", "0"}, {"section", "v"}, {"question_type", "rc"}, {"batch", "2"}, {"batchid", "1"},
          {"userid", "@me"}, {"num", "0"}},
         "userid"},
        {"tests of a kind", "GET", "/list_tests_for_user.asp", {{"Uname", "@me"}, {"type_", "4"}}, "Uname"},
        {"test structure", "GET", "/list_test_structure.asp", {{"test", "Issue"}}, {}, true},
        {"finished tests", "GET", "/get_done_test.asp", {{"userid", "@me"}, {"type_", "4"}}, "userid"},
        {"answer",
         "GET",
         "/set_question.asp",
         {{"user_", "@me"},
          {"question", "101"},
          {"test_num", "0"},
          {"answer_time", "12"},
          {"correct_answer", "3"},
          {"answer_correctornot", "1"},
          {"answer_chosen", "3"},
          {"answer_type_change", "0"},
          {"databank", "1"}},
         "user_"},
        {"essay piece",
         "GET",
         "/set_question.asp",
         {{"user_", "@me"}, {"update", "1"}, {"question", "901"}, {"test_num", "8"}, {"answer_time", ""},
          {"answer_chosen", "more words"}},
         "user_"},
        {"finished test number", "GET", "/get_done_test_num.asp", {{"testid", "Issue"}}, {}, true},
        {"review", "GET", "/get_review_info.asp", {{"testnum", "8"}, {"userid", "@me"}, {"databank", ""}}, "userid"},
        {"bank review", "GET", "/get_review_info_databank.asp", {{"testnum", "0"}, {"userid", "@me"}}, "userid"},
        {"full review", "GET", "/get_full_review_info.asp", {}, {}, true},
        {"full bank review", "GET", "/get_full_databank_info.asp", {}, {}, true},
        {"review jump", "GET", "/get_review_info_questions_jump.asp", {{"testnum", "8"}, {"userid", "@me"}},
         "userid"},
        {"bank review jump", "GET", "/get_review_info_databank_jump.asp", {{"testnum", "0"}, {"userid", "@me"}},
         "userid"},
        {"test name", "GET", "/get_test_name.asp", {{"test", "8"}}, {}, true},
        {"explanation", "GET", "/get_review_help.asp", {{"question", "101"}, {"databank", ""}}, {}, true},
        {"game explanation", "GET", "/get_review_help.asp", {{"question", "3"}, {"db", "comparisons"}}, {}, true},
        {"comparison", "GET", "/get_cg_question.asp", {{"q", "1"}, {"free", "0"}}, {}, true},
        {"match-up", "GET", "/get_mu_question.asp", {{"q", "1"}, {"free", "0"}}, {}, true},
        {"deck", "GET", "/get_mg_question.asp", {{"free", "0"}}, {}, true},
        {"tell a friend",
         "GET",
         "/send_app_mail.aspx",
         {{"user", "@me"}, {"from", "ann@example.com"}, {"to1", "Dan"}, {"to2", "dan@example.com"}},
         "user"},
    };
    return scripts;
}

// Text that changes what a query does wherever it is pasted into SQL instead
// of being bound, and text where a number is expected.
const QByteArrayList &hostileValues()
{
    static const QByteArrayList values = {
        "'",
        "\"",
        "' OR '1'='1",
        "1 OR 1=1",
        "1' OR 1=1 --",
        "1; DROP TABLE users; --",
        "'); DELETE FROM answers; --",
        "0 UNION SELECT password_hash FROM users --",
        "' UNION SELECT token_hash, user_id FROM sessions --",
        "admin'/*",
        "%_\\",
        QByteArray("x\0' OR '1'='1", 13),
    };
    return values;
}

const QByteArray outsideMarker = "OUTSIDE-THE-CONTENT-7781";
// Every row the other student owns carries this, so a reply that shows any
// of it is seen.
const QByteArray otherMarker = "BOBSECRET";
const QByteArray neutralValue = "zqplainzq";

QByteArray encoded(const QByteArray &value)
{
    return value.toPercentEncoding();
}

// The messages the service logs while the suite runs.
QMutex logLock;
QStringList logged;
QtMessageHandler previousHandler = nullptr;

void keepMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        const QMutexLocker locker(&logLock);
        logged << message;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

qsizetype loggedCount()
{
    const QMutexLocker locker(&logLock);
    return logged.size();
}

QStringList loggedSince(qsizetype count)
{
    const QMutexLocker locker(&logLock);
    return logged.mid(count);
}

// The rows of every table, each as one text with its owner (the user_id, or
// a user's own id) in front, sorted so that two snapshots compare as sets.
struct TableRow {
    int owner = -1;
    QString text;
    bool operator<(const TableRow &other) const { return text < other.text; }
    bool operator==(const TableRow &other) const { return text == other.text; }
};
using Snapshot = QMap<QString, std::vector<TableRow>>;

Snapshot snapshotOf(DatabaseReader &db)
{
    Snapshot snapshot;
    for (const QString &table : db.database().tables(QSql::Tables)) {
        QSqlQuery query(db.database());
        if (!query.exec(QStringLiteral("SELECT * FROM %1").arg(table)))
            continue;
        std::vector<TableRow> &rows = snapshot[table];
        const QSqlRecord record = query.record();
        const int ownerColumn = record.indexOf(table == QLatin1String("users") ? "id" : "user_id");
        while (query.next()) {
            TableRow row;
            if (ownerColumn >= 0)
                row.owner = query.value(ownerColumn).toInt();
            QStringList fields;
            for (int column = 0; column < record.count(); ++column) {
                const QVariant value = query.value(column);
                if (value.isNull())
                    fields << QStringLiteral("<null>");
                else if (value.typeId() == QMetaType::QByteArray)
                    fields << QString::fromLatin1(value.toByteArray().toHex());
                else
                    fields << value.toString();
            }
            row.text = fields.join(QChar(0x1f));
            rows.push_back(row);
        }
        std::sort(rows.begin(), rows.end());
    }
    return snapshot;
}

// What a request changed in one table: the rows gone and the rows new (an
// update is one of each).
struct TableChange {
    std::vector<TableRow> removed;
    std::vector<TableRow> added;
};

QMap<QString, TableChange> changesBetween(const Snapshot &before, const Snapshot &after)
{
    QMap<QString, TableChange> changes;
    for (auto table = after.cbegin(); table != after.cend(); ++table) {
        const std::vector<TableRow> &old = before.value(table.key());
        TableChange change;
        std::set_difference(old.begin(), old.end(), table->begin(), table->end(), std::back_inserter(change.removed));
        std::set_difference(table->begin(), table->end(), old.begin(), old.end(), std::back_inserter(change.added));
        if (!change.removed.empty() || !change.added.empty())
            changes.insert(table.key(), change);
    }
    return changes;
}

bool anyRowContains(const std::vector<TableRow> &rows, const QString &text)
{
    return std::any_of(rows.begin(), rows.end(), [&text](const TableRow &row) { return row.text.contains(text); });
}

// The hidden token of the student's feedback form, empty when the form is refused.
QByteArray feedbackFormToken(httplib::Client &client, const SignedIn &student)
{
    static const QRegularExpression token(QStringLiteral("name=\"token\" value=\"([^\"]+)\""));
    const Reply form = get(client, "/feedback_orax.asp?user=" + QByteArray::number(student.userId), student.cookie);
    return token.match(QString::fromUtf8(form.body)).captured(1).toLatin1();
}

// Where a reply of the neutral value showed that value, the reply of another
// value shows that one instead, as a page escapes it.
QByteArray echoed(const Reply &reply, const QByteArray &value)
{
    const bool page = reply.contentType.startsWith("text/html");
    const QByteArray shown = page ? escapeHtml(QString::fromUtf8(value)).toUtf8() : value;
    return QByteArray(reply.body).replace(neutralValue, shown);
}

} // namespace

class ServerProbesTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void tableCoversEveryScriptAndKey();
    void acceptedAsTheTableSendsThem_data();
    void acceptedAsTheTableSendsThem();
    void hostileValuesStayValues_data();
    void hostileValuesStayValues();
    void fileNamesStayInsideTheContent_data();
    void fileNamesStayInsideTheContent();
    void picturePathsStayInsideTheContent_data();
    void picturePathsStayInsideTheContent();
    void anotherStudentIsRefused_data();
    void anotherStudentIsRefused();
    void sessionIsNeeded_data();
    void sessionIsNeeded();
    void secretsStayOutOfDatabaseAndLog();

private:
    QString dbPath() const { return m_dir.filePath("orax.db"); }
    Reply send(const ProbedScript &script, const QByteArray &key, const QByteArray &value, const QByteArray &cookie,
               const QByteArray &extra = {});
    QByteArray placeholders(QByteArray value);
    void restoreProbingStudent();
    Snapshot snapshot() { return snapshotOf(*m_db); }

    QTemporaryDir m_dir;
    std::unique_ptr<ServiceUnderTest> m_service;
    std::unique_ptr<DatabaseReader> m_db;
    SignedIn m_me;
    SignedIn m_other;
    QByteArray m_formToken;
    int m_freshNames = 0;
    // Sign-in probes come from addresses of their own, and a wrong one leaves
    // its name held in the service's memory until the right password clears it.
    int m_signInAddresses = 0;
    bool m_signInProbed = false;
    // The probing student's rows as they were before the first probe.
    QMap<QString, QList<QSqlRecord>> m_myRows;
};

void ServerProbesTest::initTestCase()
{
    previousHandler = qInstallMessageHandler(keepMessage);
    QVERIFY(m_dir.isValid());
    FixturePack pack = FixturePack::withTests();
    for (const char *page : {"site-contact", "site-freedemo", "site-reader", "site-products-1", "site-products-3"})
        pack.pages.insert(QLatin1String(page),
                          "<!DOCTYPE html>\n<html><body><p>" + QByteArray(page) + "</p></body></html>");
    pack.files.insert(QStringLiteral("cards/quantitative.json"), R"({"category": "Quantitative", "cards": [
 {"name": "mean", "question": "Mean of n values?", "answer": "Their sum over n"}]})");
    pack.pictures.insert(QStringLiteral("mean_q.gif"), QByteArray("GIF89a-mean-q"));
    pack.pictures.insert(QStringLiteral("mean_a.gif"), QByteArray("GIF89a-mean-a"));
    QVERIFY(pack.writeTo(m_dir.filePath("pack")));
    // Files beside the content folder that no probe may reach.
    for (const char *name : {"secret.txt", "secret.html", "secret.gif", "pack.html"}) {
        QFile file(m_dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(outsideMarker);
    }

    m_service = std::make_unique<ServiceUnderTest>(testStorageUrl(dbPath()), m_dir.filePath("pack"));
    const auto error = m_service->start();
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    m_db = std::make_unique<DatabaseReader>(dbPath());

    auto client = m_service->client();
    const std::optional<SignedIn> me = signIn(client, "probe-ann", "ann-Pw-1");
    const std::optional<SignedIn> other = signIn(client, "bob-" + otherMarker, "bob-Pw-3");
    QVERIFY(me && other);
    m_me = *me;
    m_other = *other;
    m_formToken = feedbackFormToken(client, m_me);
    QVERIFY(!m_formToken.isEmpty());

    // The other student has something of every kind to lose.
    const QByteArray otherId = QByteArray::number(m_other.userId);
    const QList<QByteArray> otherRequests = {
        "/set_question.asp?user_=" + otherId + "&question=902&test_num=9&answer_time=&answer_chosen=" + otherMarker
            + "-essay",
        "/set_question.asp?user_=" + otherId + "&question=101&test_num=0&answer_time=5&answer_chosen=4&databank=1",
        "/save_mc_question.asp?q=mean_q.gif&u=" + otherId,
        "/send_app_mail.aspx?user=" + otherId + "&from=bob@example.com&to1=" + otherMarker + "&to2=" + otherMarker
            + "@example.com",
    };
    for (const QByteArray &target : otherRequests)
        QVERIFY2(get(client, target, m_other.cookie).status == 200, target.constData());
    const QByteArray otherToken = feedbackFormToken(client, m_other);
    QCOMPARE(postForm(client, "/feedback_orax.asp",
                      "user=" + otherId + "&token=" + otherToken + "&topic=Something+else&message=" + otherMarker,
                      m_other.cookie)
                 .status,
             200);

    // The probing student's essay has a first piece, so that a further piece
    // is accepted.
    QCOMPARE(get(client, "/set_question.asp?user_=" + QByteArray::number(m_me.userId)
                             + "&question=901&test_num=8&answer_time=&answer_chosen=first+words",
                 m_me.cookie)
                 .body,
             QByteArray("QUESOK"));
    for (const QString &table : m_db->database().tables(QSql::Tables)) {
        QSqlQuery query(m_db->database());
        if (!m_db->database().record(table).contains("user_id"))
            continue;
        QVERIFY(query.prepare(QStringLiteral("SELECT * FROM %1 WHERE user_id = ?").arg(table)));
        query.addBindValue(m_me.userId);
        QVERIFY(query.exec());
        QList<QSqlRecord> &rows = m_myRows[table];
        while (query.next())
            rows << query.record();
    }
}

void ServerProbesTest::cleanupTestCase()
{
    m_db.reset();
    m_service.reset();
    qInstallMessageHandler(previousHandler);
}

QByteArray ServerProbesTest::placeholders(QByteArray value)
{
    if (value == "@fresh")
        return "fresh-" + QByteArray::number(++m_freshNames);
    return value.replace("@me", QByteArray::number(m_me.userId)).replace("@token", m_formToken);
}

// The table's request with one key's value replaced (sent percent-encoded, as
// written otherwise) and extra appended to the query or form as it is.
Reply ServerProbesTest::send(const ProbedScript &script, const QByteArray &key, const QByteArray &value,
                             const QByteArray &cookie, const QByteArray &extra)
{
    QByteArrayList pairs;
    for (const ProbedKey &probed : script.keys)
        pairs << probed.name + '=' + encoded(probed.name == key ? value : placeholders(probed.value));
    const QByteArray values = pairs.join('&') + extra;
    auto client = m_service->client();
    if (qstrcmp(script.path, "/start_app.asp") == 0) {
        // The service believes X-Real-IP from this machine (its proxy).
        const std::string address = "198.51.100." + std::to_string(1 + m_signInAddresses++ % 250);
        client.set_default_headers({{"X-Real-IP", address}});
        m_signInProbed = true;
    }
    if (qstrcmp(script.method, "POST") == 0)
        return postForm(client, script.path, values, cookie);
    const QByteArray target = values.isEmpty() ? script.path : script.path + '?' + values;
    return cookie.isEmpty() ? get(client, target) : get(client, target, cookie);
}

// The probes act as one student; what a probe legitimately wrote to that
// student's rows is taken back before the next, so that each starts alike
// (the same answers, the same mail allowance, no sign-in failures).
void ServerProbesTest::restoreProbingStudent()
{
    if (m_signInProbed) {
        auto client = m_service->client();
        QVERIFY(get(client, "/start_app.asp?Uname=probe-ann&pass=ann-Pw-1").body.startsWith("USEROK;"));
        m_signInProbed = false;
    }
    QVERIFY(m_db->database().transaction());
    for (auto table = m_myRows.cbegin(); table != m_myRows.cend(); ++table) {
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM %1 WHERE user_id = ?").arg(table.key()), {m_me.userId}));
        for (const QSqlRecord &row : table.value()) {
            QStringList columns;
            QVariantList values;
            for (int column = 0; column < row.count(); ++column) {
                columns << row.fieldName(column);
                values << row.value(column);
            }
            const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','));
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(table.key(), columns.join(QLatin1Char(',')), marks),
                               values));
        }
    }
    QVERIFY(m_db->database().commit());
}

void ServerProbesTest::tableCoversEveryScriptAndKey()
{
    // Routes are registered as router.get("/x.asp", ...) or with a pattern,
    // keys read as value(QStringLiteral("k")), requireUser(request, QStringLiteral("k")),
    // text(request, "k") and the like.
    static const QRegularExpression route(
        QStringLiteral(R"re(router\.(get|post)\(\s*(?:R"\((.*?)\)"|"([^"]+)"))re"));
    static const QRegularExpression key(QStringLiteral(
        R"re(\b(?:value|requireUser|readKindRequest|numberValue|text|has)\((?:\s*(?:request|response)\s*,)*\s*(?:QStringLiteral\(|QLatin1String\()?"([^"]+)")re"));
    // Registered in a loop, so not seen above; they read no key.
    const QByteArrayList loopPages = {"/contact.asp", "/freedemo.asp", "/reader.asp"};
    // Sent by the client, but the service keeps its own verdict.
    const QByteArrayList unreadKeys = {"correct_answer", "answer_correctornot"};

    const QDir sources(QStringLiteral(ORAX_SOURCE_DIR "/server/scripts"));
    const QStringList files = sources.entryList({QStringLiteral("*.cpp")});
    QVERIFY(!files.isEmpty());
    std::vector<bool> scriptSeen(probedScripts().size(), false);
    QSet<QByteArray> keysRead;
    for (const QString &fileName : files) {
        QFile file(sources.filePath(fileName));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString source = QString::fromUtf8(file.readAll());
        QSet<QByteArray> probedKeys;
        for (auto match = route.globalMatch(source); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            const QByteArray method = found.captured(1).toUpper().toLatin1();
            const QString pattern = found.captured(2).isEmpty() ? found.captured(3) : found.captured(2);
            const QRegularExpression anchored(QRegularExpression::anchoredPattern(pattern));
            bool inTable = false;
            for (size_t index = 0; index < probedScripts().size(); ++index) {
                const ProbedScript &script = probedScripts()[index];
                if (method != script.method || !anchored.match(QString::fromLatin1(script.path)).hasMatch())
                    continue;
                inTable = scriptSeen[index] = true;
                for (const ProbedKey &probed : script.keys)
                    probedKeys.insert(probed.name);
            }
            QVERIFY2(inTable, qPrintable(fileName + ": no probe sends " + method + " " + pattern));
        }
        for (auto match = key.globalMatch(source); match.hasNext();) {
            const QByteArray name = match.next().captured(1).toLatin1();
            QVERIFY2(probedKeys.contains(name),
                     qPrintable(fileName + ": no probe of its scripts sends the key " + name));
            keysRead.insert(name);
        }
    }
    // And the other way round, so that a parse gone blind is noticed.
    for (size_t index = 0; index < probedScripts().size(); ++index) {
        const ProbedScript &script = probedScripts()[index];
        QVERIFY2(scriptSeen[index] || loopPages.contains(script.path), script.name);
        for (const ProbedKey &probed : script.keys)
            QVERIFY2(keysRead.contains(probed.name) || unreadKeys.contains(probed.name), probed.name.constData());
    }
}

void ServerProbesTest::acceptedAsTheTableSendsThem_data()
{
    QTest::addColumn<int>("script");
    for (size_t index = 0; index < probedScripts().size(); ++index)
        QTest::newRow(probedScripts()[index].name) << int(index);
}

// Each probe changes one thing in a request the service accepts, so that a
// refusal is the probe's doing.
void ServerProbesTest::acceptedAsTheTableSendsThem()
{
    QFETCH(int, script);
    restoreProbingStudent();
    const Reply reply = send(probedScripts()[script], {}, {}, m_me.cookie);
    QCOMPARE(reply.status, 200);
    QVERIFY(!reply.body.contains(otherMarker));
}

void ServerProbesTest::hostileValuesStayValues_data()
{
    QTest::addColumn<int>("script");
    QTest::addColumn<QByteArray>("key");
    for (size_t index = 0; index < probedScripts().size(); ++index) {
        for (const ProbedKey &probed : probedScripts()[index].keys)
            QTest::addRow("%s: %s", probedScripts()[index].name, probed.name.constData()) << int(index) << probed.name;
    }
}

// A hostile value is answered as a refusal or as the same text would be if it
// were harmless, and the database changes no more than for harmless text.
void ServerProbesTest::hostileValuesStayValues()
{
    QFETCH(int, script);
    QFETCH(QByteArray, key);
    const ProbedScript &probed = probedScripts()[script];

    restoreProbingStudent();
    const Snapshot beforeNeutral = snapshot();
    const Reply neutral = send(probed, key, neutralValue, m_me.cookie);
    const QMap<QString, TableChange> neutralChanges = changesBetween(beforeNeutral, snapshot());

    for (const QByteArray &value : hostileValues()) {
        restoreProbingStudent();
        const Snapshot before = snapshot();
        const qsizetype logCount = loggedCount();
        const Reply reply = send(probed, key, value, m_me.cookie);
        const Snapshot after = snapshot();
        const QString what = QString::fromUtf8(key + "=" + value);

        QVERIFY2(reply.status >= 200 && reply.status < 500,
                 qPrintable(what + ": status " + QString::number(reply.status)));
        QVERIFY2(loggedSince(logCount).isEmpty(), qPrintable(what + ": " + loggedSince(logCount).join('\n')));
        QVERIFY2(before.keys() == after.keys(), qPrintable(what));
        const QMap<QString, TableChange> changes = changesBetween(before, after);
        for (auto table = changes.cbegin(); table != changes.cend(); ++table) {
            // Only the probing student's rows, or rows new to the database.
            for (const TableRow &row : table->removed)
                QVERIFY2(row.owner == m_me.userId, qPrintable(what + ": changed " + table.key() + ": " + row.text));
            for (const TableRow &row : table->added)
                QVERIFY2(row.owner != m_other.userId, qPrintable(what + ": wrote " + table.key() + ": " + row.text));
        }
        if (reply.status >= 400) {
            QVERIFY2(changes.isEmpty(), qPrintable(what + ": refused, yet wrote " + changes.keys().join(", ")));
            continue;
        }
        QVERIFY2(reply.status == neutral.status, qPrintable(what + ": " + reply.body));
        QCOMPARE(reply.body, echoed(neutral, value));
        QCOMPARE(changes.keys(), neutralChanges.keys());
        for (auto table = changes.cbegin(); table != changes.cend(); ++table) {
            const TableChange &expected = neutralChanges[table.key()];
            QCOMPARE(table->added.size(), expected.added.size());
            QCOMPARE(table->removed.size(), expected.removed.size());
            // What was stored of the harmless text is stored of this one, as sent.
            if (anyRowContains(expected.added, QString::fromLatin1(neutralValue)))
                QVERIFY2(anyRowContains(table->added, QString::fromUtf8(value)),
                         qPrintable(what + " in " + table.key()));
        }
    }
}

void ServerProbesTest::fileNamesStayInsideTheContent_data()
{
    QTest::addColumn<int>("script");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    const QByteArray outside = QDir(m_dir.path()).absolutePath().toUtf8();
    const QByteArrayList values = {
        "../secret.html",
        "../../secret",
        "../pack",
        "..%2Fsecret.html",
        "%2e%2e%2fsecret.html",
        "..\\secret.html",
        "pages/../../secret",
        "....//secret.html",
        outside + "/secret.html",
        outside + "/secret",
        "/etc/passwd",
        "file:///etc/passwd",
        QByteArray("info1\0../../secret.html", 23),
        QByteArray("../secret.html\0", 15),
    };
    for (size_t index = 0; index < probedScripts().size(); ++index) {
        for (const ProbedKey &probed : probedScripts()[index].keys) {
            if (!probed.namesFile)
                continue;
            for (const QByteArray &value : values)
                QTest::addRow("%s: %s=%s", probedScripts()[index].name, probed.name.constData(),
                              QByteArray(value).replace('\0', "\\0").constData())
                    << int(index) << probed.name << value;
        }
    }
}

// A key that picks a page names an entry of the loaded pack, never a file:
// the reply is a refusal or the one for a name the pack does not have.
void ServerProbesTest::fileNamesStayInsideTheContent()
{
    QFETCH(int, script);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    const ProbedScript &probed = probedScripts()[script];
    const Reply unknown = send(probed, key, neutralValue, m_me.cookie);
    const qsizetype logCount = loggedCount();
    const Reply reply = send(probed, key, value, m_me.cookie);
    QVERIFY(!reply.body.contains(outsideMarker));
    QVERIFY(!reply.body.contains("root:"));
    QVERIFY2(loggedSince(logCount).isEmpty(), qPrintable(loggedSince(logCount).join('\n')));
    if (reply.status == 400)
        return;
    QCOMPARE(reply.status, unknown.status);
    QCOMPARE(reply.body, unknown.body);
}

void ServerProbesTest::picturePathsStayInsideTheContent_data()
{
    QTest::addColumn<QByteArray>("name"); // after /tests/gifs/, sent as written
    const QByteArray outside = QDir(m_dir.path()).absolutePath().toUtf8();
    QTest::newRow("up") << QByteArray("../../secret.gif");
    QTest::newRow("up, encoded slashes") << QByteArray("..%2F..%2Fsecret.gif");
    QTest::newRow("up, all encoded") << QByteArray("%2e%2e%2f%2e%2e%2fsecret.gif");
    QTest::newRow("up, encoded twice") << QByteArray("%252e%252e%252f%252e%252e%252fsecret.gif");
    QTest::newRow("up, backslashes") << QByteArray("..%5C..%5Csecret.gif");
    QTest::newRow("up, doubled dots") << QByteArray("....//....//secret.gif");
    QTest::newRow("up from a picture") << QByteArray("angle.gif/../../../secret.gif");
    QTest::newRow("absolute") << outside + "/secret.gif";
    QTest::newRow("absolute, encoded") << "%2F" + outside.mid(1).replace("/", "%2F") + "%2Fsecret.gif";
    QTest::newRow("system file") << QByteArray("%2Fetc%2Fpasswd");
    QTest::newRow("NUL after a name") << QByteArray("angle.gif%00");
    QTest::newRow("NUL then up") << QByteArray("angle.gif%00/../../secret.gif");
    QTest::newRow("pack file") << QByteArray("..%2Fquestions%2Ftests.json");
}

void ServerProbesTest::picturePathsStayInsideTheContent()
{
    QFETCH(QByteArray, name);
    auto client = m_service->client();
    const qsizetype logCount = loggedCount();
    const Reply reply = get(client, "/tests/gifs/" + name);
    QCOMPARE(reply.status, 404);
    QVERIFY(!reply.body.contains(outsideMarker));
    QVERIFY(!reply.body.contains("root:"));
    QVERIFY(!reply.body.contains("Full One"));
    QVERIFY2(loggedSince(logCount).isEmpty(), qPrintable(loggedSince(logCount).join('\n')));
}

void ServerProbesTest::anotherStudentIsRefused_data()
{
    QTest::addColumn<int>("script");
    QTest::addColumn<QByteArray>("value"); // of the user key; "@other" is the other student's id
    QTest::addColumn<QByteArray>("extra");
    for (size_t index = 0; index < probedScripts().size(); ++index) {
        const ProbedScript &probed = probedScripts()[index];
        if (probed.userKey.isEmpty())
            continue;
        QTest::addRow("%s: other id", probed.name) << int(index) << QByteArray("@other") << QByteArray();
        QTest::addRow("%s: other id, zero first", probed.name) << int(index) << QByteArray("0@other") << QByteArray();
        QTest::addRow("%s: other id, blank first", probed.name) << int(index) << QByteArray(" @other") << QByteArray();
        QTest::addRow("%s: other id, then own", probed.name)
            << int(index) << QByteArray("@other") << "&" + probed.userKey + "=@me";
    }
}

// With the probing student's cookie and the other student's id, the request is
// refused, says nothing of the other student and changes nothing.
void ServerProbesTest::anotherStudentIsRefused()
{
    QFETCH(int, script);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, extra);
    const ProbedScript &probed = probedScripts()[script];
    const QByteArray otherId = QByteArray::number(m_other.userId);
    restoreProbingStudent();
    const Snapshot before = snapshot();
    const Reply reply = send(probed, probed.userKey, value.replace("@other", otherId), m_me.cookie,
                             placeholders(extra));
    QCOMPARE(reply.status, 403);
    QVERIFY(!reply.body.contains(otherMarker));
    QVERIFY(changesBetween(before, snapshot()).isEmpty());
}

void ServerProbesTest::sessionIsNeeded_data()
{
    QTest::addColumn<int>("script");
    QTest::addColumn<QByteArray>("cookie"); // "@token" is the probing student's session token
    const QList<std::pair<const char *, QByteArray>> cookies = {
        {"no cookie", QByteArray()},
        {"forged", "ORAXSESSION=" + QByteArray(64, 'a')},
        {"truncated", "ORAXSESSION=@token-"},
        {"lengthened", "ORAXSESSION=@token0"},
        {"upper case", "ORAXSESSION=@TOKEN"},
        {"empty", "ORAXSESSION="},
        {"name in other case", "oraxsession=@token"},
        {"other name", "SESSION=@token"},
    };
    for (size_t index = 0; index < probedScripts().size(); ++index) {
        if (!probedScripts()[index].takesSession())
            continue;
        for (const auto &[name, cookie] : cookies)
            QTest::addRow("%s: %s", probedScripts()[index].name, name) << int(index) << cookie;
    }
}

// A script that acts for a student answers nothing but a refusal without that
// student's own session.
void ServerProbesTest::sessionIsNeeded()
{
    QFETCH(int, script);
    QFETCH(QByteArray, cookie);
    const QByteArray token = m_me.cookie.mid(m_me.cookie.indexOf('=') + 1);
    cookie.replace("@token-", token.chopped(1)).replace("@TOKEN", token.toUpper()).replace("@token", token);
    restoreProbingStudent();
    const Snapshot before = snapshot();
    const Reply reply = send(probedScripts()[script], {}, {}, cookie);
    // The explanations tell a signed-out client so in a word of their own.
    QVERIFY2(reply.status == 403 || reply.body == "USERBAD",
             (QByteArray::number(reply.status) + " " + reply.body).constData());
    QVERIFY(changesBetween(before, snapshot()).isEmpty());
}

// Registering, signing in, failing to sign in and answering leave neither the
// password nor the session token in any column or in the log, also when the
// storage fails and the service says why.
void ServerProbesTest::secretsStayOutOfDatabaseAndLog()
{
    QTemporaryDir dir;
    QVERIFY(FixturePack::withTests().writeTo(dir.filePath("pack")));
    const QString path = dir.filePath("secrets.db");
    ServiceUnderTest service(testStorageUrl(path), dir.filePath("pack"));
    const auto error = service.start();
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    auto client = service.client();
    const qsizetype logCount = loggedCount();

    const QByteArray password = "Sesame-Pw-7301";
    const QByteArray wrongPassword = "Wrong-Pw-5519";
    const std::optional<SignedIn> sam = signIn(client, "sam", password);
    QVERIFY(sam);
    const QByteArray token = sam->cookie.mid(sam->cookie.indexOf('=') + 1);
    QCOMPARE(get(client, "/start_app.asp?Uname=sam&pass=" + wrongPassword).body, QByteArray("USERBAD;"));
    QCOMPARE(get(client, "/set_question.asp?user_=" + QByteArray::number(sam->userId)
                             + "&question=901&test_num=8&answer_time=&answer_chosen=An+essay",
                 sam->cookie)
                 .body,
             QByteArray("QUESOK"));
    QCOMPARE(get(client, "/feedback_orax.asp?user=" + QByteArray::number(sam->userId), sam->cookie).status, 200);

    // A failing store makes the service log; the secrets must stay out of that too.
    DatabaseReader db(path);
    QVERIFY(db.exec(QStringLiteral("DROP TABLE sessions")));
    QCOMPARE(get(client, "/start_app.asp?Uname=sam&pass=" + wrongPassword).body, QByteArray("USERBAD;"));
    QCOMPARE(get(client, "/start_app.asp?Uname=sam&pass=" + password).status, 500);
    const QStringList messages = loggedSince(logCount);
    QVERIFY2(!messages.isEmpty(), "the failing store was not logged");

    const Snapshot stored = snapshotOf(db);
    for (const QByteArray &secret : {password, wrongPassword, token}) {
        for (auto table = stored.cbegin(); table != stored.cend(); ++table)
            QVERIFY2(!anyRowContains(*table, QString::fromLatin1(secret)),
                     qPrintable(table.key() + " holds " + secret));
        for (const QString &message : messages)
            QVERIFY2(!message.contains(QString::fromLatin1(secret)), qPrintable(message));
        if (!testingOnPostgres())
            QVERIFY(!sqliteFilesContent(path).contains(secret));
    }
}

QTEST_GUILESS_MAIN(ServerProbesTest)
#include "tst_server_probes.moc"
