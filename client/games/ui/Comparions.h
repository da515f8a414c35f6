#pragma once

#include "games/core/ComparionsRun.h"
#include "games/core/ComparionsView.h"

#include <QDialog>

class MainInfo;
class QLabel;
class ServiceRequest;

// The comparisons game's window: two quantities with the sign buttons between
// them, the information below, the tick or cross above the signs, and Show
// solution, Explanation, New Game and End. Its rules are ComparionsRun's.
class Comparions final : public QDialog, private ComparionsView
{
    Q_OBJECT
public:
    // Builds the window over the hub and loads question 1.
    explicit Comparions(QWidget *hub = nullptr);
    ~Comparions() override;

    // The hub's way in: the window modal over it, after hiding its browser view.
    static void open(MainInfo *hub);

    const ComparionsRun &run() const { return m_run; }

private:
    void createControls();

    // ComparionsView
    void setWindowEnabled(bool enabled) override;
    void showError(const QString &text) override;
    void showInstructions(const QString &text) override;
    void showSign(int index, int image) override;
    void showMark(int image) override;
    void setExplanationButtonShown(bool shown) override;
    void showQuestion(const QString &left, const QString &right, const QString &info) override;
    void openExplanation() override;

    ServiceRequest *m_request = nullptr;
    ComparionsRun m_run;
    QLabel *Label1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Image3 = nullptr;
    QLabel *pic1[4] = {};
    QLabel *correct_sol = nullptr;
    QWidget *CmdExp = nullptr;
};
