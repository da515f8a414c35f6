/*
 * Works out where an interrupted test run goes on. It reads the answers the service stored for the
 * test, weighs them against the journal's checkpoint to pick the first unanswered entry, and
 * rebuilds that entry's counters and clock. It also writes the offer shown at the test center. One
 * process-wide JournalStart is set by the test center and taken once by the next test window;
 * taking it leaves an empty start behind.
 */
#include "exam/core/RunResume.h"

#include "core/Replies.h"
#include "core/ServiceAddress.h"
#include "exam/core/QuestionList.h"
#include "protocol/ReplyFormat.h"
#include "protocol/ReplyWords.h"
#include "protocol/ReviewFields.h"
#include "protocol/Section.h"

#include <algorithm>

namespace {

// An unknown section name gives a null QChar, which equals no list letter.
QChar letterOfSection(const QString &section)
{
    const std::optional<protocol::Section> known = protocol::sectionOfName(section);
    return known ? protocol::sectionLetter(*known) : QChar();
}

const QString essayLetter = protocol::sectionLetter(protocol::Section::Essay);

QString letterAt(const QStringList &entries, int position)
{
    if (position < 1 || position > entries.size())
        return {};
    // section(':', 0, 0) is the text before the first colon, or the whole entry when it has none.
    return entries.at(position - 1).section(QLatin1Char(':'), 0, 0);
}

JournalStart &nextStart()
{
    static JournalStart start;
    return start;
}

} // namespace

QString storedAnswersPath(const QString &testId, const QString &userIdText)
{
    return service::requestPath(QStringLiteral("get_review_info.asp"),
                                {{QStringLiteral("testnum"), testId}, {QStringLiteral("userid"), userIdText}});
}

std::optional<QList<StoredAnswer>> readStoredAnswers(const QString &reply)
{
    // "EMPTY" is a successful read with no answers, unlike an unreadable reply, which gives
    // nothing.
    if (replies::isWord(reply, protocol::emptyWord))
        return QList<StoredAnswer>{};
    const std::optional<QString> payload = replies::payload(reply, protocol::resultTag);
    if (!payload)
        return std::nullopt;
    QList<StoredAnswer> stored;
    for (const QString &record : replies::plainSplit(*payload, protocol::recordSeparator)) {
        const QStringList fields = replies::plainSplit(record, protocol::fieldSeparator);
        if (fields.size() < protocol::reviewField::count)
            continue; // the empty piece after a trailing separator
        bool whole = false;
        const int seconds = fields.at(protocol::reviewField::seconds).toInt(&whole);
        // A record that cannot be read would make the clock check guess.
        if (!whole || seconds < 0)
            return std::nullopt;
        stored.append({letterOfSection(fields.at(protocol::reviewField::section)),
                       fields.at(protocol::reviewField::questionId), seconds});
    }
    return stored;
}

ResumePoint resumePoint(const JournalRun &run, const QList<StoredAnswer> &stored)
{
    const QStringList entries = questionList::entries(run.questionList);
    ResumePoint point;

    // Past every entry whose question the service stored: those were confirmed,
    // whatever the journal says.
    int position = std::max(run.checkpoint.nextPosition, 1);
    // The scan runs backward so the last stored entry decides. With 10 entries, checkpoint 3 and
    // entry 7's id stored, the position becomes 8 even if entry 5 is unstored. Entries before the
    // checkpoint are never scanned, so the position never moves back.
    for (int i = static_cast<int>(entries.size()); i >= position; --i) {
        const QString id = entries.at(i - 1).section(QLatin1Char(':'), 1, 1);
        if (std::any_of(stored.begin(), stored.end(), [&id](const StoredAnswer &a) { return a.questionId == id; })) {
            position = i + 1;
            break;
        }
    }
    point.position = position;
    // Past the last entry nothing remains to take, and the other fields keep their defaults.
    if (position > entries.size()) {
        point.finished = true;
        return point;
    }

    const QString letter = letterAt(entries, position);
    point.sectionLetter = letter;
    // Walks back over equal letters to the section's first entry. For q,q,v,v,v at position 5, the
    // start is 3 and the ordinal 3.
    int sectionStart = position;
    while (sectionStart > 1 && letterAt(entries, sectionStart - 1) == letter)
        --sectionStart;
    point.sectionOrdinal = position - sectionStart + 1;
    // The counter is one plus the essay entries before the position: a,a,q at position 3 gives 3.
    point.essayCounter = 1;
    for (int i = 1; i < position; ++i) {
        if (letterAt(entries, i) == essayLetter)
            ++point.essayCounter;
    }

    if (letter == essayLetter) {
        // Each essay has a clock of its own, saved with its draft.
        const bool drafted = run.draftPosition == position;
        // A draft saved at this very position keeps its clock, capped at 1800; otherwise the full
        // 1800 seconds apply.
        point.secondsLeft = drafted ? std::min(run.draftSecondsLeft, essayAllowance) : essayAllowance;
        if (drafted)
            point.draft = run.draft;
    } else {
        // The journal's clock belongs to this section when the last
        // confirmation (or section quit) left the run inside it.
        const bool sameSection = run.checkpoint.nextPosition == position && position > sectionStart;
        // At the section's first entry, the checkpoint clock was the previous section's, so the
        // full allowance is used.
        const int recorded = sameSection ? run.checkpoint.secondsLeft : sectionAllowance;
        int used = 0;
        for (const StoredAnswer &answer : stored) {
            if (answer.sectionLetter == letter.at(0))
                used += answer.seconds;
        }
        // For example, recorded 3000 with 2000 stored seconds in the section gives min(3000, 2500,
        // 4500) = 2500.
        point.secondsLeft = std::min({recorded, sectionAllowance - used, sectionAllowance});
    }
    point.secondsLeft = std::max(point.secondsLeft, 1);
    return point;
}

void setNextJournalStart(const JournalStart &start)
{
    nextStart() = start;
}

JournalStart takeNextJournalStart()
{
    // std::exchange returns the stored start and resets it, so a later window opened without a new
    // set gets no resume.
    return std::exchange(nextStart(), JournalStart{});
}

namespace resumeTexts {

QString offer(const JournalRun &run, const ResumePoint &point)
{
    const QString when = run.updated.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    // Minutes and seconds are each padded to two digits: 2500 seconds reads "41:40".
    const QString left = QStringLiteral("%1:%2")
                             .arg(point.secondsLeft / 60, 2, 10, QLatin1Char('0'))
                             .arg(point.secondsLeft % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("Your test \"%1\" stopped before its end (%2).\n"
                          "Resume goes on at the first question you have not answered, with %3 left on the "
                          "section's clock. Discard ends it where it stopped; your answers stay stored.\n"
                          "Later keeps it for your next visit to the test center.")
        .arg(run.testName, when, left);
}

} // namespace resumeTexts
