#pragma once

// Transaction on its own: beginning one takes the write lock (SQLite) or
// the advisory locks (PostgreSQL), so the locking rules live here alone;
// the stores and the write groups begin theirs alike.

#include "storage/postgres_pipeline.h"

#include <QSqlDatabase>
#include <QString>

#include <mutex>
#include <optional>
#include <vector>

// A write transaction: takes the write lock when it begins (waiting up to the
// busy time-out for another writer), and rolls back unless commit() succeeded.
class Transaction final {
public:
    explicit Transaction(QSqlDatabase db);
    // For changes to the rows of these students only. On PostgreSQL such
    // transactions share the write lock with one another, and each takes the
    // students' own locks (in order, so two never wait for each other); on
    // SQLite this is the plain write transaction.
    Transaction(QSqlDatabase db, std::vector<int> students);
    // The same, with `along` sent to PostgreSQL in one pipeline with the
    // BEGIN and the locks; once begun, sentAlong() holds what each returned
    // (see runPipelined). On SQLite nothing is sent along.
    Transaction(QSqlDatabase db, std::vector<int> students, const std::vector<const Statement *> &along);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool begun() const { return m_begun; }
    const std::vector<std::optional<Rows>> &sentAlong() const { return m_sentAlong; }
    bool commit();

private:
    // Finishes the connection's kept statements; on SQLite also takes the
    // writer lock and begins (true), which is all either constructor does there.
    bool beginOnSqlite();

    QSqlDatabase m_db;
    // SQLite: this process's writers to the file queue here rather than in
    // SQLite's busy handler, which sleeps in steps of up to 100 ms.
    std::unique_lock<std::mutex> m_writer;
    bool m_begun = false;
    bool m_done = false;
    std::vector<std::optional<Rows>> m_sentAlong;
};

// The statement taking a transaction's student locks, prepared once on each
// PostgreSQL connection under a name of its own (run as the connection
// opens), so that a transaction can send it in one message with its BEGIN.
QString studentLocksPrepared();
