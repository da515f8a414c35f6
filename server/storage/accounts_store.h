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

enum class AccountCreation { Created, NameTaken, Full };

// Accounts.
class AccountsStore final {
public:
    // The client holds user ids in 16 bits.
    static constexpr int maxUserId = 32767;

    explicit AccountsStore(Database &database) : m_database(database) {}

    // The account, its default question allowance and the tests every
    // account owns are stored together.
    Outcome<AccountCreation> create(const QString &userName, const QByteArray &passwordHash);
    Outcome<std::optional<StoredAccount>> find(const QString &userName);

private:
    Database &m_database;
};
