#pragma once

#include "bank/core/QuestionBankView.h"
#include "core/ServiceRequest.h"
#include "core/TestRunState.h"
#include "core/UserIdentity.h"

#include <QString>

#include <optional>

// Setting up a question-bank practice set: the level, the subject with what
// is left of it, the number of questions and the seconds for each; Begin
// turns them into a question list and runs it in the test window. Also the
// window's allowance dial. Every request that fails is told to the student
// once and stops its operation, leaving the window enabled and closable.
class QuestionBankRun final
{
public:
    QuestionBankRun(QuestionBankView &view, service::Fetch fetch, TestRunState &run, const UserIdentity &user);

    // The window's load: instructions, the dial, the notice and every subject.
    void Form_Load();
    // level is the digit "1" (Easy) .. "4" (All).
    void Load_Subject_List(const QString &level);
    void Show_Questions_Left();

    // A click on option 1..4.
    void Option_Click(int option);
    // A click on a line of the subject list.
    void List2_Click(const QString &item);
    // The text boxes changed (typed, or set by the run).
    void Text1_Change(const QString &text);
    void Text2_Change(const QString &text);
    // ">" and "<" beside the number of questions and the seconds.
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    // Begin.
    void ShowStatBtn_Click();

    qint16 questionsLeft() const { return m_questionsLeft; }
    qint16 subjectQuestionCount() const { return m_subjectQuestionCount; }
    int questionCount() const { return m_count; }
    int secondsPerQuestion() const { return m_seconds; }

private:
    // One request under the retry rule; nothing once the student was told
    // about a failure. isReadable says whether a non-empty reply is understood.
    std::optional<QString> request(const QString &path, bool (*isReadable)(const QString &));
    void finishLoading();
    void setCount(int count);
    void setSeconds(int seconds);

    QuestionBankView &m_view;
    service::Fetch m_fetch;
    TestRunState &m_run;
    const UserIdentity &m_user;
    qint16 m_questionsLeft = 0;
    qint16 m_subjectQuestionCount = 0;
    int m_option = 4;
    int m_count = 0;
    int m_seconds = 120;
    QString m_selectedItem;
};
