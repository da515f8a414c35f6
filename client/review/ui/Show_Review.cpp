/*
 * Shows one finished test's report: six scores with percentiles, the question list, a per-type
 * table and a wrong-versus-correct bar chart, for the section picked in the combo box. The logic
 * sits in m_run, which is handed this window, the service fetcher, the shared TestRunState and the
 * user identity; the report methods here only put into the controls what they are given. The
 * controls are built before m_run.Form_Load runs, and the STATS panel stays hidden until
 * showStats. Section choices and double clicks are passed straight on to m_run.
 */
#include "review/ui/Show_Review.h"

#include "core/ServiceRequest.h"
#include "core/TestRunState.h"
#include "core/UserIdentity.h"
#include "review/core/ScoreTables.h"
#include "review/ui/QuestionListView.h"
#include "shell/ui/WindowOpeners.h"
#include "ui/Controls.h"
#include "ui/ImageButtonHost.h"
#include "ui/Messages.h"
#include "ui/Palette.h"
#include "ui/Stage.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QStackedBarSeries>
#include <QTreeWidget>
#include <QValueAxis>

#include <algorithm>

namespace {

constexpr twips::Place windowPlace{"Show_Review", 1430, 2590, 12510, 7480};
constexpr twips::Place Label1Place{"Label1", 240, 150, 6600, 345};
constexpr twips::Place Label29Place{"Label29", 7080, 180, 1560, 285};
constexpr twips::Place Combo1Place{"Combo1", 8640, 120, 2400, 345};
constexpr twips::Place VelImgBoutton2Place{"VelImgBoutton2", 12015, 120, 383, 383};
// The panel starts under the title row and reaches the window's bottom: 600 + 6880 = 7480, the
// window height.
constexpr twips::Place STATSPlace{"STATS", 0, 600, 12510, 6880};

// In STATS: the scores across the top, the question list on the left, the
// per-type table and the chart on the right.
struct ScorePair {
    twips::Place caption;
    const char *text;
    twips::Place value;
};
// Each caption ends where its value starts: 240 + 2280 = 2520, 4320 + 2280 = 6600 and 8400 + 2280
// = 10680.
constexpr int scoreCaptionWidth = 2280;
constexpr int scoreValueWidth = 900;
constexpr ScorePair scorePairs[] = {
    {{"Label2", 240, 60, scoreCaptionWidth, 285}, "Quantitative Score", {"qresult", 2520, 60, scoreValueWidth, 285}},
    {{"Label3", 240, 390, scoreCaptionWidth, 285}, "Quantitative Percentile", {"Label4", 2520, 390, scoreValueWidth, 285}},
    {{"Label7", 4320, 60, scoreCaptionWidth, 285}, "Verbal Score", {"qverbal", 6600, 60, scoreValueWidth, 285}},
    {{"Label6", 4320, 390, scoreCaptionWidth, 285}, "Verbal Percentile", {"Label8", 6600, 390, scoreValueWidth, 285}},
    {{"Label5", 8400, 60, scoreCaptionWidth, 285}, "Overall Score", {"qall", 10680, 60, scoreValueWidth, 285}},
    {{"Label9", 8400, 390, scoreCaptionWidth, 285}, "Overall Percentile", {"Label10", 10680, 390, scoreValueWidth, 285}},
};

constexpr twips::Place ListView1Place{"ListView1", 120, 840, 7860, 5400};
constexpr twips::Place Label19Place{"Label19", 120, 6300, 7860, 285};
constexpr twips::Place Frame2Place{"Frame2", 8100, 840, 4290, 1740};
// The chart ends at 2700 + 3900 = 6600, just above scoreNote at 6615.
constexpr twips::Place MSChart1Place{"MSChart1", 8100, 2700, 4290, 3900};
// Under the chart: said only when the scores are estimates.
constexpr twips::Place scoreNotePlace{"scoreNote", 8100, 6615, 4290, 255};

// The question list: the hidden id column comes first, then these.
const QList<questionListView::Column> columns{
    {"Number", 900},          {"Question Type", 1440}, {"Question Subject", 1440}, {"Correct Answer", 1340},
    {"Your Answer", 1240},    {"Time", 800},           {"Answer Change", 0},
};
// These indexes count the hidden id column as 0, so Number is 1, Subject 3 and Your Answer 5.
constexpr int subjectColumn = 3;
constexpr int yourAnswerColumn = 5;

// The per-type table in Frame2: a heading row, then 4 rows of a heading
// cell and six value cells, each column as wide as its longest text.
constexpr int tableColumnWidths[] = {660, 480, 600, 480, 600, 480, 900};
// Value rows start one row down and 60 lower: row 3 sits at 4 × 300 + 60 = 1260 and ends at 1560,
// inside Frame2's 1740.
constexpr int tableRowHeight = 300;
constexpr int tableRows = 4;
// This is the last value column's index, so the loops run to column <= tableColumns and make seven
// cells in each row.
constexpr int tableColumns = 6;
struct TableHeading {
    const char *text;
    int firstColumn;
    int columns;
};
// Correct and Wrong each span a count column and a percent column, in the same order as the texts
// in showTypeRows.
constexpr TableHeading tableHeadings[] = {
    {"Correct   %", 1, 2}, {"Wrong   %", 3, 2}, {"N/A", 5, 1}, {"Avg Time", 6, 1}};

// Sums the widths before the column: columnLeft(3) = 660 + 480 + 600 = 1740, and columnLeft(7) is
// the full 4200.
int columnLeft(int column)
{
    int left = 0;
    for (int i = 0; i < column; ++i)
        left += tableColumnWidths[i];
    return left;
}

// For example, columnsWidth(1, 2) = 1740 - 660 = 1080, which is the Correct heading's width.
int columnsWidth(int first, int count)
{
    return columnLeft(first + count) - columnLeft(first);
}

// Row 2 gives "stat_2" for its heading cell and "stat_24" for column 4; with both rows and columns
// under 10, no two names are the same.
QString cellName(int row, int column)
{
    return column == 0 ? QStringLiteral("stat_%1").arg(row) : QStringLiteral("stat_%1%2").arg(row).arg(column);
}

} // namespace

Show_Review::Show_Review(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool)
    , m_request(new ServiceRequest(this))
    , m_run(*this, service::fetchThrough(*m_request), testRunState(), userIdentity())
{
    // Controls and placement come first because Form_Load fills the report through this window's
    // methods.
    createControls();
    stage::placeOver(this, parent, windowPlace.left, windowPlace.top);
    m_run.Form_Load();
}

Show_Review::~Show_Review() = default;

// The window is built on the stack over the hub, and exec blocks until the close picture or Escape
// rejects it.
void Show_Review::open(QWidget *hub)
{
    Show_Review window(hub);
    window.exec();
}

void Show_Review::createControls()
{
    // The object name matches the style sheet's QDialog#Show_Review selector.
    setObjectName(QString::fromLatin1(windowPlace.name));
    setFixedSize(twips::rect(windowPlace).size());
    setStyleSheet(palette::styleSheet(QStringLiteral(
        "QDialog#Show_Review { background: white; border: 1px solid @edge; }"
        "QLabel { color: @ink; }"
        "QLabel#Label1 { font-weight: bold; font-size: 11pt; }"
        "QLabel#qresult, QLabel#Label4, QLabel#qverbal, QLabel#Label8, QLabel#qall, QLabel#Label10 "
        "{ font-weight: bold; color: @brand; }"
        "QWidget#Frame2 QLabel { font-size: 8pt; }"
        "QWidget#Frame2 QLabel#heading, QWidget#Frame2 QLabel[heading=\"true\"] { font-weight: bold; }")));

    Label1 = controls::label(this, Label1Place, StatisticsReportRun::testNameCaption());
    controls::label(this, Label29Place, QStringLiteral("Choose a section"));
    Combo1 = controls::make<QComboBox>(this, Combo1Place);
    Combo1->addItems({QStringLiteral("Quantitative"), QStringLiteral("Verbal")});
    // textActivated fires on the user's choice but not on programmatic changes, and the chosen
    // text is passed on.
    connect(Combo1, &QComboBox::textActivated, this, [this](const QString &text) { m_run.Combo1_Click(text); });
    QWidget *close = createKeyedImageButton(this, VelImgBoutton2Place, QStringLiteral("close"), "Close");
    connectClick(close, this, [this] { reject(); });

    STATS = controls::make<QWidget>(this, STATSPlace);
    // The panel stays hidden until showStats is called.
    STATS->hide();
    createScores(STATS);
    ListView1 = questionListView::make(STATS, ListView1Place, columns);
    // As wide as the list made it, for its heading; the verbal view hides it.
    m_subjectColumnWidth = ListView1->columnWidth(subjectColumn);
    ListView1->setAccessibleName(QStringLiteral("Questions"));
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1_DblClick(); });
    controls::label(STATS, Label19Place, QStringLiteral("Double  Click To Go To Question"));
    createTypeTable(STATS);
    createChart(STATS);
}

void Show_Review::createScores(QWidget *stats)
{
    for (const ScorePair &pair : scorePairs) {
        controls::label(stats, pair.caption, QString::fromLatin1(pair.text));
        // Value labels are kept by their place name; the captions are never needed again.
        m_scoreLabels.insert(QString::fromLatin1(pair.value.name), controls::label(stats, pair.value, QString()));
    }
    QLabel *note = controls::label(stats, scoreNotePlace, QString());
    note->setToolTip(review::estimatedScoresWhy);
    note->setAccessibleDescription(review::estimatedScoresWhy);
    m_scoreLabels.insert(QString::fromLatin1(scoreNotePlace.name), note);
}

void Show_Review::createTypeTable(QWidget *stats)
{
    QWidget *frame = controls::make<QWidget>(stats, Frame2Place);
    for (const TableHeading &heading : tableHeadings) {
        // Headings fill row 0 over their spans under the place name "heading", which the style
        // sheet's QWidget#Frame2 QLabel#heading rule targets.
        const twips::Place place{"heading", columnLeft(heading.firstColumn), 0,
                                 columnsWidth(heading.firstColumn, heading.columns), tableRowHeight};
        controls::label(frame, place, QString::fromLatin1(heading.text))->setAlignment(Qt::AlignCenter);
    }
    for (int row = 0; row < tableRows; ++row) {
        for (int column = 0; column <= tableColumns; ++column) {
            // The place keeps a char pointer, so the Latin-1 bytes are held in name for as long as
            // the place is used.
            const QByteArray name = cellName(row, column).toLatin1();
            const twips::Place place{name.constData(), columnLeft(column), (row + 1) * tableRowHeight + 60,
                                     tableColumnWidths[column], tableRowHeight};
            QLabel *label = controls::label(frame, place, QString());
            label->setAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            // Column 0 cells get the heading property, which the style sheet's [heading="true"]
            // rule turns bold.
            if (column == 0)
                label->setProperty("heading", true);
            // Cells are keyed by object name, so cell() finds a label only if its object name
            // equals its cellName.
            m_cells.insert(label->objectName(), label);
        }
    }
}

void Show_Review::createChart(QWidget *stats)
{
    // One bar per category, each of its own colour: two stacked sets that
    // each carry one of the two values.
    m_wrongBar = new QBarSet(QStringLiteral("Wrong"));
    m_wrongBar->setColor(QColor(0xc6, 0x28, 0x28));
    m_correctBar = new QBarSet(QStringLiteral("Correct"));
    m_correctBar->setColor(QColor(0x2e, 0x7d, 0x32));
    *m_wrongBar << 0 << 0;
    *m_correctBar << 0 << 0;
    auto *series = new QStackedBarSeries;
    series->append(m_wrongBar);
    series->append(m_correctBar);
    series->setBarWidth(0.6);

    auto *chart = new QChart;
    chart->addSeries(series);
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto *categories = new QBarCategoryAxis;
    categories->append({QStringLiteral("Wrong"), QStringLiteral("Correct")});
    chart->addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);
    auto *values = new QValueAxis;
    values->setLabelFormat(QStringLiteral("%d"));
    // This is a placeholder range until showChart sets the ticks and the top.
    values->setRange(0, 1);
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);

    MSChart1 = new QChartView(chart, stats);
    twips::place(MSChart1, MSChart1Place);
    MSChart1->setRenderHint(QPainter::Antialiasing);
    MSChart1->setAccessibleName(QStringLiteral("Wrong and correct answers"));
    MSChart1->setBackgroundBrush(Qt::white);
}

QLabel *Show_Review::cell(int row, int column) const
{
    // Returns nullptr for a name that is not in m_cells.
    return m_cells.value(cellName(row, column));
}

void Show_Review::ListView1_DblClick()
{
    const QTreeWidgetItem *item = questionListView::picked(ListView1);
    if (!item)
        return;
    // Passes the hidden id and the Number text.
    m_run.ListView1_DblClick(item->text(0), item->text(1));
}

void Show_Review::reportProblem(const QString &text)
{
    showMessage(text, QMessageBox::Critical);
}

bool Show_Review::askRetry(const QString &text)
{
    // Any answer other than Abort counts as a retry.
    return showMessage(text, QMessageBox::Critical, QMessageBox::Retry | QMessageBox::Abort) != QMessageBox::Abort;
}

void Show_Review::setWindowEnabled(bool enabled)
{
    // QWidget::setEnabled also disables every child control.
    setEnabled(enabled);
}

void Show_Review::showTestName(const QString &caption)
{
    Label1->setText(caption);
}

void Show_Review::showStats()
{
    STATS->show();
}

void Show_Review::showScores(const review::ScoreLabels &labels)
{
    // The keys are the value place names from scorePairs.
    m_scoreLabels.value(QStringLiteral("qresult"))->setText(labels.quantitative);
    m_scoreLabels.value(QStringLiteral("Label4"))->setText(labels.quantitativePercentile);
    m_scoreLabels.value(QStringLiteral("qverbal"))->setText(labels.verbal);
    m_scoreLabels.value(QStringLiteral("Label8"))->setText(labels.verbalPercentile);
    m_scoreLabels.value(QStringLiteral("qall"))->setText(labels.overall);
    m_scoreLabels.value(QStringLiteral("Label10"))->setText(labels.overallPercentile);
    m_scoreLabels.value(QString::fromLatin1(scoreNotePlace.name))->setText(labels.note);
}

void Show_Review::clearQuestionList()
{
    ListView1->clear();
}

void Show_Review::showQuestionList(const QList<review::QuestionRow> &rows)
{
    // New rows are appended to whatever is already there; clearing is left to clearQuestionList.
    for (const review::QuestionRow &row : rows) {
        auto *item = new QTreeWidgetItem(ListView1, {row.questionId, QString::number(row.number), row.type,
                                                     row.subject, row.correctLetter, row.chosenLetter, row.time,
                                                     row.answerChange});
        // Wrong rows get red bold text in the Your Answer column and nowhere else.
        if (row.wrong) {
            item->setForeground(yourAnswerColumn, QColor(255, 0, 0));
            QFont bold = item->font(yourAnswerColumn);
            bold.setBold(true);
            item->setFont(yourAnswerColumn, bold);
        }
    }
}

void Show_Review::setSubjectColumnShown(bool shown)
{
    // A width of 0 hides the column; passing true restores the width saved in createControls.
    ListView1->setColumnWidth(subjectColumn, shown ? m_subjectColumnWidth : 0);
}

void Show_Review::showTypeRows(const QList<review::TypeRow> &rows)
{
    // Rows past rows.size() are hidden and any rows beyond four are ignored: with two rows, rows 0
    // and 1 are filled and rows 2 and 3 are hidden.
    for (int row = 0; row < tableRows; ++row) {
        const bool shown = row < rows.size();
        for (int column = 0; column <= tableColumns; ++column)
            cell(row, column)->setVisible(shown);
        if (!shown)
            continue;
        const review::TypeRow &values = rows.at(row);
        // The seven texts are in column order with the heading first, so texts[column] fills each
        // cell.
        const QString texts[] = {values.heading,      values.correct,     values.correctPercent, values.wrong,
                                 values.wrongPercent, values.notAnswered, values.averageTime};
        for (int column = 0; column <= tableColumns; ++column)
            cell(row, column)->setText(texts[column]);
    }
}

void Show_Review::showChart(int wrong, int correct)
{
    // These calls replace the slots that createChart created at zero.
    m_wrongBar->replace(0, wrong);
    m_correctBar->replace(1, correct);
    const QList<QAbstractAxis *> axes = MSChart1->chart()->axes(Qt::Vertical);
    if (auto *values = axes.isEmpty() ? nullptr : qobject_cast<QValueAxis *>(axes.first())) {
        // Whole-number ticks, about five of them, from 0 to the taller bar.
        const int tallest = std::max({1, wrong, correct});
        // For example, wrong 7 and correct 13 give tallest 13, a step of (13 + 4) / 5 = 3 and a
        // top of ((13 + 2) / 3) × 3 = 15.
        const int step = (tallest + 4) / 5;
        values->setTickType(QValueAxis::TicksDynamic);
        values->setTickAnchor(0);
        values->setTickInterval(step);
        values->setRange(0, ((tallest + step - 1) / step) * step);
    }
}

void Show_Review::openTestWindow()
{
    // Opens the test area with this dialog as its parent.
    windows::open(windows::Window::TestArea, this);
}
