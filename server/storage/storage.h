#pragma once

#include "content/question_content.h"
#include "outcome.h"
#include "storage/database.h"
#include "storage/storage_url.h"

#include <QByteArray>
#include <QDateTime>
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
    std::vector<ContentPassage> passages;
    std::vector<ContentQuestion> questions;
    std::vector<ContentTest> tests;
};

struct StoredPicture {
    QString mediaType;
    QByteArray bytes;
};

// Question-bank questions an account owns and has used up.
struct QuestionAllowance {
    int owned = 0;
    int used = 0;
};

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

struct FeedbackEntry {
    int userId = 0;
    QString topic;
    QString message;
    std::optional<int> rating;
};

// Everything the service keeps, behind one set of operations: no SQL exists
// outside this class and the schema. Safe to call from any thread.
class Storage final {
public:
    static constexpr int maxUserId = 32767;
    // What a new account owns; the schema gave the same to accounts that
    // existed before allowances did.
    static constexpr int defaultOwnedQuestions = 100;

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

    // Questions (storage_questions.cpp). Each comes with its passage when it is in a set.
    Outcome<std::optional<StoredQuestion>> question(int number);
    Outcome<std::optional<StoredQuestion>> passageQuestion(int passageId, int position);
    // A random question matching the pick that the user has not answered yet.
    Outcome<std::optional<StoredQuestion>> pickQuestion(const QuestionPick &pick, int userId);

    // Question-bank allowance
    Outcome<std::optional<QuestionAllowance>> questionAllowance(int userId);
    Outcome<Done> setOwnedQuestions(int userId, int owned);
    // NotFound when the account has no allowance.
    Outcome<Done> addUsedQuestions(int userId, int count);

    // Outbox of tell-a-friend mail
    Outcome<qint64> queueMail(const OutgoingMail &mail);
    Outcome<int> mailsQueuedSince(int userId, const QDateTime &since);
    // Mail not yet sent nor given up whose next attempt is due, oldest first.
    Outcome<std::vector<QueuedMail>> dueMails(const QDateTime &now, int limit);
    // Every mail not sent, given up ones included, oldest first.
    Outcome<std::vector<QueuedMail>> unsentMails();
    Outcome<Done> markMailSent(qint64 id);
    // Counts a failed attempt; without a next attempt the mail is given up.
    Outcome<Done> recordMailFailure(qint64 id, const QString &error, std::optional<QDateTime> nextAttempt);

    // Feedback from the feedback page
    Outcome<qint64> addFeedback(const FeedbackEntry &entry);

private:
    explicit Storage(const StorageUrl &url);
    std::optional<QSqlDatabase> connection();

    Database m_database;
};
