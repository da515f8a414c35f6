/*
 * Lists the student's question-bank practice answers from the service and opens the test area in
 * review at a double-clicked question. The constructor builds the controls and then loads the list
 * at once, so open only has to hide the hub's busy indicator and run the dialog modally. A double
 * click writes the pick, the question set and the answers into the shared TestRunState before the
 * test area is opened.
 */
#include "review/ui/Show_Many_Review.h"

#include "core/ServiceRequest.h"
#include "core/TestRunState.h"
#include "core/Texts.h"
#include "core/UserIdentity.h"
#include "review/core/QuestionLists.h"
#include "review/ui/QuestionListView.h"
#include "shell/ui/MainInfo.h"
#include "shell/ui/WindowOpeners.h"
#include "ui/ImageButtonHost.h"
#include "ui/Messages.h"
#include "ui/Stage.h"

#include <QFrame>
#include <QLabel>
#include <QTreeWidget>

namespace {

constexpr twips::Place windowPlace{"Show_Many_Review", 1430, 2590, 12510, 7480};
constexpr twips::Place Shape1Place{"Shape1", 0, 0, 12510, 855};
constexpr twips::Place Shape2Place{"Shape2", 0, 7200, 12510, 280};
constexpr twips::Place Label1Place{"Label1", 240, 120, 6000, 345};
constexpr twips::Place Label2Place{"Label2", 240, 480, 6000, 285};
constexpr twips::Place VelImgBoutton2Place{"VelImgBoutton2", 12015, 240, 383, 383};
constexpr twips::Place ListView1Place{"ListView1", 120, 960, 12270, 6120};

// These columns follow the list helper's hidden id column, so each row carries nine texts with the
// question id first.
const QList<questionListView::Column> columns{
    {"Number", 1440},      {"Question Type", 1440}, {"Question Subject", 2500},
    {"Correct Answer", 1440}, {"Your Answer", 1240}, {"Time", 1000},
    {"Date", 1440},        {"Difficulty", 1440},
};
// The index counts the hidden id column: 0 is the id, 1 Number, 2 Type, 3 Subject, 4 Correct
// Answer and 5 Your Answer.
constexpr int yourAnswerColumn = 5;

} // namespace

Show_Many_Review::Show_Many_Review(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool)
    , m_request(new ServiceRequest(this))
{
    createControls();
    // Form_Load runs after createControls because it clears and fills ListView1.
    Form_Load();
}

Show_Many_Review::~Show_Many_Review() = default;

void Show_Many_Review::open(MainInfo &hub)
{
    Show_Many_Review window(&hub);
    // The indicator is hidden only after the constructor has fetched and filled the list, whatever
    // the reply was.
    hub.hideLoader();
    window.exec();
}

void Show_Many_Review::createControls()
{
    // The object name lets the style sheet's QDialog#Show_Many_Review selector match.
    setObjectName(QString::fromLatin1(windowPlace.name));
    setFixedSize(twips::rect(windowPlace).size());
    setStyleSheet(QStringLiteral("QDialog#Show_Many_Review { background: white; }"
                                 "QFrame#Shape1, QFrame#Shape2 { background: #c0c0c0; border: none; }"
                                 "QLabel#Label1 { font-weight: bold; }"));

    Shape1 = new QFrame(this);
    twips::place(Shape1, Shape1Place);
    Shape2 = new QFrame(this);
    twips::place(Shape2, Shape2Place);
    Label1 = new QLabel(QStringLiteral("Review Your Questions"), this);
    twips::place(Label1, Label1Place);
    Label2 = new QLabel(QStringLiteral("Double Click to go to Question"), this);
    twips::place(Label2, Label2Place);
    VelImgBoutton2 = createKeyedImageButton(this, VelImgBoutton2Place, QStringLiteral("close"), "Close");
    connectClick(VelImgBoutton2, this, [this] { reject(); });

    ListView1 = questionListView::make(this, ListView1Place, columns);
    ListView1->setAccessibleName(QStringLiteral("Your questions"));
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1_DblClick(); });
}

void Show_Many_Review::Form_Load()
{
    stage::placeOver(this, parentWidget(), windowPlace.left, windowPlace.top);
    TestRunState &run = testRunState();
    // Both run ids go back to "0" before anything is fetched, so an empty or failed reply still
    // leaves no earlier test or jump question in the shared state.
    run.RunJumpQuestionId = QStringLiteral("0");
    ListView1->clear();
    run.RunTestId = QStringLiteral("0");

    const review::ReviewReply reply =
        review::fetchBankReviewList(service::fetchThrough(*m_request), userIdText(userIdentity()));
    // Only Records goes on to fill the list; the other outcomes leave it empty, and two of them
    // also show an error message.
    switch (reply.outcome) {
    case review::ReviewReply::Outcome::Records:
        break;
    case review::ReviewReply::Outcome::Empty:
        // Nothing answered yet: an empty list says so.
        return;
    case review::ReviewReply::Outcome::NoReply:
        showMessage(texts::cannotConnect, QMessageBox::Critical);
        return;
    case review::ReviewReply::Outcome::Other:
        showMessage(texts::unrecognisedReply, QMessageBox::Critical);
        return;
    }

    for (const review::BankReviewRow &row : review::bankReviewRows(reply.records)) {
        auto *item = new QTreeWidgetItem(ListView1, {row.questionId, row.number, row.type, row.subject,
                                                     row.correctLetter, row.chosenLetter, row.time, row.date,
                                                     row.difficulty});
        // Rows flagged chosenDiffers get red bold text in column 5, the Your Answer column, and
        // nowhere else.
        if (row.chosenDiffers) {
            item->setForeground(yourAnswerColumn, QColor(255, 0, 0));
            QFont bold = item->font(yourAnswerColumn);
            bold.setBold(true);
            item->setFont(yourAnswerColumn, bold);
        }
    }
}

void Show_Many_Review::ListView1_DblClick()
{
    // This is null when the list has no item, as after any reply other than Records.
    const QTreeWidgetItem *item = questionListView::picked(ListView1);
    if (!item)
        return;
    TestRunState &run = testRunState();
    // Passes the hidden id and the Number text, then sets the test id to "0" just as Form_Load
    // does.
    review::beginPick(run, item->text(0), item->text(1));
    run.RunTestId = QStringLiteral("0");

    const review::ReviewReply reply =
        review::fetchBankReviewRun(service::fetchThrough(*m_request), userIdText(userIdentity()));
    // An unreadable reply leaves the pick in the run state but stores no new question list, and no
    // window opens.
    if (!questionListView::readable(reply.outcome))
        return;
    const review::ReviewRun loaded = review::bankReviewRun(reply.records);
    run.RunQuestionList = loaded.questionList;
    run.RunReviewAnswers = loaded.answers;
    // The list, the answers and the bank flag are all stored before windows::open runs, with this
    // dialog as the new window's parent.
    run.DatabankFlag = Databank::Bank;
    windows::open(windows::Window::TestArea, this);
}
