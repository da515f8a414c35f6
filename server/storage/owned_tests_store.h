#pragma once

#include "outcome.h"

#include <QSqlDatabase>
#include <QString>

#include <vector>

class Database;

// A test of the loaded pack that an account owns.
struct OwnedTest {
    int id = 0;
    QString name;
    QString typeCode;
    QString questionList;
    QString takenAt; // UTC ISO time of its first answer; empty while still to take

    bool taken() const { return !takenAt.isEmpty(); }
};

// The text that names a finished test in the lists of finished tests: its
// name and the day it was taken, "Full Simulation 1 (2024-05-03)". The client
// sends it back to name the test; a test is taken once, so it is unique.
QString finishedTestText(const OwnedTest &test);

// Which tests each account owns, and which of them it has taken.
//
// Every account owns the pack's diagnostic tests and essay practices; full
// simulations only when they are given to it (the demo account is given all).
class OwnedTestsStore final {
public:
    explicit OwnedTestsStore(Database &database) : m_database(database) {}

    // The account's tests that the loaded pack has, in the order of their ids.
    Outcome<std::vector<OwnedTest>> ofUser(int userId);

    // Gives the account every test of the loaded pack.
    Outcome<Done> grantEveryTest(int userId);
    // Gives every account the diagnostic tests and essay practices it lacks,
    // for instance ones a new pack brought.
    Outcome<Done> grantFreeTestsToEveryone();
    // The same for the account of this name, inside the caller's transaction
    // (the one that creates the account).
    static bool grantFreeTests(const QSqlDatabase &db, const QString &userName);

    // Marks the test taken now unless it was taken before, inside the
    // caller's transaction (the one that stores its first answer).
    static bool markTaken(const QSqlDatabase &db, int userId, int testId);
    // markTaken's statement: the time, the user and the test.
    static const QString markTakenSql;

private:
    Database &m_database;
};
