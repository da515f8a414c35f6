// The write groups: Database::write() queues a change, a writer thread runs
// the changes queued together in one transaction, and the first change of a
// committed group waits for the sync that puts all of them on disk. Kept
// apart from the connection code, which these threads merely use.

#include "storage/database.h"

#include <QSqlRecord>

#include <algorithm>
#include <cerrno>

#include <pthread.h>

namespace {

// Writer threads on PostgreSQL (see Database::startWriters).
constexpr int postgresWriters = 4;

// The most changes one transaction takes; more wait for the next one.
constexpr size_t writeGroupLimit = 256;

// The most openings sent along with one BEGIN; the server's answers to them
// must fit in the socket's buffer, as none is read before all are sent.
constexpr size_t sentAlongLimit = 64;

// Runs a statement and reads all it returns, so nothing is left reading.
std::optional<Rows> runForRows(const QSqlDatabase &db, const Statement &statement)
{
    auto query = runSql(db, statement.sql, statement.values);
    if (!query)
        return std::nullopt;
    Rows rows;
    const int columns = query->record().count();
    while (query->next()) {
        QVariantList values;
        for (int column = 0; column < columns; ++column)
            values << query->value(column);
        rows.push_back(std::move(values));
    }
    query->finish();
    return rows;
}

} // namespace

void Database::startWriters()
{
    // PostgreSQL commits groups for different students side by side, each
    // waiting for its own flush; SQLite has one writer at a time anyway.
    const int writers = m_url.kind == StorageUrl::Kind::Postgres ? postgresWriters : 1;
    for (int i = 0; i < writers; ++i)
        m_writers.emplace_back([this] { runWriter(); });
}

void Database::stopWriters()
{
    {
        const std::lock_guard<std::mutex> guard(m_writesLock);
        m_writerClosing = true;
    }
    m_writerWake.notify_all();
    for (std::thread &writer : m_writers)
        writer.join();
}

Database::PendingWrite::PendingWrite()
{
    sem_init(&woken, 0, 0);
}

Database::PendingWrite::~PendingWrite()
{
    sem_destroy(&woken);
}

void Database::PendingWrite::wake()
{
    sem_post(&woken);
}

void Database::PendingWrite::waitWoken()
{
    while (sem_wait(&woken) != 0 && errno == EINTR) {
    }
}

bool Database::write(int student, const std::function<bool(const QSqlDatabase &)> &change)
{
    PendingWrite mine;
    mine.change = &change;
    mine.student = student;
    return queueWrite(mine);
}

bool Database::write(int student, const Statement &opening, const OpenedChange &change)
{
    PendingWrite mine;
    mine.opened = &change;
    mine.opening = &opening;
    mine.student = student;
    return queueWrite(mine);
}

bool Database::queueWrite(PendingWrite &mine)
{
    bool writerAsleep = false;
    {
        const std::lock_guard<std::mutex> guard(m_writesLock);
        m_writes.push_back(&mine);
        // The writer sleeps only on an empty queue.
        writerAsleep = m_writes.size() == 1;
    }
    if (writerAsleep)
        m_writerWake.notify_one();
    mine.waitWoken();
    if (mine.finished)
        return mine.committed;

    // The group is committed, and this thread waits for the sync that puts it
    // on disk for all of its changes, so the writer can go on with the next
    // group meanwhile. Even a group that wrote nothing waits: a repeated
    // piece is acknowledged as stored, and its first copy may be in a group
    // whose commit is still on its way to the disk.
    const std::vector<PendingWrite *> group = std::move(mine.syncsFor);
    const bool durable = m_logSync->waitDurable(mine.commit);
    for (PendingWrite *write : group) {
        if (write == &mine)
            continue;
        write->committed = durable;
        write->finished = true;
        write->wake();
    }
    return durable;
}

void Database::runWriter()
{
    // Named so that an operator can tell them apart in top -H or a profiler.
    pthread_setname_np(pthread_self(), "orax-writer");
    std::unique_lock<std::mutex> lock(m_writesLock);
    for (;;) {
        m_writerWake.wait(lock, [this] { return m_writerClosing || !m_writes.empty(); });
        if (m_writes.empty())
            return;
        const size_t taken = std::min(m_writes.size(), writeGroupLimit);
        std::vector<PendingWrite *> group(m_writes.begin(), m_writes.begin() + ptrdiff_t(taken));
        m_writes.erase(m_writes.begin(), m_writes.begin() + ptrdiff_t(taken));
        lock.unlock();
        const std::optional<QSqlDatabase> db = connection();
        GroupRun run = db ? runWrites(*db, group, false) : GroupRun::Failed;
        if (run == GroupRun::NeedsGuard)
            run = runWrites(*db, group, true);
        if (run == GroupRun::Committed && m_logSync) {
            const uint64_t commit = m_logSync->committed();
            PendingWrite *first = group.front();
            first->commit = commit;
            first->syncsFor = std::move(group);
            first->wake();
            // The changes that arrive meanwhile cannot be on disk before the
            // next sync begins, so they wait for it in the queue and then
            // share one commit.
            m_logSync->waitSyncBegun(commit);
        } else {
            for (PendingWrite *write : group) {
                write->committed = run == GroupRun::Committed;
                write->finished = true;
                write->wake();
            }
        }
        lock.lock();
    }
}

Database::GroupRun Database::runWrites(const QSqlDatabase &db, const std::vector<PendingWrite *> &group,
                                       bool guarded)
{
    std::vector<int> students;
    for (const PendingWrite *write : group)
        students.push_back(write->student);
    // Unguarded on PostgreSQL, the openings of the changes that come first
    // for their student go with the BEGIN; moving them ahead of the other
    // students' changes changes nothing, as a change touches only the rows
    // of its own student.
    std::vector<const Statement *> along;
    std::vector<const std::optional<Rows> *> alongRows(group.size(), nullptr);
    std::vector<size_t> alongFor;
    if (!guarded && onPostgres(db)) {
        std::vector<int> seen;
        for (size_t i = 0; i < group.size() && along.size() < sentAlongLimit; ++i) {
            const int student = group[i]->student;
            const bool first = std::find(seen.begin(), seen.end(), student) == seen.end();
            seen.push_back(student);
            if (first && group[i]->opening) {
                along.push_back(group[i]->opening);
                alongFor.push_back(i);
            }
        }
    }
    Transaction transaction = along.empty() ? Transaction(db, std::move(students))
                                            : Transaction(db, std::move(students), along);
    if (!transaction.begun())
        return GroupRun::Failed;
    for (size_t k = 0; k < alongFor.size(); ++k) {
        // A failed one has aborted the transaction, and the others' openings after it.
        if (!transaction.sentAlong()[k])
            return GroupRun::NeedsGuard;
        alongRows[alongFor[k]] = &transaction.sentAlong()[k];
    }
    const QString savepoint = QStringLiteral("SAVEPOINT one_change");
    const QString keep = QStringLiteral("RELEASE SAVEPOINT one_change");
    const QString undo = QStringLiteral("ROLLBACK TO SAVEPOINT one_change");
    for (size_t i = 0; i < group.size(); ++i) {
        PendingWrite *const write = group[i];
        if (guarded && !runSql(db, savepoint))
            return GroupRun::Failed;
        bool kept = false;
        {
            const StatementScope statements;
            if (write->change) {
                kept = (*write->change)(db);
            } else if (alongRows[i]) {
                kept = (*write->opened)(db, *alongRows[i]);
            } else {
                kept = (*write->opened)(db, runForRows(db, *write->opening));
            }
        }
        if (!kept && !guarded)
            return GroupRun::NeedsGuard; // the transaction rolls back as it goes
        if (!kept && !runSql(db, undo))
            return GroupRun::Failed;
        if (guarded && !runSql(db, keep))
            return GroupRun::Failed;
    }
    return transaction.commit() ? GroupRun::Committed : GroupRun::Failed;
}
