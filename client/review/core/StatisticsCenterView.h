#pragma once

#include <QString>
#include <QStringList>

// The statistics center's two frames on the hub's page.
enum class StatisticsFrame {
    Frame1, // review: `List3` and its Begin `Show_Recview_Win`
    Frame2, // statistics: `List4`, its Begin `ShowStatBtn` and `ShowProgressBtn`
};

// What the statistics center's run needs from the hub page it draws on. The
// center implements it with the hub's and its own controls; tests with a
// recorder.
class StatisticsCenterView
{
public:
    virtual ~StatisticsCenterView() = default;

    virtual void setHubEnabled(bool enabled) = 0;
    // The hub's busy indicator `Loader`.
    virtual void setLoaderShown(bool shown) = 0;
    // The hub's browser view `WebBrowser1`.
    virtual void hideBrowser() = 0;
    // Shows the frame and hides the other one.
    virtual void showFrame(StatisticsFrame frame) = 0;
    // Sets the hub's `Head_Txt` and shows it.
    virtual void showHeadText(const QString &text) = 0;

    // The hub's `Load_Done_Tests(kind)` as the test center runs it (it fills
    // `List2` and tells the student when the service is silent); returns the
    // finished tests it listed.
    virtual QStringList loadDoneTests(const QString &kind) = 0;
    // Replaces the items of `List3` and `List4`.
    virtual void fillLists(const QStringList &items) = 0;
    // `List4`'s current text and how many of its items are selected.
    virtual QString List4Text() const = 0;
    virtual int List4SelectedCount() const = 0;

    // A modal message with the error icon.
    virtual void reportProblem(const QString &text) = 0;

    // The modal windows the statistics Begin opens; each returns once closed.
    virtual void openReport() = 0;     // `Show_Review`
    virtual void openBankReview() = 0; // `Show_Many_Review`
    virtual void openProgress() = 0;   // `Show_Progress`
};
