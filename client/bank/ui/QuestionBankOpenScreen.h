#pragma once

#include "bank/core/QuestionBankView.h"

#include <QDialog>

#include <functional>
#include <memory>

class ClickLabel;
class MainInfo;
class PageArea;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QuestionBankRun;
class ServiceRequest;

// The question-bank set-up window over the hub's content area: the level,
// the subject, the number of questions and the seconds for each, the dial of
// questions left; Begin runs the set in the test window. Borderless and out
// of the task bar; End and Escape close it. The logic is QuestionBankRun's.
class QuestionBankOpenScreen final : public QDialog, private QuestionBankView
{
    Q_OBJECT
public:
    // hub may be null (the window then has no busy indicator to show).
    explicit QuestionBankOpenScreen(MainInfo *hub, QWidget *parent = nullptr);
    ~QuestionBankOpenScreen() override;

    // The hub's opener: the window over the hub, modal, loaded as it opens.
    static void open(MainInfo &hub);

    QuestionBankRun &run() { return *m_run; }
    PageArea *dialFace() const { return m_face; }

    // The window's load (Form_Load): the dial, the notice and the subjects.
    void load();

private:
    void createControls();

    // QuestionBankView
    void setWindowEnabled(bool enabled) override;
    void setLoaderShown(bool shown) override;
    void clearSubjects() override;
    void addSubject(const QString &item) override;
    void setInstructions(const QString &text) override;
    void setNotice(const QString &text) override;
    void setQuestionCount(const QString &text) override;
    void setSecondsPerQuestion(const QString &text) override;
    void checkLevel(int option) override;
    void showAllowance(const QLineF &needle, const QString &label) override;
    void showMessage(const QString &text, Icon icon) override;
    void showAlert() override;
    void openTestWindow() override;

    MainInfo *m_hub = nullptr;
    ServiceRequest *m_request = nullptr;
    std::unique_ptr<QuestionBankRun> m_run;
    PageArea *m_face = nullptr;
    QLabel *Picture1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label7 = nullptr;
    QRadioButton *Option[4] = {};
    QListWidget *List2 = nullptr;
    QLineEdit *Text1 = nullptr;
    QLineEdit *Text2 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    QWidget *ShowStatBtn = nullptr;
    QWidget *VelImgBoutton2 = nullptr;
    ClickLabel *Image6 = nullptr;
    ClickLabel *Image1 = nullptr;
    QLabel *TempLbL = nullptr; // the run-time label TempLbL(1); its template TempLbL(0) stays hidden
};
