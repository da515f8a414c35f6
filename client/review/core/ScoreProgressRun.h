#pragma once

#include "core/ServiceRequest.h"
#include "review/core/ScoreProgress.h"
#include "review/core/ScoreProgressView.h"

#include <QString>

#include <optional>

struct UserIdentity;

// The progress window's run: it lists the student's finished tests, reads
// the review records of each, and shows their scores in the order taken and
// the share correct per question type. A failed request stops the load with
// a message and leaves a clear empty state; nothing is retried behind the
// student's back.
class ScoreProgressRun
{
public:
    ScoreProgressRun(ScoreProgressView &view, service::Fetch fetch, const UserIdentity &user);

    void Form_Load();

    // The window's own texts, one definition each.
    static QString windowTitle();
    static QString noFinishedTestsText();
    static QString notLoadedText();
    static QString chartTitle();
    static QString positionAxisTitle();
    // "Practise next: CR (40% correct)".
    static QString practiseNextText(const review::TypeShare &share);
    static QString nothingAnsweredText();
    // In place of the chart when tests are finished but none has a score.
    static QString noScoresText();
    // The tests without a score, by their names.
    static QString unscoredText(const QStringList &tests);
    // The accessible name and caption of the statistics center's way in.
    static QString openerCaption();

private:
    // The records and question list of one finished test; no records when the
    // service has nothing to review for it; nothing after telling the student why.
    std::optional<review::FinishedTestRecords> fetchRecords(const QString &test);
    void stop(const QString &problem);

    ScoreProgressView &m_view;
    service::Fetch m_fetch;
    const UserIdentity &m_user;
};
