#pragma once

#include "core/ServiceAddress.h"
#include "core/TestRunState.h"

#include <QList>
#include <QString>
#include <QStringList>

// Which question request an entry needs. The script takes four forms, each
// with its own keys in a fixed order: A asks by question number; B for a
// typed entry; C for a question-bank entry; D for a section entry.
enum class QuestionRequestForm { A, B, C, D };

struct QuestionRequest {
    QuestionRequestForm form = QuestionRequestForm::A;
    QueryKeys keys;
};

// What the request forms read besides the entry.
struct QuestionRequestContext {
    Databank DatabankFlag = Databank::Test;
    QString DiagnosticFlag;
    bool review = false;
    QString RunJumpQuestionId;
    QString BatchPosition;
    QString BatchId;
    QString userId;
};

// The requests one attempt sends, in order; the reply to the last one is the
// one that counts. An entry that no form fits leaves `requests` empty and says
// why in `problem`.
struct QuestionRequestPlan {
    QList<QuestionRequest> requests;
    // The number asked for with form A, as decimal text; "" when A is not sent.
    QString lastQuestionId;
    // The entry leaves any passage set: the batch keys go out empty and the
    // window forgets its set.
    bool leavesPassageSet = false;
    QString problem;
};

QuestionRequestPlan planQuestionRequests(const QStringList &entryFields, const QuestionRequestContext &context);

// The script the question requests go to.
inline QString questionScript() { return QStringLiteral("get_me_question.asp"); }
