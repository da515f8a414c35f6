/*
 * Runs the comparisons game against a ComparionsView. Form_Load shows the instructions and plain
 * signs. Load_Game_Question then fetches a question through games::fetchContent, checks its fields
 * with readable, and puts its three pictures on the window. The sign code kept from the reply
 * drives pic1_Click, which marks the chosen sign and shows the tick or the cross; the solution
 * button reuses that click with the correct sign. m_hasQuestion guards both until a question has
 * loaded, and New Game clears the mark and the signs before fetching the next question number.
 */
#include "games/core/ComparionsRun.h"

#include "core/Replies.h"
#include "core/TestRunState.h"
#include "core/UserIdentity.h"
#include "games/core/GameRequest.h"
#include "protocol/SafeFileName.h"

namespace {

// Sign codes in replies run 1..signCount and map to sign index code − 1.
constexpr int signCount = 4;

// The reply's fields: left, right, sign code, information, unused, reference.
enum Field { LeftPicture, RightPicture, SignCode, InfoPicture, Unused, Reference, FieldCount };

QStringList fieldsOf(const QString &content)
{
    return replies::plainSplit(content, QStringLiteral(";"));
}

// fetchContent checks this before it accepts a reply, so Load_Game_Question may index every field
// and dereference the sign without checks. A sign code of 0 or 5, or a picture name that is not a
// plain file name, makes the reply unreadable.
bool readable(const QString &content)
{
    const QStringList fields = fieldsOf(content);
    if (fields.size() < FieldCount)
        return false;
    const std::optional<qint16> sign = replies::toInt16(fields[SignCode]);
    return sign && *sign >= 1 && *sign <= signCount && protocol::isPlainFileName(fields[LeftPicture])
        && protocol::isPlainFileName(fields[RightPicture]) && protocol::isPlainFileName(fields[InfoPicture]);
}

} // namespace

ComparionsRun::ComparionsRun(ComparionsView &view, service::Fetch fetch, TestRunState &run,
                             const UserIdentity &identity)
    : m_view(view)
    , m_fetch(std::move(fetch))
    , m_run(run)
    , m_identity(identity)
{
}

QString ComparionsRun::instructions()
{
    return QStringLiteral("Which of the following is greater? Are they equal? Can you tell? Choose the right sign "
                          "<, >, = or ? (When there is not enough information).\r\n"
                          "Use the additional information at the bottom when necessary. To find out the correct "
                          "answer, press the 'show solution' button. \r\n"
                          "Press the explanation button to receive a full explanation.");
}

int ComparionsRun::normalImage(int index)
{
    // Indexed by sign 0..3; Reset_Signs loops within that range and pic1_Click checks it.
    static constexpr int images[signCount] = {4, 2, 6, 8};
    return images[index];
}

int ComparionsRun::selectedImage(int index)
{
    static constexpr int images[signCount] = {3, 1, 5, 7};
    return images[index];
}

void ComparionsRun::Form_Load()
{
    m_view.showInstructions(instructions());
    Reset_Signs();
    m_GameQuestionNumber = 1;
    Load_Game_Question();
}

void ComparionsRun::Reset_Signs()
{
    for (int index = 0; index < signCount; ++index)
        m_view.showSign(index, normalImage(index));
}

void ComparionsRun::Load_Game_Question()
{
    m_view.setWindowEnabled(false);
    const games::Fetching fetching{games::GameScript::Comparisons, m_identity.FreeTag, m_fetch, readable,
                                   [this](const QString &text) { m_view.showError(text); }};
    const std::optional<QString> content = games::fetchContent(fetching, m_GameQuestionNumber);
    m_view.setWindowEnabled(true);
    // Without a new question the one on screen (if any) stays playable.
    if (!content)
        return;
    const QStringList fields = fieldsOf(*content);
    // The reference goes into the shared run state as the last question seen.
    m_run.LastQuestionId = fields[Reference];
    m_view.showQuestion(fields[LeftPicture], fields[RightPicture], fields[InfoPicture]);
    m_CorrectSign = *replies::toInt16(fields[SignCode]);
    m_hasQuestion = true;
}

void ComparionsRun::pic1_Click(int index)
{
    if (!m_hasQuestion || index < 0 || index >= signCount)
        return;
    Reset_Signs();
    m_view.showSign(index, selectedImage(index));
    // The sign code is 1-based: code 3 makes index 2 right, and any other index shows the cross.
    m_view.showMark(m_CorrectSign == index + 1 ? rightImage : wrongImage);
    m_view.setExplanationButtonShown(true);
}

void ComparionsRun::VelImgBoutton3_Click()
{
    if (!m_hasQuestion)
        return;
    m_view.setExplanationButtonShown(true);
    // Reuses the click with the correct sign, so the solution shows as that sign selected together
    // with the tick.
    pic1_Click(m_CorrectSign - 1);
}

void ComparionsRun::VelImgBoutton2_Click()
{
    m_view.setWindowEnabled(false);
    // Clearing the mark and the signs first leaves a clean window even when no new question
    // arrives.
    m_view.showMark(0);
    Reset_Signs();
    m_view.setExplanationButtonShown(false);
    Load_Game_Question();
    m_view.setWindowEnabled(true);
}

void ComparionsRun::CmdExp_Click()
{
    m_view.openExplanation();
}
