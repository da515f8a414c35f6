#pragma once

#include <QWidget>

#include <functional>

class ClickLabel;
class ProgramTimer;
class QLabel;
class QLineEdit;
class QPushButton;
class ServiceRequest;

// The start-up window: refuses nothing itself (the single-instance test runs
// before it), probes the service, brings the question pictures up to date and
// takes the sign-in. Borderless, 5910 x 3780 twips, centred.
class Progress_Load final : public QWidget
{
    Q_OBJECT
public:
    // openStartScreen runs the hub modally after a successful sign-in.
    explicit Progress_Load(std::function<void()> openStartScreen, QWidget *parent = nullptr);

    // "Ver major.minor.revision".
    static QString versionText();

    // Fills the sign-in boxes, as "Continue" of the registration window does.
    void fillSignIn(const QString &userName, const QString &password);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void createControls();
    void Form_Load();
    void Timer1_Timer();
    bool probeService();
    bool updatePictures();
    void showSignIn();
    void Command2_Click();
    void Label7_Click();
    void Image1_Click();

    std::function<void()> m_openStartScreen;
    ServiceRequest *m_request = nullptr;
    ProgramTimer *Timer1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Image2 = nullptr;
    ClickLabel *Image1 = nullptr;
    ClickLabel *Label7 = nullptr;
    ClickLabel *Label10 = nullptr;
    ClickLabel *Label11 = nullptr;
    QLineEdit *Text1 = nullptr;
    QLineEdit *Text2 = nullptr;
    QPushButton *Command2 = nullptr;
};
