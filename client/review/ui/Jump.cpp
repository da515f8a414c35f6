/*
 * Builds the Jump or Jump2 dialog around one list whose hidden first column holds the question id.
 * The list is filled from the service while the dialog is being constructed. A double click
 * prepares the shared run record and opens the test window in review. Both requests go through the
 * dialog's own ServiceRequest, and each stops once questionListView::readable has shown why a
 * reply holds no records.
 */
#include "review/ui/Jump.h"

#include "core/ServiceRequest.h"
#include "core/TestRunState.h"
#include "core/UserIdentity.h"
#include "review/ui/QuestionListView.h"
#include "shell/ui/MainInfo.h"
#include "shell/ui/WindowOpeners.h"

#include <QTreeWidget>

namespace {

// Sizes are in twips and go through twips::toPixels; the list covers the window's whole inside.
constexpr int windowWidth = 4110;
constexpr int questionsHeight = 6480;
constexpr int databankHeight = 6300;

// Items fill only the hidden id, "Number" and "Question Type"; the other columns stay empty in
// these windows.
const QList<questionListView::Column> columns{
    {"Number", 1440},         {"Question Type", 1440}, {"Question Subject", 1440}, {"Correct Answer", 1440},
    {"Your Answer", 1240},    {"Time", 1000},          {"Answer Change", 1440},
};

} // namespace

Jump::Jump(review::JumpList list, QWidget *parent)
    : QDialog(parent)
    , m_list(list)
    , m_request(new ServiceRequest(this))
{
    const bool questions = list == review::JumpList::Questions;
    setObjectName(questions ? QStringLiteral("Jump") : QStringLiteral("Jump2"));
    setWindowTitle(objectName());
    const int height = questions ? questionsHeight : databankHeight;
    resize(twips::toPixels(windowWidth), twips::toPixels(height));
    // The list fills the window's inside.
    ListView1 = questionListView::make(this, {"ListView1", 0, 0, windowWidth, height}, columns);
    ListView1->setAccessibleName(QStringLiteral("Questions"));
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1_DblClick(); });
    // Runs inside the constructor, so the list's request has finished before open hides the hub's
    // loader.
    Form_Load();
}

Jump::~Jump() = default;

void Jump::open(review::JumpList list, MainInfo &hub)
{
    Jump window(list, &hub);
    hub.hideLoader();
    window.exec();
}

void Jump::Form_Load()
{
    ListView1->clear();
    const review::JumpListReply reply = review::fetchJumpList(service::fetchThrough(*m_request), m_list,
                                                              testRunState().RunTestId, userIdText(userIdentity()));
    if (!questionListView::readable(reply.outcome))
        return;
    for (const review::JumpRow &row : reply.rows)
        new QTreeWidgetItem(ListView1, {row.questionId, row.number, row.type});
}

void Jump::ListView1_DblClick()
{
    // picked falls back to the first row, so this is null only when the list is empty.
    const QTreeWidgetItem *item = questionListView::picked(ListView1);
    if (!item)
        return;
    TestRunState &run = testRunState();
    // The id comes from hidden column 0 and the number from column 1.
    review::beginPick(run, item->text(0), item->text(1));

    // This request is given only the list kind, not the test number or the user.
    const review::FullListReply reply = review::fetchFullList(service::fetchThrough(*m_request), m_list);
    if (!questionListView::readable(reply.outcome))
        return;
    const review::ReviewRun loaded = review::jumpRun(reply.records, m_list);
    run.RunQuestionList = loaded.questionList;
    run.RunReviewAnswers = loaded.answers;
    windows::open(windows::Window::TestArea, this);
}
