#pragma once

#include "outcome.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class Database;

// A tell-a-friend mail as the script accepted it: addresses already checked,
// the friend's name already free of line breaks.
struct OutgoingMail {
    int userId = 0;
    QString fromAddress;
    QString friendName;
    QString toAddress;
};

struct QueuedMail {
    qint64 id = 0;
    OutgoingMail mail;
    QDateTime createdAt;
    int attempts = 0;
    QString lastError;
    bool gaveUp = false;
};

// Tell-a-friend mail waiting for the mail sender, and what became of it.
class OutboxStore final {
public:
    explicit OutboxStore(Database &database) : m_database(database) {}

    // The new mail's id; its first attempt is due at once.
    Outcome<qint64> queue(const OutgoingMail &mail);
    Outcome<int> queuedSince(int userId, const QDateTime &since);
    // Mail not yet sent nor given up whose next attempt is due, oldest first.
    Outcome<std::vector<QueuedMail>> due(const QDateTime &now, int limit);
    // Every mail not sent, given up ones included, oldest first.
    Outcome<std::vector<QueuedMail>> unsent();
    Outcome<Done> markSent(qint64 id);
    // Counts a failed attempt; without a next attempt the mail is given up.
    Outcome<Done> recordFailure(qint64 id, const QString &error, std::optional<QDateTime> nextAttempt);

private:
    Database &m_database;
};
