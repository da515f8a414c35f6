#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ServiceRequest;

// The registration window "Register for FREE": creates an account on the
// service and hands the chosen name and password back to the sign-in boxes.
class Pass_Request final : public QDialog
{
    Q_OBJECT
public:
    explicit Pass_Request(QWidget *parent = nullptr);

signals:
    // "Continue": the sign-in window copies these into its boxes.
    void continueWith(const QString &userName, const QString &password);

private:
    void createControls();
    void Command1_Click();
    void Command2_Click();

    ServiceRequest *m_request = nullptr;
    QLabel *Label1 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *Text1 = nullptr;
    QLineEdit *Text2 = nullptr;
    QPushButton *Command1 = nullptr;
    QLabel *Label4 = nullptr;
    QPushButton *Command2 = nullptr;
};
