#pragma once

#include "shell/ui/WindowOpeners.h"

#include <QObject>

#include <functional>

class MainInfo;
class ServiceRequest;
class QTimer;

// The test center's review Begin buttons: `Start_Review` and
// `Start_Diag_Review` replay the finished test selected in `List2` in the
// test window, `Start_AWA_Review` in the essay practice window. Each asks the
// service for the test number and the stored answers, fills the run record
// and opens the window modally; the hub is usable again on every way out.
class ReviewLaunchers final : public QObject
{
    Q_OBJECT
public:
    // The launchers of the hub, made on first use.
    static ReviewLaunchers &of(MainInfo &hub);

    // What the launchers use of the test center's page: its three review Begin
    // buttons, and the finished test selected in its list `List2`.
    struct TestCenterPage {
        QWidget *Start_Review = nullptr;
        QWidget *Start_Diag_Review = nullptr;
        QWidget *Start_AWA_Review = nullptr;
        std::function<QString()> List2Text;
    };
    // Wires the buttons to the launchers; the first page given counts.
    void attach(const TestCenterPage &page);

    // `Begin_Review` for the finished test named by listText, in the test
    // window (TestArea) or the essay practice window (Show_AWA). The test
    // center's buttons disable the hub first; the review center's does not.
    void Begin_Review(const QString &listText, windows::Window window, bool disableHub);

    // A click on `Start_Review`.
    void Start_Review_Click();

    // Starts the review-start timer `Start_Review_Clock`: its one tick, 100 ms
    // later, stops it and clicks `Start_Review`. The hub starts it as it
    // loads, and "Review Test" at the end of a test starts it again.
    void startReviewClock();

private:
    explicit ReviewLaunchers(MainInfo &hub);

    // `Load_Review_Run`: false when the service gave no records to review.
    bool Load_Review_Run();
    QString List2Text() const;

    std::function<QString()> m_list2Text;
    MainInfo &m_hub;
    ServiceRequest *m_request = nullptr;
    QTimer *Start_Review_Clock = nullptr;
};
