/*
 * Builds review-screen data from server replies. Path builders name each script and its query
 * parameters, and the fetch functions pass the fetched reply straight to the matching reader. The
 * readers split records into numbered rows. bankReviewRun and jumpRun turn records into a
 * comma-joined question list with one answer per entry. beginPick prepares a TestRunState to jump
 * to one chosen question.
 */
#include "review/core/QuestionLists.h"

#include "core/Replies.h"
#include "core/ServiceAddress.h"
#include "protocol/ReplyFormat.h"
#include "protocol/Section.h"
#include "review/core/StatisticsReport.h"

namespace review {

namespace {

// The entry letter of a section, or "" for a section the lists leave out.
QString sectionLetter(const QString &section)
{
    const std::optional<protocol::Section> known = protocol::sectionOfName(section);
    // An unrecognised section name gives an empty letter, which bankReviewRun and jumpRun use to
    // drop that record.
    return known ? QString(protocol::sectionLetter(*known)) : QString();
}

// The outcome of a list reply and, for "RESULT:", its records split into
// fields; a record with fewer than two fields is counted and left out.
struct TwoFieldRecords {
    ReviewReply::Outcome outcome = ReviewReply::Outcome::Other;
    QList<QStringList> records;
    int skipped = 0;
};

TwoFieldRecords readTwoFieldRecords(const QString &reply)
{
    TwoFieldRecords result;
    const ReviewPieces split = splitReviewReply(reply);
    result.outcome = split.outcome;
    for (const QString &piece : split.pieces) {
        const QStringList fields = replies::plainSplit(piece, protocol::fieldSeparator);
        // Dropping short records is what lets the callers read fields 0 and 1 without checking.
        if (fields.size() < 2)
            ++result.skipped;
        else
            result.records << fields;
    }
    return result;
}

} // namespace

QList<BankReviewRow> bankReviewRows(const QList<ReviewRecord> &records)
{
    QList<BankReviewRow> rows;
    for (const ReviewRecord &record : records) {
        BankReviewRow row;
        row.questionId = record.questionId;
        // Every record becomes a row, so numbers follow record order: the first record is "1", the
        // third is "3".
        row.number = QString::number(rows.size() + 1);
        row.type = record.type.toUpper();
        row.subject = record.subject.toUpper();
        row.correctLetter = answerLetter(record.correctAnswer);
        row.chosenLetter = answerLetter(record.chosenAnswer);
        // The raw answers are compared, not their letters.
        row.chosenDiffers = record.chosenAnswer != record.correctAnswer;
        row.time = recordTimeText(record.seconds);
        row.date = record.answeredOn;
        row.difficulty = difficultyLabel(record.difficulty);
        rows << row;
    }
    return rows;
}

JumpListReply readJumpList(const QString &reply, JumpList list)
{
    const TwoFieldRecords read = readTwoFieldRecords(reply);
    JumpListReply result;
    result.outcome = read.outcome;
    result.skipped = read.skipped;
    for (const QStringList &fields : read.records) {
        // Essay records are left out of the databank list before a number is taken, so numbering
        // stays consecutive: records A, Essay, B become 1 and 2.
        if (list == JumpList::Databank && fields.at(1) == protocol::sectionName(protocol::Section::Essay))
            continue;
        JumpRow row;
        row.questionId = fields.at(0);
        row.number = QString::number(result.rows.size() + 1);
        // Only the Questions list fills in the type; databank rows keep JumpRow's default.
        if (list == JumpList::Questions)
            row.type = fields.at(1);
        result.rows << row;
    }
    return result;
}

FullListReply readFullList(const QString &reply)
{
    const TwoFieldRecords read = readTwoFieldRecords(reply);
    FullListReply result;
    result.outcome = read.outcome;
    result.skipped = read.skipped;
    // Every record with two or more fields is kept, and any fields after the second are ignored.
    for (const QStringList &fields : read.records)
        result.records << FullListRecord{fields.at(0), fields.at(1)};
    return result;
}

ReviewRun bankReviewRun(const QList<ReviewRecord> &records)
{
    ReviewRun run;
    QStringList entries;
    for (const ReviewRecord &record : records) {
        const QString letter = sectionLetter(record.section);
        if (letter.isEmpty())
            continue;
        // Example: a record with id 17 gives the entry "<letter>:na:17:0".
        entries << letter + QStringLiteral(":na:") + record.questionId + QStringLiteral(":0");
        // Answers are appended only for kept records, so they stay aligned with the entries.
        run.answers << record.chosenAnswer;
    }
    run.questionList = entries.join(QLatin1Char(','));
    return run;
}

ReviewRun jumpRun(const QList<FullListRecord> &records, JumpList list)
{
    // Questions entries read "<letter>:<id>" and databank entries read "<letter>:na: :4:<id>", and
    // each is answered "1".
    const QString infix = list == JumpList::Questions ? QStringLiteral(":") : QStringLiteral(":na: :4:");
    ReviewRun run;
    QStringList entries;
    for (const FullListRecord &record : records) {
        const QString letter = sectionLetter(record.section);
        if (letter.isEmpty())
            continue;
        entries << letter + infix + record.questionId;
        run.answers << QStringLiteral("1");
    }
    run.questionList = entries.join(QLatin1Char(','));
    return run;
}

void beginPick(TestRunState &run, const QString &questionId, const QString &number)
{
    run.RunReviewFlag = true;
    run.RunJumpQuestionId = questionId;
    run.RunJumpQuestionNumber = number;
    // The answer list holds exactly one empty string rather than being left empty.
    run.RunReviewAnswers = QStringList{QString()};
    run.RunQuestionList.clear();
}

QString bankReviewListPath(const QString &userId)
{
    // The user id is a query parameter and testnum is always 0.
    return service::requestPath(QStringLiteral("get_review_info_databank.asp"),
                                {{QStringLiteral("testnum"), QStringLiteral("0")}, {QStringLiteral("userid"), userId}});
}

QString bankReviewRunPath(const QString &userId)
{
    // Asks a different script with the same parameters as bankReviewListPath, plus databank=1.
    return service::requestPath(QStringLiteral("get_review_info.asp"), {{QStringLiteral("testnum"), QStringLiteral("0")},
                                                                        {QStringLiteral("userid"), userId},
                                                                        {QStringLiteral("databank"), QStringLiteral("1")}});
}

QString jumpListPath(JumpList list, const QString &testNumber, const QString &userId)
{
    const QString script = list == JumpList::Questions ? QStringLiteral("get_review_info_questions_jump.asp")
                                                       : QStringLiteral("get_review_info_databank_jump.asp");
    return service::requestPath(script, {{QStringLiteral("testnum"), testNumber}, {QStringLiteral("userid"), userId}});
}

QString fullListPath(JumpList list)
{
    // Neither full-list script takes any parameters.
    return service::requestPath(list == JumpList::Questions ? QStringLiteral("get_full_review_info.asp")
                                                            : QStringLiteral("get_full_databank_info.asp"));
}

ReviewReply fetchBankReviewList(const service::Fetch &fetch, const QString &userId)
{
    // No check is made between fetch and parse; whatever fetch returns goes straight to
    // readReviewReply.
    return readReviewReply(fetch(bankReviewListPath(userId)));
}

ReviewReply fetchBankReviewRun(const service::Fetch &fetch, const QString &userId)
{
    return readReviewReply(fetch(bankReviewRunPath(userId)));
}

JumpListReply fetchJumpList(const service::Fetch &fetch, JumpList list, const QString &testNumber,
                            const QString &userId)
{
    return readJumpList(fetch(jumpListPath(list, testNumber, userId)), list);
}

FullListReply fetchFullList(const service::Fetch &fetch, JumpList list)
{
    return readFullList(fetch(fullListPath(list)));
}

} // namespace review
