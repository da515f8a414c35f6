#pragma once

#include "core/ServiceRequest.h"
#include "games/core/ComparionsView.h"

#include <QString>

struct TestRunState;
struct UserIdentity;

// The comparisons game: two quantities and the information below them, a
// sign to choose, the tick or the cross at once, the solution and the
// explanation on request, and the next question by New Game.
class ComparionsRun
{
public:
    ComparionsRun(ComparionsView &view, service::Fetch fetch, TestRunState &run, const UserIdentity &identity);

    // Load of the window: the instructions, the signs, and question 1.
    void Form_Load();
    // `pic1(index)`, index 0..3 for ">", "<", "=", "?".
    void pic1_Click(int index);
    // Show solution (`VelImgBoutton3`).
    void VelImgBoutton3_Click();
    // New Game (`VelImgBoutton2`).
    void VelImgBoutton2_Click();
    // Explanation (`CmdExp`).
    void CmdExp_Click();

    qint16 GameQuestionNumber() const { return m_GameQuestionNumber; }
    qint16 CorrectSign() const { return m_CorrectSign; }
    bool hasQuestion() const { return m_hasQuestion; }

    // The three lines of `Label1`.
    static QString instructions();
    // `ImageList1` images of the sign buttons pic1(0..3).
    static int normalImage(int index);
    static int selectedImage(int index);
    static constexpr int rightImage = 9;
    static constexpr int wrongImage = 10;

    // `ExplanationSource` while the explanation window is open.
    static QString explanationSource() { return QStringLiteral("comparisons"); }

private:
    void Reset_Signs();
    void Load_Game_Question();

    ComparionsView &m_view;
    service::Fetch m_fetch;
    TestRunState &m_run;
    const UserIdentity &m_identity;
    qint16 m_GameQuestionNumber = 1;
    qint16 m_CorrectSign = 0;
    // False until a question has loaded: signs and the solution need one.
    bool m_hasQuestion = false;
};
