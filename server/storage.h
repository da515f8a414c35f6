#pragma once

#include "database.h"
#include "service_error.h"
#include "service_options.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

struct StoredAccount {
    int id = 0;
    QByteArray passwordHash;
    QString freeTag;
};

enum class AccountCreation { Created, NameTaken, Full };

struct ContentPage {
    QString itemId;
    QString html;
};

struct ContentPicture {
    QString name;
    QString mediaType;
    QByteArray bytes;
};

struct ContentPack {
    std::vector<ContentPage> pages;
    std::vector<ContentPicture> pictures;
};

struct StoredPicture {
    QString mediaType;
    QByteArray bytes;
};

// Everything the service keeps, behind one set of operations: no SQL exists
// outside this class and the schema. Safe to call from any thread.
class Storage final {
public:
    static constexpr int maxUserId = 32767;

    struct Opening {
        std::unique_ptr<Storage> storage;
        QString error;
    };
    // Opens (creating a SQLite file and its folder if needed) and migrates.
    static Opening open(const StorageUrl &url);

    // Accounts
    Outcome<AccountCreation> createAccount(const QString &userName, const QByteArray &passwordHash);
    Outcome<std::optional<StoredAccount>> findAccount(const QString &userName);
    Outcome<int> loginFailures(const QString &userName);
    Outcome<Done> recordLoginFailure(const QString &userName);
    Outcome<Done> clearLoginFailures(const QString &userName);

    // Sessions, known only by the hash of their token
    Outcome<Done> addSession(const QByteArray &tokenHash, int userId);
    Outcome<std::optional<int>> sessionUser(const QByteArray &tokenHash);

    // Content: replaces what the database holds with the pack, in one transaction
    Outcome<Done> storeContent(const ContentPack &pack);
    Outcome<QStringList> pictureNames();
    Outcome<std::optional<StoredPicture>> picture(const QString &name);
    Outcome<std::optional<QString>> page(const QString &itemId);

private:
    explicit Storage(const StorageUrl &url);
    std::optional<QSqlDatabase> connection();

    Database m_database;
};
