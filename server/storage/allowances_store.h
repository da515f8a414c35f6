#pragma once

#include "outcome.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

class Database;

// Question-bank questions an account owns and has used up.
struct QuestionAllowance {
    int owned = 0;
    int used = 0;
};

// Each account's allowance of question-bank questions.
class AllowancesStore final {
public:
    // What a new account owns; the schema gave the same to accounts that
    // existed before allowances did.
    static constexpr int defaultOwnedQuestions = 100;

    explicit AllowancesStore(Database &database) : m_database(database) {}

    // Empty when the account has no allowance.
    Outcome<std::optional<QuestionAllowance>> find(int userId);
    Outcome<Done> setOwned(int userId, int owned);
    // NotFound when the account has no allowance.
    Outcome<Done> addUsed(int userId, int count);

    // Gives the account of this name the default allowance, inside the
    // caller's transaction (the one that creates the account).
    static bool grantDefault(const QSqlDatabase &db, const QString &userName);
    // Adds to the questions used, inside the caller's transaction. The number
    // of allowances changed (0 when the account has none); empty on failure.
    static std::optional<int> countUsed(const QSqlDatabase &db, int userId, int count);
    // countUsed's statement: the count and the user.
    static const QString countUsedSql;

private:
    Database &m_database;
};
