#include "exam/core/PassageSet.h"

#include "exam/core/QuestionList.h"

#include <optional>

namespace {

constexpr int setSize = 4;

// The first ordinal of the set. A mark 1 to 4 is the question's place in its
// set, which fixes the set's first question even when one set directly
// follows another, when a review steps back into a set, or when a review
// jumps into the middle of one. Any other mark keeps the first ordinal the
// set already has, or starts the set at this question.
void fixFirstNumber(PassageSetState &state, std::optional<qint16> mark, int sectionOrdinal)
{
    if (mark && *mark >= 1 && *mark <= setSize)
        state.BatchFirstNumber = QString::number(sectionOrdinal - (*mark - 1));
    else if (state.BatchFirstNumber.isEmpty())
        state.BatchFirstNumber = QString::number(sectionOrdinal);
}

// The mark the next by-type request carries: the following place in the set,
// or nothing once the set's last question is on screen. A mark that is not a
// number cannot be followed, so the service starts over.
QString followingMark(std::optional<qint16> mark)
{
    if (!mark || *mark == setSize)
        return {};
    return QString::number(*mark + 1);
}

} // namespace

void PassageSetState::leave()
{
    BatchPosition.clear();
    BatchFirstNumber.clear();
}

QString passageSetCaption(int firstNumber)
{
    return QStringLiteral("Questions %1 to %2").arg(firstNumber).arg(firstNumber + setSize - 1);
}

PassageSetStep applyPassageFields(PassageSetState &state, const QString &batchMark, const QString &passageSetId,
                                  int sectionOrdinal)
{
    if (batchMark.isEmpty()) {
        state.leave();
        return {};
    }
    if (!passageSetId.isEmpty())
        state.BatchId = passageSetId;
    const std::optional<qint16> mark = questionList::readNumber(batchMark);
    fixFirstNumber(state, mark, sectionOrdinal);
    state.BatchPosition = followingMark(mark);
    if (state.BatchPosition.isEmpty() && mark == setSize)
        state.BatchId.clear();
    const int first = questionList::readNumber(state.BatchFirstNumber).value_or(sectionOrdinal);
    return {true, passageSetCaption(first)};
}
