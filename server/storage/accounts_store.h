#pragma once

#include "outcome.h"

#include <QByteArray>
#include <QString>

#include <optional>

class Database;

struct StoredAccount {
    int id = 0;
    QByteArray passwordHash;
    QString freeTag;
};

// NameRefused comes from registerAccount(), before anything is stored.
enum class AccountCreation { Created, NameTaken, Full, NameRefused };

// Accounts.
class AccountsStore final {
public:
    // The client holds user ids in 16 bits.
    static constexpr int maxUserId = 32767;

    explicit AccountsStore(Database &database) : m_database(database) {}

    // The account, its default question allowance and the tests every
    // account owns are stored together. The name is taken when it, or a
    // name with the same userNameKey(), is stored already.
    Outcome<AccountCreation> create(const QString &userName, const QByteArray &passwordHash);
    // The account stored under exactly this name, or else the one whose name
    // has the same userNameKey().
    Outcome<std::optional<StoredAccount>> find(const QString &userName);
    // Gives the accounts stored before names had keys theirs. Of two old
    // accounts whose names now share a key the older keeps it; the other is
    // still found by its exact name.
    Outcome<Done> keyOldNames();

private:
    Database &m_database;
};
