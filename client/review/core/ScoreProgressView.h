#pragma once

#include "review/core/ScoreProgress.h"

#include <QString>

// What the progress window shows and asks for. The window implements it with
// its controls; tests with a recorder.
class ScoreProgressView
{
public:
    virtual ~ScoreProgressView() = default;

    // A modal message with the error icon.
    virtual void reportProblem(const QString &text) = 0;

    // Instead of the chart and the table: why there is nothing to show.
    virtual void showEmptyState(const QString &text) = 0;
    // The chart of the scored tests, the per-type table and the other texts.
    virtual void showProgress(const review::ScoreProgress &progress) = 0;
};
