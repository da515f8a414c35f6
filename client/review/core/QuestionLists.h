#pragma once

#include "core/TestRunState.h"
#include "review/core/ReviewLaunch.h"
#include "review/core/ReviewRecord.h"

#include <QList>
#include <QString>

// The three question lists a student (or the hub's hidden buttons) picks a
// question from to review it: the question-bank answers, the questions of the
// current test and the question-bank questions of the current test. Reading
// their replies into rows and building the run record for a pick, without widgets.
namespace review {

enum class JumpList {
    Questions, // `Jump`: the current test's questions with their type text
    Databank,  // `Jump2`: the current test's question-bank questions
};

// One row of the question-bank review list `Show_Many_Review`.
struct BankReviewRow {
    QString questionId;    // the hidden first column
    QString number;        // running number from 1
    QString type;          // upper-cased
    QString subject;       // upper-cased
    QString correctLetter; // "A" to "E" or ""
    QString chosenLetter;  // "A" to "E" or ""
    bool chosenDiffers = false; // shown red and bold
    QString time;          // minutes:seconds
    QString date;          // as sent
    QString difficulty;    // "Easy", "Medium", "Difficult" or ""
};

QList<BankReviewRow> bankReviewRows(const QList<ReviewRecord> &records);

// One row of `Jump` or `Jump2`.
struct JumpRow {
    QString questionId;
    QString number; // running number over the rows shown
    QString type;   // `Jump` only; empty in `Jump2`
};

struct JumpListReply {
    ReviewReply::Outcome outcome = ReviewReply::Outcome::Other;
    QList<JumpRow> rows;
    int skipped = 0; // records with fewer than two fields
};

// Reads "RESULT:" then records (question id, then a type text for `Jump` or
// a section for `Jump2`). `Jump2` shows no "awa" record, and its running
// numbers stay consecutive over the rows it shows.
JumpListReply readJumpList(const QString &reply, JumpList list);

// One record of the full question lists: its section and question id.
struct FullListRecord {
    QString section;
    QString questionId;
};

struct FullListReply {
    ReviewReply::Outcome outcome = ReviewReply::Outcome::Other;
    QList<FullListRecord> records;
    int skipped = 0; // records with fewer than two fields
};

FullListReply readFullList(const QString &reply);

// The run record of a question-bank review: "v:na:<id>:0" entries for the
// three sections, each with its chosen answer; other sections add nothing.
ReviewRun bankReviewRun(const QList<ReviewRecord> &records);

// The run record of a pick in `Jump` ("v:<id>") or `Jump2` ("v:na: :4:<id>"):
// one entry per record of the three sections, each answered "1".
ReviewRun jumpRun(const QList<FullListRecord> &records, JumpList list);

// What a double click in any of the lists writes before it asks for the run:
// review mode at the picked question, and an empty question list and answers.
void beginPick(TestRunState &run, const QString &questionId, const QString &number);

// Request paths, keys in the order the service reads them.
QString bankReviewListPath(const QString &userId);
QString bankReviewRunPath(const QString &userId);
QString jumpListPath(JumpList list, const QString &testNumber, const QString &userId);
QString fullListPath(JumpList list);

// The lists' requests, each sent through fetch and read.
ReviewReply fetchBankReviewList(const service::Fetch &fetch, const QString &userId);
ReviewReply fetchBankReviewRun(const service::Fetch &fetch, const QString &userId);
JumpListReply fetchJumpList(const service::Fetch &fetch, JumpList list, const QString &testNumber,
                            const QString &userId);
FullListReply fetchFullList(const service::Fetch &fetch, JumpList list);

} // namespace review
