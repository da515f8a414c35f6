#pragma once

#include <QString>

#include <optional>

// The controls of the test center's page that its run shows and hides. All
// but `Buy_Banner` and `Main_Pic` (the hub's own) belong to the test center.
enum class CenterControl {
    Frame2_3,          // the frame holding the lists and the Begin buttons
    List1,             // tests still to be taken
    Image1,            // List1's header picture
    List2,             // tests already taken
    Image2,            // List2's header picture
    Start_Test,        // Begin for a diagnostic or full test
    Start_AWA_Test,    // Begin for an essay practice
    Start_Review,      // the review starters of the finished tests
    Start_AWA_Review,
    Start_Diag_Review,
    NoticeFrame,       // "Important Notice": no test of the kind
    Buy_Banner,        // the hub's buy banner
    Main_Pic,          // the hub's page area
};

enum class CenterList { List1, List2 };

// The student's answer to the offer of an interrupted run; Later also when
// the message was closed or left with Escape.
enum class ResumeChoice { Resume, Discard, Later };

// What the test center's run needs from the hub page it draws on. The
// window implements it with the hub's and its own controls; tests implement
// it with a recorder.
class TestCenterView
{
public:
    virtual ~TestCenterView() = default;

    virtual void setHubEnabled(bool enabled) = 0;
    // The hub's busy indicator `Loader`.
    virtual void setLoaderShown(bool shown) = 0;
    virtual void showControl(CenterControl control, bool visible) = 0;
    // Show_Center_Page with RequestedCenter: the page area back to the
    // center's own page, every center's page control hidden.
    virtual void showCenterPage() = 0;
    // Sets the hub's `Head_Txt` and shows it.
    virtual void showHeadText(const QString &text) = 0;
    // The address the hub's buy banner opens.
    virtual void setBuyPageUrl(const QString &relativeAddress) = 0;

    virtual void clearList(CenterList list) = 0;
    virtual void addToList(CenterList list, const QString &text) = 0;
    // The text of the test selected in List1; nothing when none is selected.
    virtual std::optional<QString> selectedTest() const = 0;

    // A modal message with the error icon.
    virtual void reportProblem(const QString &text) = 0;
    // Offers an interrupted run (a modal message with Resume, Discard and Later).
    virtual ResumeChoice askResume(const QString &text) = 0;

    // The modal windows of a run; each returns once its window has closed.
    virtual void openTestWindow() = 0;    // `TestArea`
    virtual void openEssayPractice() = 0; // `Show_AWA`
    virtual void showEndOfTest() = 0;     // `Show_Alert3`, and what the student chose there
};
