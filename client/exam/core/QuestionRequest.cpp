/*
 * Turns one question-list entry, already split into its colon-separated fields, into the ordered
 * service requests that fetch its question. It first adds a by-number request (form A) when the
 * number text is numeric. When field 1 is not numeric, it then adds a by-type request chosen by
 * the entry's field count: B for five fields, C for four, D for two. The first problem found is
 * kept as text and is reported only when no request was added at all.
 */
#include "exam/core/QuestionRequest.h"

#include "exam/core/QuestionList.h"

#include <algorithm>

namespace {

// An index past the end gives empty text, so a short entry sends empty values for its missing
// keys.
QString field(const QStringList &fields, int i)
{
    return i < fields.size() ? fields.at(i) : QString();
}

// The number text that asks by number: the question-bank runs keep it in
// field 4 of a typed entry, the tests in field 1; a review jump overrides both.
QString numberText(const QStringList &fields, const QuestionRequestContext &context)
{
    // A review jump id takes precedence over every entry field.
    if (!context.RunJumpQuestionId.isEmpty())
        return context.RunJumpQuestionId;
    // Every databank value other than Test counts as a bank run here.
    const bool bank = context.DatabankFlag != Databank::Test;
    // In a bank run only a five-field entry carries a number; any other shape gives empty text,
    // which is not numeric, so no form A request follows.
    if (bank)
        return fields.size() == 5 ? field(fields, 4) : QString();
    return field(fields, 1);
}

QuestionRequest formA(qint16 number, const QuestionRequestContext &context)
{
    return {QuestionRequestForm::A,
            {{"num", QString::number(number)},
             {"userid", context.userId},
             {"databank", databankText(context.DatabankFlag)},
             {"diagnostic", context.DiagnosticFlag}}};
}

QuestionRequest formB(const QStringList &fields, qint16 number, const QuestionRequestContext &context)
{
    return {QuestionRequestForm::B,
            {{"databank", databankText(context.DatabankFlag)},
             {"level", field(fields, 3)},
             {"subject", field(fields, 2)},
             {"section", field(fields, 0)},
             {"question_type", field(fields, 1)},
             {"batch", context.BatchPosition},
             {"batchid", context.BatchId},
             {"userid", context.userId},
             {"num", QString::number(number)},
             {"diagnostic", context.DiagnosticFlag}}};
}

QuestionRequest formC(const QStringList &fields, qint16 number, const QuestionRequestContext &context)
{
    return {QuestionRequestForm::C,
            {{"num", QString::number(number)},
             {"databank", databankText(context.DatabankFlag)},
             {"level", field(fields, 3)},
             {"subject", field(fields, 2)},
             {"section", field(fields, 0)},
             {"question_type", field(fields, 1)},
             {"userid", context.userId},
             {"diagnostic", context.DiagnosticFlag}}};
}

// Form D always asks with number "0".
QuestionRequest formD(const QStringList &fields, const QuestionRequestContext &context)
{
    return {QuestionRequestForm::D,
            {{"databank", databankText(context.DatabankFlag)},
             {"section", field(fields, 0)},
             {"question_type", field(fields, 1)},
             {"batch", context.BatchPosition},
             {"batchid", context.BatchId},
             {"userid", context.userId},
             {"num", QStringLiteral("0")},
             {"diagnostic", context.DiagnosticFlag}}};
}

QString describeEntry(const QStringList &fields)
{
    return fields.join(QLatin1Char(':'));
}

QString notANumber(const QString &text, const QStringList &fields)
{
    return QStringLiteral("The question number \"%1\" of the entry \"%2\" is not a number the service can take.")
        .arg(text, describeEntry(fields));
}

// Form C asks for a stored bank question by its number in review, and for any
// question of the subject and level (number 0) in practice.
std::optional<qint16> bankNumber(const QStringList &fields, const QuestionRequestContext &context)
{
    // Only a bank review reads field 2 as a number; text that does not fit 16 bits gives nothing,
    // and the caller reports it.
    if (context.review && context.DatabankFlag == Databank::Bank)
        return questionList::readNumber(field(fields, 2));
    return 0;
}

// Adds the by-type request of an entry whose field 1 is a question type, or
// says why none fits.
QString planTypedRequest(const QStringList &fields, QuestionRequestContext context, QuestionRequestPlan &plan)
{
    // Any type other than "rc" leaves the passage set. The context is a copy, so clearing its
    // batch keys affects only this entry's requests; the plan flag tells the window.
    if (field(fields, 1) != QLatin1String("rc")) {
        plan.leavesPassageSet = true;
        context.BatchPosition.clear();
        context.BatchId.clear();
    }
    switch (fields.size()) {
    case 5: {
        // Entry "q:rc:math:2:117" with no jump asks form B with 117; with jump id "42" it asks
        // with 42.
        const QString numberSource = context.RunJumpQuestionId.isEmpty() ? field(fields, 4) : context.RunJumpQuestionId;
        const std::optional<qint16> number = questionList::readNumber(numberSource);
        if (!number)
            return notANumber(numberSource, fields);
        plan.requests << formB(fields, *number, context);
        return {};
    }
    case 4: {
        const std::optional<qint16> number = bankNumber(fields, context);
        if (!number)
            return notANumber(field(fields, 2), fields);
        plan.requests << formC(fields, *number, context);
        return {};
    }
    case 2:
        plan.requests << formD(fields, context);
        return {};
    default:
        // Entries of one, three, or six or more fields land here.
        return QStringLiteral("The entry \"%1\" has %2 fields; no question request fits it.")
            .arg(describeEntry(fields))
            .arg(fields.size());
    }
}

// Digits with an optional leading "-", whatever their size.
bool isNumeric(const QString &text)
{
    // A leading "-" is skipped, so "-" alone and the empty text are not numeric.
    const qsizetype from = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (text.size() <= from)
        return false;
    // The check below 128 keeps out the digits of other scripts that QChar::isDigit also accepts.
    return std::all_of(text.begin() + from, text.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
}

} // namespace

QuestionRequestPlan planQuestionRequests(const QStringList &entryFields, const QuestionRequestContext &context)
{
    QuestionRequestPlan plan;
    QString why;
    const QString q = numberText(entryFields, context);
    // isNumeric ignores size, so "70000" passes here but is out of 16-bit range and records a
    // problem instead of a request.
    if (isNumeric(q)) {
        if (const std::optional<qint16> number = questionList::readNumber(q)) {
            // The id is the number as QString::number writes it, which can differ from the entry's
            // own text.
            plan.lastQuestionId = QString::number(*number);
            plan.requests << formA(*number, context);
        } else {
            why = notANumber(q, entryFields);
        }
    }
    // A by-type request is planned only when field 1 is not a number. Both A and a typed request
    // can then go out, in that order.
    if (!isNumeric(field(entryFields, 1))) {
        const QString typedProblem = planTypedRequest(entryFields, context, plan);
        // A problem from form A takes precedence over one from the typed request.
        if (why.isEmpty())
            why = typedProblem;
    }
    // When the by-type request cannot be formed, a request by number alone
    // still fetches the question; only an entry with no request at all fails.
    if (plan.requests.isEmpty())
        plan.problem = why.isEmpty() ? QStringLiteral("The entry \"%1\" names no question.").arg(describeEntry(entryFields))
                                     : why;
    return plan;
}
