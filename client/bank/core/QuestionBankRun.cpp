/*
 * Drives the question bank's practice setup. It loads the subjects of a difficulty level from the
 * service and tracks the chosen question count and seconds per question. When ShowStatBtn_Click is
 * used, it fills the shared TestRunState and asks the view to open the test window. Every service
 * call goes through request, which retries with retry::untilRead and reports trouble through the
 * view. Show_Questions_Left must run before a subject list loads, because m_questionsLeft decides
 * whether only free questions are asked for.
 */
#include "bank/core/QuestionBankRun.h"

#include "core/Replies.h"
#include "core/Retry.h"
#include "core/ServiceAddress.h"
#include "core/Texts.h"
#include "protocol/BankSubjects.h"
#include "protocol/ReplyFormat.h"
#include "protocol/ReplyWords.h"
#include "shell/core/QuestionDial.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// Line separator for the instructions and the allowance alert.
const QString crlf = QStringLiteral("\r\n");

// The numbered steps are joined into one text, one step per line.
const QString instructions =
    QStringList{QStringLiteral("1. Choose the difficulty level. "),
                QStringLiteral("2. Choose a subject from the list (the number in the brackets is the number of "
                               "questions from"),
                QStringLiteral("     that subject in the chosen difficulty level)."),
                QStringLiteral("3. You can reduce the number of questions to practice."),
                QStringLiteral("4. Choose the time per question you want to practice."),
                QStringLiteral("5. Press the ''Begin'' button to start your practice session.")}
        .join(crlf);
const QString noticeAll = QStringLiteral("Currently Showing all Available/Remaining Questions");
const QString noticeFree = QStringLiteral("Currently showing only Free Questions");
const QString chooseCount = QStringLiteral("Please choose the number of questions you want to practice on");

// The typed limits and the limits of the arrows.
constexpr int maxTypedCount = 1000;
// Seconds per question used when the typed text is not a number.
constexpr int defaultSeconds = 120;
constexpr int maxTypedSeconds = 600;
// The arrows keep seconds within 10 to 300, while typing accepts up to 600.
constexpr int maxArrowSeconds = 300;
constexpr int minArrowSeconds = 10;
constexpr int minArrowCount = 1;

// The run's clock holds 16 bits: a longer set runs for the longest time it can count.
constexpr int longestTimeLimit = std::numeric_limits<qint16>::max();
const QString timeLimitCapped = QStringLiteral(
    "The practice clock can count at most 32767 seconds (9 hours, 6 minutes and 7 seconds), so this "
    "session will be timed for that long.");

// The level digits of options 1..4.
QString levelDigit(int option)
{
    // Options 1 to 4 are sent as the level digits "1" to "4".
    return QString::number(option);
}

// A whole number of at least 0 as typed; nothing for any other text.
std::optional<int> typedNumber(const QString &text)
{
    bool isNumber = false;
    const qlonglong value = text.trimmed().toLongLong(&isNumber);
    if (!isNumber || value < 0)
        return std::nullopt;
    return int(std::min<qlonglong>(value, std::numeric_limits<int>::max()));
}

// Clamps into the 16-bit range; 40000 becomes 32767.
qint16 toInt16(int value)
{
    return qint16(std::clamp<int>(value, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
}

// "Name - 12": the name and the count; nothing for an entry of another shape.
std::optional<std::pair<QString, int>> subjectEntry(const QString &entry)
{
    const qsizetype cut = entry.indexOf(protocol::subjectCountSeparator);
    if (cut < 0)
        return std::nullopt;
    bool isNumber = false;
    const int count = entry.mid(cut + protocol::subjectCountSeparator.size()).toInt(&isNumber);
    if (!isNumber)
        return std::nullopt;
    return std::make_pair(entry.left(cut), count);
}

QStringList listEntries(QString reply)
{
    // The result tag is removed everywhere, and empty pieces, such as one after a trailing
    // separator, are dropped.
    reply.remove(protocol::resultTag);
    QStringList entries = replies::plainSplit(reply, protocol::fieldSeparator);
    entries.removeAll(QString());
    return entries;
}

bool isTotalsReply(const QString &reply)
{
    // A totals reply counts as readable only when it is the empty word or carries the result tag;
    // any other reply counts as unreadable.
    return replies::isWord(reply, protocol::emptyWord) || replies::hasTag(reply, protocol::resultTag);
}

// Anything but "RESULT:" means nothing done; any reply at all permits a run
// unless it says "EMPTY".
bool anyReply(const QString &)
{
    return true;
}

} // namespace

QuestionBankRun::QuestionBankRun(QuestionBankView &view, service::Fetch fetch, TestRunState &run,
                                 const UserIdentity &user)
    : m_view(view)
    , m_fetch(std::move(fetch))
    , m_run(run)
    , m_user(user)
{
}

// Returns the reply once isReadable accepts it, or nothing when untilRead gives up. On trouble the
// view shows "cannot connect" for an empty reply and "unrecognised reply" for anything else.
std::optional<QString> QuestionBankRun::request(const QString &path, bool (*isReadable)(const QString &))
{
    QString reply;
    const bool read = retry::untilRead(
        [&] {
            reply = m_fetch(path);
            if (reply.isEmpty())
                return retry::Read::NoReply;
            return isReadable(reply) ? retry::Read::Done : retry::Read::Unreadable;
        },
        [this](retry::Trouble trouble) {
            m_view.showMessage(trouble == retry::Trouble::NoReply ? texts::cannotConnect : texts::unrecognisedReply,
                               QuestionBankView::Icon::Error);
            return false;
        });
    return read ? std::optional<QString>(reply) : std::nullopt;
}

void QuestionBankRun::Form_Load()
{
    // The subject count is reset before the allowance and the list are loaded.
    m_subjectQuestionCount = 0;
    m_view.setInstructions(instructions);
    Show_Questions_Left();
    // The notice follows the allowance just fetched: with none left, only free questions are
    // listed.
    m_view.setNotice(m_questionsLeft != 0 ? noticeAll : noticeFree);
    // The screen opens on level 4.
    Load_Subject_List(levelDigit(4));
}

void QuestionBankRun::Load_Subject_List(const QString &level)
{
    // The window stays disabled with the loader shown until finishLoading. Every return below goes
    // through finishLoading, so no path leaves the window locked.
    m_view.setWindowEnabled(false);
    m_view.setLoaderShown(true);
    m_view.clearSubjects();
    m_selectedItem.clear();

    const QString userId = userIdText(m_user);
    // "1" asks for free questions only, which is used when the allowance is used up.
    const QString free = m_questionsLeft == 0 ? QStringLiteral("1") : QStringLiteral("0");
    const std::optional<QString> totals = request(
        service::requestPath(QStringLiteral("get_question_types_total.asp"),
                             {{QStringLiteral("type_"), level}, {QStringLiteral("free"), free},
                              {QStringLiteral("user"), userId}}),
        isTotalsReply);
    // With no reply or the empty word, the subject list stays cleared.
    if (!totals || replies::isWord(*totals, protocol::emptyWord))
        return finishLoading();
    const std::optional<QString> done = request(
        service::requestPath(QStringLiteral("get_question_types_done.asp"),
                             {{QStringLiteral("type_"), level}, {QStringLiteral("free"), free},
                              {QStringLiteral("num"), userId}}),
        anyReply);
    if (!done)
        return finishLoading();

    QHash<QString, int> doneBySubject;
    // Done counts are summed per subject name. A done reply without the result tag means nothing
    // is done.
    if (replies::hasTag(*done, protocol::resultTag)) {
        for (const QString &entry : listEntries(*done)) {
            if (const auto subject = subjectEntry(entry))
                doneBySubject[subject->first] += subject->second;
        }
    }
    // An entry of another shape is left out: it names no subject one could run.
    for (const QString &entry : listEntries(*totals)) {
        const auto subject = subjectEntry(entry);
        if (!subject)
            continue;
        // Questions left = total − done. For example, a total of 12 with 5 done shows "Name -
        // (7)". Subjects with nothing left are not listed.
        const int left = subject->second - doneBySubject.value(subject->first);
        if (left > 0)
            m_view.addSubject(subject->first + QStringLiteral(" - (") + QString::number(left) + QLatin1Char(')'));
    }

    // The allowance is fetched again once the list is loaded.
    Show_Questions_Left();
    finishLoading();
}

void QuestionBankRun::finishLoading()
{
    m_view.setWindowEnabled(true);
    m_view.setLoaderShown(false);
}

void QuestionBankRun::Show_Questions_Left()
{
    // On failure m_questionsLeft keeps its previous value.
    const dial::AllowanceReply reply = dial::fetchAllowance(m_fetch, userIdText(m_user));
    if (!reply.allowance)
        return m_view.showMessage(reply.trouble, QuestionBankView::Icon::Error);
    // The allowance is clamped to 16 bits before it is stored and drawn on the dial.
    m_questionsLeft = toInt16(reply.allowance->left());
    m_view.showAllowance(dial::needle(dial::bankScreenGeometry(), m_questionsLeft), dial::labelText(m_questionsLeft));
}

void QuestionBankRun::Option_Click(int option)
{
    // Options outside 1 to 4 are ignored.
    if (option < 1 || option > 4)
        return;
    m_option = option;
    // The count is cleared because reloading the list drops the selected subject.
    setCount(0);
    Load_Subject_List(levelDigit(option));
}

void QuestionBankRun::List2_Click(const QString &item)
{
    m_selectedItem = item;
    // For an item shown as "Name - (7)", the part after the separator is "(7)"; with its brackets
    // stripped, that gives 7.
    QString count = item.section(protocol::subjectCountSeparator, 1, 1);
    count.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    // Text that does not parse gives 0. The absolute value is clamped to 16 bits.
    m_subjectQuestionCount = toInt16(std::abs(count.toInt()));
    // Choosing a subject sets the count to all of its remaining questions.
    setCount(m_subjectQuestionCount);
}

void QuestionBankRun::Text1_Change(const QString &text)
{
    // Text that is not a number resets the count to 0, and values above 1000 are capped.
    const std::optional<int> typed = typedNumber(text);
    if (!typed)
        return setCount(0);
    if (*typed > maxTypedCount)
        return setCount(maxTypedCount);
    // An accepted value is stored without writing back to the view, so the field keeps what was
    // typed.
    m_count = *typed;
}

void QuestionBankRun::Text2_Change(const QString &text)
{
    const std::optional<int> typed = typedNumber(text);
    if (!typed)
        return setSeconds(defaultSeconds);
    if (*typed > maxTypedSeconds)
        return setSeconds(maxTypedSeconds);
    m_seconds = *typed;
}

void QuestionBankRun::Command1_Click()
{
    // The up arrow cannot pass the selected subject's remaining count, although typing can, up to
    // 1000.
    if (m_count + 1 <= m_subjectQuestionCount)
        setCount(m_count + 1);
}

void QuestionBankRun::Command2_Click()
{
    // The down arrow stops at 1.
    if (m_count != 0 && m_count - 1 >= minArrowCount)
        setCount(m_count - 1);
}

void QuestionBankRun::Command3_Click()
{
    // The up arrow stops at 300 seconds.
    if (m_seconds + 1 <= maxArrowSeconds)
        setSeconds(m_seconds + 1);
}

void QuestionBankRun::Command4_Click()
{
    // The down arrow stops at 10. From a typed value below 10, such as 5, it does nothing.
    if (m_seconds != 0 && m_seconds - 1 >= minArrowSeconds)
        setSeconds(m_seconds - 1);
}

void QuestionBankRun::setCount(int count)
{
    m_count = count;
    m_view.setQuestionCount(QString::number(count));
}

void QuestionBankRun::setSeconds(int seconds)
{
    m_seconds = seconds;
    m_view.setSecondsPerQuestion(QString::number(seconds));
}

void QuestionBankRun::ShowStatBtn_Click()
{
    // A zero count is reported before the subject is checked. With no subject selected, nothing
    // happens.
    if (m_count == 0)
        return m_view.showMessage(chooseCount, QuestionBankView::Icon::Information);
    if (m_selectedItem.isEmpty())
        return;
    // The subject name is the text before the separator.
    const QString subject = m_selectedItem.section(protocol::subjectCountSeparator, 0, 0);
    const std::optional<QString> permission = request(
        service::requestPath(QStringLiteral("get_question_type.asp"), {{QStringLiteral("type_"), subject}}), anyReply);
    // No reply, or a reply that is the empty word once the result tag is removed, starts nothing.
    if (!permission || replies::isWord(QString(*permission).remove(protocol::resultTag), protocol::emptyWord))
        return;

    const int n = m_count;
    // Each question is one "q:na:Subject:level" entry. For example, n = 3 on level 2 gives three
    // identical entries joined by commas.
    const QString entry = QStringLiteral("q:na:") + subject + QLatin1Char(':') + levelDigit(m_option);
    m_run.RunQuestionList = QStringList(n, entry).join(QLatin1Char(','));
    m_run.RunTestId = QStringLiteral("0");
    m_run.RunReviewFlag = false;
    m_run.RunEndRequest = RunEnd::GoOn;
    m_run.DatabankFlag = Databank::Bank;
    // The limit is n × seconds. For example, 1000 × 600 = 600000 exceeds 32767, so it is capped,
    // and the notice shows only if the run opens.
    const int timeLimit = n * m_seconds;
    const bool capped = timeLimit > longestTimeLimit;
    m_run.DatabankTimeLimit = qint16(std::min(timeLimit, longestTimeLimit));

    // Free samples do not use up the allowance.
    if (m_selectedItem.startsWith(protocol::freeSubjectPrefix))
        m_questionsLeft = toInt16(n);

    // When the allowance is short, the run fields are already filled but no window opens. The
    // alert text is left in m_run.AlertMessage before showAlert, and the count is cleared.
    if (m_questionsLeft < n) {
        m_run.AlertMessage = QStringLiteral("You have ") + QString::number(m_questionsLeft)
            + QStringLiteral(" Questions in your account !") + crlf
            + QStringLiteral("Please Click the 'Buy Online Now' button to buy more questions.");
        m_view.showAlert();
        setCount(0);
    } else {
        if (capped)
            m_view.showMessage(timeLimitCapped, QuestionBankView::Icon::Information);
        m_view.openTestWindow();
    }

    // After either branch, the allowance is refreshed and the list reloads at level 4.
    // Option_Click(4) runs only when another level was chosen, and it resets the count and loads
    // the list once more.
    Show_Questions_Left();
    Load_Subject_List(levelDigit(4));
    m_view.checkLevel(4);
    if (m_option != 4)
        Option_Click(4);
}
