#pragma once

#include <QString>

// The window's bookkeeping of a reading-comprehension set. The service drives
// a set through two reply fields: the question's mark in its set and the set
// id. The window sends the next mark and the id with its next by-type
// request, and captions the set "Questions F to F+3".
struct PassageSetState {
    QString BatchPosition; // sent as `batch`
    QString BatchId;       // sent as `batchid`
    QString BatchFirstNumber;

    // Forgets the set (an entry that is not part of one).
    void leave();
};

struct PassageSetStep {
    // The question on screen belongs to a set.
    bool passageMode = false;
    // The caption of the set's column, "Questions F to F+3"; "" outside a set.
    QString caption;
};

// Updates the bookkeeping after a fetch from the reply's mark and set id;
// sectionOrdinal is the number of the question within its section.
PassageSetStep applyPassageFields(PassageSetState &state, const QString &batchMark, const QString &passageSetId,
                                  int sectionOrdinal);

// "Questions F to F+3".
QString passageSetCaption(int firstNumber);
