#pragma once

#include <QObject>

#include <functional>

class MainInfo;
class ServiceRequest;
class TestCenter;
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
    // Which window a review opens.
    enum class Window { TestWindow, EssayPractice };

    // The launchers of the hub's test center, wired to its buttons on first use.
    static ReviewLaunchers &of(MainInfo &hub);

    // Opens a window modally over the hub and returns when it has closed.
    // By default `TestArea` and `Show_AWA`; an empty opener puts the default
    // back. Returns the opener installed before.
    using WindowOpener = std::function<void(QWidget *hub)>;
    static WindowOpener setWindowOpener(Window window, WindowOpener opener);
    // Opens the window with the opener installed now.
    static void openWindow(Window window, QWidget *over);

    // `Begin_Review` for the finished test named by listText. The test
    // center's buttons disable the hub first; the review center's does not.
    void Begin_Review(const QString &listText, Window window, bool disableHub);

    // A click on `Start_Review`.
    void Start_Review_Click();

    // Starts the review-start timer `Start_Review_Clock`: its one tick, 100 ms
    // later, stops it and clicks `Start_Review`. The hub starts it as it
    // loads, and "Review Test" at the end of a test starts it again.
    void startReviewClock();

private:
    ReviewLaunchers(TestCenter &center, MainInfo &hub);

    // `Load_Review_Run`: false when the service gave no records to review.
    bool Load_Review_Run();
    QString List2Text() const;

    TestCenter &m_center;
    MainInfo &m_hub;
    ServiceRequest *m_request = nullptr;
    QTimer *Start_Review_Clock = nullptr;
};
