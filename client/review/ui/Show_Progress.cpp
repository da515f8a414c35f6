#include "review/ui/Show_Progress.h"

#include "core/ServiceRequest.h"
#include "core/UserIdentity.h"
#include "exam/core/TestCatalogue.h"
#include "review/ui/QuestionListView.h"
#include "ui/Controls.h"
#include "ui/ImageButtonHost.h"
#include "ui/Messages.h"
#include "ui/Palette.h"
#include "ui/Stage.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QLabel>
#include <QLineSeries>
#include <QToolTip>
#include <QTreeWidget>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// The same place as the statistics report, over the hub's content area.
constexpr twips::Place windowPlace{"Show_Progress", 1430, 2590, 12510, 7480};
constexpr twips::Place TitlePlace{"Title", 240, 150, 9000, 345};
constexpr twips::Place ClosePlace{"VelImgBoutton2", 12015, 120, 383, 383};
constexpr twips::Place EmptyTextPlace{"EmptyText", 240, 3000, 12030, 900};
constexpr twips::Place ProgressPanelPlace{"ProgressPanel", 0, 600, 12510, 6880};
// In the panel: the chart on the left, the type table and its texts on the right.
constexpr twips::Place ScoreChartPlace{"ScoreChart", 120, 60, 8280, 5940};
constexpr twips::Place NoScoresPlace{"NoScores", 120, 2700, 8280, 600};
constexpr twips::Place TypeSharesPlace{"TypeShares", 8580, 120, 3810, 1980};
constexpr twips::Place PractiseNextPlace{"PractiseNext", 8580, 2220, 3810, 600};
constexpr twips::Place UnscoredPlace{"Unscored", 120, 6120, 12270, 660};

const QList<questionListView::Column> shareColumns{
    {"Type", 900}, {"Answered", 960}, {"Correct", 900}, {"Share", 900}};

// The series, each with the axis its scale fits: the overall score runs in
// hundreds, the section scores in tens.
enum class Score { Overall, Quantitative, Verbal };
// Each line has its own pen and marker: the two section lines share an axis
// and often a value, and the verbal line, drawn last, would hide the
// quantitative one. The quantitative line is wide and solid, the verbal one
// narrow and dashed over it, so both show where they meet.
struct Series {
    const char *name;
    QColor colour;
    Score score;
    int width;
    Qt::PenStyle style;
    bool overall() const { return score == Score::Overall; }
};
const Series seriesList[] = {
    {"Overall Score", palette::brand, Score::Overall, 3, Qt::SolidLine},
    {"Quantitative Score", QColor(0x2e, 0x7d, 0x32), Score::Quantitative, 5, Qt::SolidLine},
    {"Verbal Score", QColor(0xb3, 0x4f, 0x14), Score::Verbal, 2, Qt::DashLine},
};

// The longest a test's name is on the axis; the full name is in the tooltip.
constexpr int axisNameLength = 14;

double seriesValue(const review::ScorePoint &point, const Series &series)
{
    switch (series.score) {
    case Score::Overall:
        return point.scores.overall.scaled;
    case Score::Quantitative:
        return point.scores.quantitative.result.scaled;
    case Score::Verbal:
        return point.scores.verbal.result.scaled;
    }
    return 0;
}

// A score axis with ticks every `step` from a multiple of it, and half a
// step of room beyond the lowest and highest score: a score of 0 (or of the
// top) is drawn whole inside the chart, not cut at its edge, and no tick
// below 0 is labelled.
QValueAxis *valueAxis(const QString &title, double low, double high, double step)
{
    auto *axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setLabelFormat(QStringLiteral("%d"));
    const double first = std::floor(low / step) * step;
    const double last = std::max(std::ceil(high / step) * step, first + step);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(first);
    axis->setTickInterval(step);
    axis->setRange(first - step / 2, last + step / 2);
    return axis;
}

// A finished test's text ("Diagnostic Test (2026-12-01)") short enough for
// the axis.
QString axisName(const QString &test)
{
    const QString name = catalogue::finishedTestName(test);
    return name.size() <= axisNameLength ? name : name.left(axisNameLength - 1) + QChar(0x2026);
}

} // namespace

Show_Progress::Show_Progress(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool)
    , m_request(new ServiceRequest(this))
    , m_run(*this, service::fetchThrough(*m_request), userIdentity())
{
    createControls();
    stage::placeOver(this, parent, windowPlace.left, windowPlace.top);
    m_run.Form_Load();
}

Show_Progress::~Show_Progress() = default;

void Show_Progress::open(QWidget *hub)
{
    Show_Progress window(hub);
    window.exec();
}

void Show_Progress::createControls()
{
    setObjectName(QString::fromLatin1(windowPlace.name));
    setWindowTitle(ScoreProgressRun::windowTitle());
    setFixedSize(twips::rect(windowPlace).size());
    setStyleSheet(palette::styleSheet(QStringLiteral(
        "QDialog#Show_Progress { background: white; border: 1px solid @edge; }"
        "QLabel { color: @ink; }"
        "QLabel#Title { font-weight: bold; font-size: 11pt; }"
        "QLabel#EmptyText { font-size: 11pt; }"
        "QLabel#PractiseNext { font-weight: bold; color: @brand; }"
        "QLabel#Unscored { color: @muted; }")));

    controls::label(this, TitlePlace, ScoreProgressRun::windowTitle());
    QWidget *close = createKeyedImageButton(this, ClosePlace, QStringLiteral("close"), "Close");
    connectClick(close, this, [this] { reject(); });

    EmptyText = controls::label(this, EmptyTextPlace, QString());
    EmptyText->setAlignment(Qt::AlignCenter);
    EmptyText->setWordWrap(true);
    EmptyText->hide();

    ProgressPanel = controls::make<QWidget>(this, ProgressPanelPlace);
    ProgressPanel->hide();
    auto *chart = new QChart;
    chart->setTitle(ScoreProgressRun::chartTitle());
    chart->setBackgroundVisible(false);
    ScoreChart = new QChartView(chart, ProgressPanel);
    ScoreChart->setObjectName(QString::fromLatin1(ScoreChartPlace.name));
    twips::place(ScoreChart, ScoreChartPlace);
    ScoreChart->setRenderHint(QPainter::Antialiasing);
    ScoreChart->setBackgroundBrush(Qt::white);
    ScoreChart->setAccessibleName(ScoreProgressRun::chartTitle());

    NoScores = controls::label(ProgressPanel, NoScoresPlace, ScoreProgressRun::noScoresText());
    NoScores->setAlignment(Qt::AlignCenter);
    NoScores->setWordWrap(true);
    NoScores->hide();

    // The list helper's first column is hidden and left empty here.
    TypeShares = questionListView::make(ProgressPanel, TypeSharesPlace, shareColumns);
    PractiseNext = controls::label(ProgressPanel, PractiseNextPlace, QString());
    PractiseNext->setWordWrap(true);
    Unscored = controls::label(ProgressPanel, UnscoredPlace, QString());
    Unscored->setWordWrap(true);
}

void Show_Progress::fillChart(const review::ScoreProgress &progress)
{
    QChart *chart = ScoreChart->chart();
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);
    // Nothing scored: the chart stays hidden behind NoScores.
    if (progress.points.isEmpty())
        return;

    double overallLow = 1e9, overallHigh = 0, sectionLow = 1e9, sectionHigh = 0;
    int last = 1;
    QList<QLineSeries *> lines;
    for (const Series &series : seriesList) {
        auto *line = new QLineSeries;
        line->setName(QString::fromLatin1(series.name));
        QPen pen(series.colour, series.width, series.style);
        line->setPen(pen);
        // A single test is a point, not a line: mark every test plainly.
        line->setPointsVisible(true);
        line->setMarkerSize(9);
        // Hovering a point names its test in full.
        connect(line, &QLineSeries::hovered, this, [this, line, progress](const QPointF &at, bool state) {
            if (!state)
                return QToolTip::hideText();
            for (const review::ScorePoint &point : progress.points) {
                if (std::abs(point.position - at.x()) < 0.5)
                    QToolTip::showText(QCursor::pos(), QStringLiteral("%1: %2").arg(point.test, line->name()));
            }
        });
        for (const review::ScorePoint &point : progress.points) {
            const double value = seriesValue(point, series);
            line->append(point.position, value);
            double &low = series.overall() ? overallLow : sectionLow;
            double &high = series.overall() ? overallHigh : sectionHigh;
            low = std::min(low, value);
            high = std::max(high, value);
            last = std::max(last, point.position);
        }
        chart->addSeries(line);
        lines << line;
    }

    // The tests by name under their points (numbers alone said nothing).
    auto *positions = new QCategoryAxis;
    positions->setTitleText(ScoreProgressRun::positionAxisTitle());
    positions->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (const review::ScorePoint &point : progress.points)
        positions->append(QStringLiteral("%1. %2").arg(point.position).arg(axisName(point.test)), point.position);
    positions->setRange(0.5, last + 0.5);
    chart->addAxis(positions, Qt::AlignBottom);
    const double overallStep = overallHigh - overallLow > 300 ? 100 : 50;
    QValueAxis *overallAxis = valueAxis(QString::fromLatin1(seriesList[0].name), overallLow, overallHigh, overallStep);
    chart->addAxis(overallAxis, Qt::AlignLeft);
    QValueAxis *sectionAxis =
        valueAxis(QStringLiteral("Section scores"), sectionLow, sectionHigh, sectionHigh - sectionLow > 30 ? 10 : 5);
    chart->addAxis(sectionAxis, Qt::AlignRight);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        lines.at(i)->attachAxis(positions);
        lines.at(i)->attachAxis(seriesList[i].overall() ? overallAxis : sectionAxis);
    }
}

void Show_Progress::fillShares(const review::ScoreProgress &progress)
{
    TypeShares->clear();
    for (const review::TypeShare &share : progress.shares) {
        new QTreeWidgetItem(TypeShares, {QString(), share.heading, QString::number(share.answered),
                                         QString::number(share.correct), QStringLiteral("%1%").arg(share.percent)});
    }
    const auto weakest = std::find_if(progress.shares.begin(), progress.shares.end(),
                                      [&](const review::TypeShare &share) { return share.heading == progress.practiseNext; });
    PractiseNext->setText(weakest == progress.shares.end() ? ScoreProgressRun::nothingAnsweredText()
                                                           : ScoreProgressRun::practiseNextText(*weakest));
    Unscored->setText(progress.unscored.isEmpty() ? QString() : ScoreProgressRun::unscoredText(progress.unscored));
}

void Show_Progress::reportProblem(const QString &text)
{
    showMessage(text, QMessageBox::Critical);
}

void Show_Progress::showEmptyState(const QString &text)
{
    ProgressPanel->hide();
    EmptyText->setText(text);
    EmptyText->show();
}

void Show_Progress::showProgress(const review::ScoreProgress &progress)
{
    EmptyText->hide();
    fillChart(progress);
    fillShares(progress);
    ScoreChart->setVisible(!progress.points.isEmpty());
    NoScores->setVisible(progress.points.isEmpty());
    ProgressPanel->show();
}
