#pragma once

#include "storage/database.h"
#include "storage/questions_store.h"
#include "storage/sessions_store.h"
#include "storage/storage_url.h"

#include <QString>

#include <memory>

class AccountsStore;
class AllowancesStore;
class AnswersStore;
class CardsStore;
class ContentStore;
class FeedbackStore;
class GamesStore;
class OutboxStore;
class OwnedTestsStore;
class ReviewStore;

// Everything the service keeps. Each area has a store of its own that holds
// all of that area's SQL (no SQL exists outside the stores and the schema);
// callers ask for the store of their area and include its header:
//   request.storage().accounts().find(userName)
// Stores are small handles on the one Database and safe to use from any thread.
class Storage final {
public:
    struct Opening {
        std::unique_ptr<Storage> storage;
        QString error;
    };
    // Opens (creating a SQLite file and its folder if needed) and migrates.
    static Opening open(const StorageUrl &url);

    AccountsStore accounts();
    SessionsStore sessions();
    // Set before the service answers requests.
    void setSessionRules(const SessionRules &rules) { m_sessions.rules = rules; }
    const SessionRules &sessionRules() const { return m_sessions.rules; }
    ContentStore content();
    QuestionsStore questions();
    AllowancesStore allowances();
    OutboxStore outbox();
    FeedbackStore feedback();
    OwnedTestsStore ownedTests();
    AnswersStore answers();
    ReviewStore review();
    CardsStore cards();
    GamesStore games();

    // Waits until what this thread changed is on disk (see Database::settle).
    bool settle() { return m_database.settle(); }

private:
    explicit Storage(const StorageUrl &url);

    Database m_database;
    SessionState m_sessions;
    QuestionCache m_questionCache{questionCacheLife, questionCacheLimit};
    CandidateCache m_candidateCache{questionCacheLife, questionCacheLimit};
};
