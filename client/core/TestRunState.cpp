/*
 * Backs the run record with a single function-local instance and turns its enums into the codes
 * requests send; also holds the fixed texts of the break alert and the review-end alert.
 */
#include "core/TestRunState.h"

QString TestRunState::reviewAnswerAt(int position) const
{
    // Position 0 is refused too, since element 0 is an empty placeholder; with answers ["", "2",
    // "4"], position 2 gives "4" and position 3 gives "".
    if (position < 1 || position >= RunReviewAnswers.size())
        return {};
    return RunReviewAnswers.at(position);
}

QString databankText(Databank databank)
{
    switch (databank) {
    case Databank::Test:
        return {};
    case Databank::Bank:
        return QStringLiteral("1");
    case Databank::BankScreen:
        return QStringLiteral("V");
    }
    return {};
}

QString sectionCode(const std::optional<protocol::Section> &section)
{
    // Whatever case sectionLetter returns, the code is sent upper-case.
    return section ? QString(protocol::sectionLetter(*section).toUpper()) : QString();
}

TestRunState &testRunState()
{
    static TestRunState state;
    return state;
}

namespace alerter {

QString breakText()
{
    const QString lineBreak = QStringLiteral("\r\n");
    return QStringLiteral("You have finished the section!") + lineBreak
        + QStringLiteral("You may take a 10 minutes brake now.") + lineBreak + lineBreak + lineBreak
        + QStringLiteral("Press ok if you want to continue to the next section now.") + lineBreak
        + QStringLiteral("Please remember that after 10 minutes, the next section will automatically begin.")
        + lineBreak + lineBreak + lineBreak + QStringLiteral("Good luck!");
}

QString reviewFinished()
{
    return QStringLiteral("You have finished the review ! \r\nPress OK to continue");
}

} // namespace alerter
