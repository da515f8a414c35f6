/*
 * Keeps confirmed answer pieces and each run's standing in an SQLite file, through a Qt SQL
 * connection whose name is unique to each journal object. The constructor opens or creates the
 * file, refuses files it cannot read or that carry a newer user_version, turns on WAL with full
 * syncing, and builds the tables when the version is older. Every failed statement goes through
 * fail, which stores the problem text and closes the connection; from then on usable() is false
 * and each call returns 0, false or an empty list. processJournal lazily opens one heap-allocated
 * journal that a post routine deletes, and resendPending replays its unsent pieces.
 */
#include "exam/core/AnswerJournal.h"

#include "protocol/ReplyWords.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <optional>

namespace {

// Bumped whenever the tables change; a file written by a later version is
// left alone rather than read wrongly.
constexpr int schemaVersion = 1;
// Another copy of the program (or a backup tool) holding the file briefly
// is waited for this long before the write counts as failed.
constexpr int busyWaitMs = 3000;

// The texts returned here are what startRun stores and openRuns filters on; Test, and any value
// outside the enum, fall through to "test".
const char *kindName(JournalRunKind kind)
{
    switch (kind) {
    case JournalRunKind::EssayPractice:
        return "practice";
    case JournalRunKind::QuestionBank:
        return "bank";
    case JournalRunKind::Test:
        break;
    }
    return "test";
}

// QSqlDatabase keeps connections by name, so each journal needs its own; the atomic counter keeps
// two journals built at the same time from getting the same number.
QString nextConnectionName()
{
    static QAtomicInteger<int> counter;
    return QStringLiteral("orax-journal-%1").arg(counter.fetchAndAddRelaxed(1));
}

// Stored in the updated column and read back by openRuns with the same ISO format.
QString nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

// Runs one statement with its values bound; false with the error in reason.
bool run(QSqlQuery &query, const QString &sql, const QVariantList &values, QString &reason)
{
    // A statement that does not prepare, such as a query against a missing table, reports its
    // error here before anything is bound.
    if (!query.prepare(sql)) {
        reason = query.lastError().text();
        return false;
    }
    // Values bind positionally, so their order must match the order of the ? placeholders in the
    // statement.
    for (const QVariant &value : values) {
        // A null text would be bound as SQL NULL; the journal keeps texts, empty or not.
        const bool nullText = value.typeId() == QMetaType::QString && value.toString().isNull();
        query.addBindValue(nullText ? QVariant(QStringLiteral("")) : value);
    }
    if (!query.exec()) {
        reason = query.lastError().text();
        return false;
    }
    return true;
}

} // namespace

AnswerJournal::AnswerJournal(const QString &filePath)
    : m_filePath(filePath)
    , m_connection(nextConnectionName())
{
    const QFileInfo info(filePath);
    // Without its folder SQLite cannot create the file, so the journal is marked unusable before
    // any connection is added.
    if (!QDir().mkpath(info.absolutePath())) {
        m_problem = journalTexts::unusable(filePath, QStringLiteral("its folder cannot be created"));
        return;
    }
    // Checked before open, because opening creates the file; only a file made just now gets its
    // permissions narrowed.
    const bool existed = info.exists();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(filePath);
    // Makes SQLite wait up to busyWaitMs for a lock held by another process instead of failing at
    // once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyWaitMs));
    if (!db.open()) {
        m_problem = journalTexts::unusable(filePath, db.lastError().text());
        return;
    }
    if (!existed) {
        // The student's answers are for the student's eyes.
        QFile::setPermissions(filePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    QSqlQuery query(db);
    QString reason;
    // The first read of a file that is not a journal fails here, before anything is written to it.
    if (!run(query, QStringLiteral("PRAGMA user_version"), {}, reason) || !query.next()) {
        // A query that ran but returned no row leaves reason empty, so a generic reason is given
        // instead.
        fail(reason.isEmpty() ? QStringLiteral("it cannot be read") : reason);
        return;
    }
    const int version = query.value(0).toInt();
    // A newer version's tables may differ, so nothing is read or written; the file stays untouched
    // because fail only closes the connection.
    if (version > schemaVersion) {
        fail(QStringLiteral("it was written by a newer version of the program"));
        return;
    }
    // A confirmed answer must survive a power cut: every commit is synced.
    if (!run(query, QStringLiteral("PRAGMA journal_mode=WAL"), {}, reason)
        || !run(query, QStringLiteral("PRAGMA synchronous=FULL"), {}, reason)) {
        fail(reason);
        return;
    }
    // A file already at schemaVersion has its tables; a new file reads user_version 0 and goes on
    // to create them.
    if (version == schemaVersion)
        return;

    // The tables, the index and the version are written in one transaction, so any failure rolls
    // everything back before the journal is marked unusable.
    if (!db.transaction()) {
        fail(db.lastError().text());
        return;
    }
    // state and the draft columns have defaults, so startRun need not name them and a new run
    // starts 'open' with no draft.
    const QStringList schema{
        QStringLiteral("CREATE TABLE runs ("
                       " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " user_id INTEGER NOT NULL,"
                       " kind TEXT NOT NULL,"
                       " state TEXT NOT NULL DEFAULT 'open',"
                       " test_name TEXT NOT NULL,"
                       " test_id TEXT NOT NULL,"
                       " question_list TEXT NOT NULL,"
                       " diagnostic TEXT NOT NULL,"
                       " next_position INTEGER NOT NULL,"
                       " seconds_left INTEGER NOT NULL,"
                       " draft_position INTEGER NOT NULL DEFAULT 0,"
                       " draft TEXT NOT NULL DEFAULT '',"
                       " draft_seconds_left INTEGER NOT NULL DEFAULT 0,"
                       " updated TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE pieces ("
                       " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " run_id INTEGER NOT NULL REFERENCES runs(id),"
                       " user_id INTEGER NOT NULL,"
                       " path TEXT NOT NULL,"
                       " sent INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE INDEX pieces_unsent ON pieces(user_id, sent, id)"),
        QStringLiteral("PRAGMA user_version=%1").arg(schemaVersion)};
    for (const QString &statement : schema) {
        if (!run(query, statement, {}, reason)) {
            db.rollback();
            fail(reason);
            return;
        }
    }
    // A failed commit also marks the journal unusable, even though every statement succeeded.
    if (!db.commit())
        fail(db.lastError().text());
}

// Only closes and removes this journal's own named connection.
AnswerJournal::~AnswerJournal()
{
    {
        // The handle lives in its own block so it is destroyed before removeDatabase; Qt warns
        // that a connection is still in use when a handle outlives that call.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

// Returns false so callers can write "return run(...) || fail(reason)". The connection is closed
// and m_problem stays set, so the journal never becomes usable again.
bool AnswerJournal::fail(const QString &reason)
{
    m_problem = journalTexts::unusable(m_filePath, reason);
    QSqlDatabase::database(m_connection, false).close();
    return false;
}

// Returns the new row's id, or 0 when the journal is unusable or the insert fails; AUTOINCREMENT
// ids start at 1, so 0 never names a real run.
qint64 AnswerJournal::startRun(const JournalRun &r)
{
    if (!usable())
        return 0;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    QString reason;
    if (!run(query,
             QStringLiteral("INSERT INTO runs (user_id, kind, test_name, test_id, question_list, diagnostic,"
                            " next_position, seconds_left, updated) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {r.userId, QString::fromLatin1(kindName(r.kind)), r.testName, r.testId, r.questionList,
              r.diagnosticFlag, r.checkpoint.nextPosition, r.checkpoint.secondsLeft, nowText()},
             reason)) {
        fail(reason);
        return 0;
    }
    // The id is taken from the same query, before any other statement runs on it.
    return query.lastInsertId().toLongLong();
}

// The pieces are inserted in order, so their ascending ids are the order in which unsent() later
// hands them out.
bool AnswerJournal::confirm(qint64 runId, qint16 userId, const QStringList &paths, const RunCheckpoint &after)
{
    if (!usable())
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction())
        return fail(db.lastError().text());
    QSqlQuery query(db);
    QString reason;
    bool written = true;
    for (const QString &path : paths) {
        // Once one statement fails, && skips every later one, so reason keeps the first error.
        written = written
            && run(query, QStringLiteral("INSERT INTO pieces (run_id, user_id, path) VALUES (?, ?, ?)"),
                   {runId, userId, path}, reason);
    }
    // The draft of the essay just confirmed is in the pieces now.
    written = written
        && run(query,
               QStringLiteral("UPDATE runs SET next_position = ?, seconds_left = ?, draft_position = 0, draft = '',"
                              " updated = ? WHERE id = ?"),
               {after.nextPosition, after.secondsLeft, nowText(), runId}, reason);
    // Rolling back leaves neither the pieces nor the new checkpoint on disk.
    if (!written) {
        db.rollback();
        return fail(reason);
    }
    // True when the commit succeeds; otherwise fail records the error and returns false.
    return db.commit() || fail(db.lastError().text());
}

// Unlike confirm, this leaves the draft columns as they are. A runId with no row updates nothing
// and still returns true.
bool AnswerJournal::checkpoint(qint64 runId, const RunCheckpoint &at)
{
    if (!usable())
        return false;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    QString reason;
    return run(query, QStringLiteral("UPDATE runs SET next_position = ?, seconds_left = ?, updated = ? WHERE id = ?"),
               {at.nextPosition, at.secondsLeft, nowText(), runId}, reason)
        || fail(reason);
}

// position 0 means no draft; confirm resets the position to 0 and the text to "" once the essay's
// pieces are written.
bool AnswerJournal::saveDraft(qint64 runId, int position, const QString &text, int secondsLeft)
{
    if (!usable())
        return false;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    QString reason;
    return run(query,
               QStringLiteral("UPDATE runs SET draft_position = ?, draft = ?, draft_seconds_left = ?, updated = ?"
                              " WHERE id = ?"),
               {position, text, secondsLeft, nowText(), runId}, reason)
        || fail(reason);
}

// Only sets sent = 1, so the piece leaves unsent() but its row stays in the file.
bool AnswerJournal::markSent(qint64 pieceId)
{
    if (!usable())
        return false;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    QString reason;
    return run(query, QStringLiteral("UPDATE pieces SET sent = 1 WHERE id = ?"), {pieceId}, reason) || fail(reason);
}

// openRuns lists only rows whose state is 'open', so writing any other text takes the run out of
// what is offered.
bool AnswerJournal::setState(qint64 runId, const char *state)
{
    if (!usable())
        return false;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    QString reason;
    return run(query, QStringLiteral("UPDATE runs SET state = ?, updated = ? WHERE id = ?"),
               {QString::fromLatin1(state), nowText(), runId}, reason)
        || fail(reason);
}

bool AnswerJournal::endRun(qint64 runId)
{
    return setState(runId, "ended");
}

bool AnswerJournal::abandonRun(qint64 runId)
{
    return setState(runId, "abandoned");
}

// This method is const and does not call fail, so a query error here returns an empty list while
// the journal stays usable.
QList<JournalPiece> AnswerJournal::unsent(qint16 userId, qint64 runId) const
{
    QList<JournalPiece> pieces;
    if (!usable())
        return pieces;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    QString reason;
    // Run 0 stands for all of the user's runs.
    const bool read = run(query,
                          QStringLiteral("SELECT id, run_id, path FROM pieces WHERE user_id = ? AND sent = 0"
                                         " AND (? = 0 OR run_id = ?) ORDER BY id"),
                          {userId, runId, runId}, reason);
    while (read && query.next())
        pieces.append({query.value(0).toLongLong(), query.value(1).toLongLong(), query.value(2).toString()});
    return pieces;
}

// The id order puts the oldest run first; userId and kind are copied from the arguments, because
// the query filters on them.
QList<JournalRun> AnswerJournal::openRuns(qint16 userId, JournalRunKind kind) const
{
    QList<JournalRun> runs;
    if (!usable())
        return runs;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    QString reason;
    const bool read = run(
        query,
        QStringLiteral("SELECT id, test_name, test_id, question_list, diagnostic, next_position, seconds_left,"
                       " draft_position, draft, draft_seconds_left, updated FROM runs"
                       " WHERE user_id = ? AND kind = ? AND state = 'open' ORDER BY id"),
        {userId, QString::fromLatin1(kindName(kind))}, reason);
    while (read && query.next()) {
        JournalRun r;
        r.id = query.value(0).toLongLong();
        r.userId = userId;
        r.kind = kind;
        r.testName = query.value(1).toString();
        r.testId = query.value(2).toString();
        r.questionList = query.value(3).toString();
        r.diagnosticFlag = query.value(4).toString();
        // Braced in field order: nextPosition from column 5, then secondsLeft from column 6.
        r.checkpoint = {query.value(5).toInt(), query.value(6).toInt()};
        r.draftPosition = query.value(7).toInt();
        r.draft = query.value(8).toString();
        r.draftSecondsLeft = query.value(9).toInt();
        // A text that is not valid ISO gives an invalid QDateTime rather than an error.
        r.updated = QDateTime::fromString(query.value(10).toString(), Qt::ISODate);
        runs.append(r);
    }
    return runs;
}

namespace {

// Left empty until setJournalPath sets it; processJournal then uses defaultJournalPath().
std::optional<QString> &journalPathSetting()
{
    static std::optional<QString> path;
    return path;
}

// Closed before the application object goes, while the SQL drivers still
// exist; a static's destructor would run after them.
AnswerJournal *&openedJournal()
{
    // Null until processJournal first opens the journal, and again after closeJournal.
    static AnswerJournal *journal = nullptr;
    return journal;
}

void closeJournal()
{
    // The pointer is cleared as the journal is deleted, so the next processJournal opens a new
    // one; with nothing open, delete of null does nothing.
    delete std::exchange(openedJournal(), nullptr);
}

} // namespace

QString defaultJournalPath()
{
    // The folder is usually absent on first run; the constructor creates it with mkpath.
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
        + QStringLiteral("/answer-journal.sqlite");
}

// The journal is built even when it cannot be used, so callers check usable() or problem().
AnswerJournal &processJournal()
{
    if (!openedJournal()) {
        // The static initializer registers the close routine only once, even when the journal is
        // reopened after setJournalPath.
        static const bool closedAtExit = [] {
            qAddPostRoutine(closeJournal);
            return true;
        }();
        Q_UNUSED(closedAtExit);
        openedJournal() = new AnswerJournal(journalPathSetting().value_or(defaultJournalPath()));
    }
    return *openedJournal();
}

// The journal open now is deleted, so a reference returned earlier by processJournal must not be
// used after this call; the next call opens at filePath.
void setJournalPath(const QString &filePath)
{
    journalPathSetting() = filePath;
    closeJournal();
}

// The unsent list is read once at the start. For example, with pieces A1 of run 1, B1 of run 2 and
// A2 of run 1: A1 is refused, so run 1 waits; B1 is stored and marked; A2 is skipped; the result
// is 1.
int resendPending(AnswerJournal &journal, qint16 userId, const service::Fetch &send)
{
    int acknowledged = 0;
    QList<qint64> waiting; // runs whose older piece was not stored this time
    for (const JournalPiece &piece : journal.unsent(userId)) {
        if (waiting.contains(piece.runId))
            continue;
        const QString reply = send(piece.path);
        // An empty reply means nothing reached the service, so later pieces are not tried this
        // time.
        if (reply.isEmpty())
            break;
        if (!reply.startsWith(protocol::answerStoredWord)) {
            waiting.append(piece.runId);
            continue;
        }
        // A mark that cannot be written has made the journal unusable, so later marks would fail
        // as well and the loop stops.
        if (!journal.markSent(piece.id))
            break;
        ++acknowledged;
    }
    return acknowledged;
}

namespace journalTexts {

// fail passes in the reason; the message tells the student that answers still go to the service
// without being kept.
QString unusable(const QString &filePath, const QString &reason)
{
    return QStringLiteral("The answer journal \"%1\" cannot be used: %2.\n"
                          "Your answers are still sent to the server, but an answer the server does not take "
                          "now cannot be kept for later, and an interrupted test cannot be resumed. "
                          "The file has been left as it is.")
        .arg(filePath, reason);
}

} // namespace journalTexts
