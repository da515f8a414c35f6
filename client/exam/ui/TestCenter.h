#pragma once

#include "core/ServiceRequest.h"
#include "exam/core/TestCenterRun.h"
#include "exam/core/TestCenterView.h"

#include <QHash>
#include <QObject>

#include <functional>

class MainInfo;
class QListWidget;

// The test center's page on the hub: the frame `Frame2_3` with the list of
// tests to take (`List1`), the finished ones (`List2`) and the Begin buttons,
// the essay Begin `Start_AWA_Test` and the notice `NoticeFrame`, all placed
// in the hub's page area. It wires them to TestCenterRun and opens the
// windows a run needs: the test window, the essay practice window and the
// end-of-test window `Show_Alert3`.
class TestCenter final : public QObject, private TestCenterView
{
    Q_OBJECT
public:
    // The hub's test center, created with its controls on first use; it lives
    // as long as the hub.
    static TestCenter &of(MainInfo &hub);

    // The click of `Info2(index)`.
    void Open_Test_List(int index) { m_run.Open_Test_List(index); }
    // Fills `List2` with the finished tests of a kind ("0", "3", "4", "10").
    void Load_Done_Tests(const QString &kind) { m_run.Load_Done_Tests(kind); }
    // The finished tests the last Load_Done_Tests listed.
    const QStringList &doneTests() const { return m_run.doneTests(); }

    // Right after sign-in: when a run stopped before its end, the test center
    // opens on its list, which offers to resume it.
    void offerStoppedRun();

    // The finished test selected in `List2`; "" when none is.
    QString selectedDoneTest() const;

    // A control of the page: the center's own, or the hub's buy banner and
    // page area. The composition root hands the review Begin buttons on through it.
    QWidget *control(CenterControl control) const;
    // A control of the center by its object name ("List1", "Start_Test").
    QWidget *control(const QString &name) const { return m_controls.value(name, nullptr); }

    // What "Review Test" of the end-of-test window starts once that window has
    // closed: the hub's review-start timer and the review and statistics
    // window, both of the review center. Until one is set the student is
    // back on the test list.
    using ReviewStarter = std::function<void(MainInfo &hub)>;
    static void setReviewAfterTest(ReviewStarter starter);

private:
    explicit TestCenter(MainInfo &hub);

    void createControls();
    QListWidget *list(CenterList list) const;

    // TestCenterView
    void setHubEnabled(bool enabled) override;
    void setLoaderShown(bool shown) override;
    void showControl(CenterControl control, bool visible) override;
    void showCenterPage() override;
    void showHeadText(const QString &text) override;
    void setBuyPageUrl(const QString &relativeAddress) override;
    void clearList(CenterList list) override;
    void addToList(CenterList list, const QString &text) override;
    std::optional<QString> selectedTest() const override;
    void reportProblem(const QString &text) override;
    ResumeChoice askResume(const QString &text) override;
    void openTestWindow() override;
    void openEssayPractice() override;
    void showEndOfTest() override;

    MainInfo &m_hub;
    ServiceRequest m_request;
    TestCenterRun m_run;
    QHash<QString, QWidget *> m_controls;
    QListWidget *List1 = nullptr;
    QListWidget *List2 = nullptr;
};
