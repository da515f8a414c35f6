#pragma once

#include <QDialog>

class ClickLabel;
class QLabel;
class QLineEdit;
class QPushButton;
class ServiceRequest;

// The tell-a-friend window: sends a recommendation mail through the service.
// Borderless, 4065 x 2310 twips.
class Send_Friend final : public QDialog
{
    Q_OBJECT
public:
    explicit Send_Friend(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void createControls();
    void Command1_Click();

    ServiceRequest *m_request = nullptr;
    QLineEdit *Text1 = nullptr;
    QLineEdit *Text2 = nullptr;
    QLineEdit *Text3 = nullptr;
    QPushButton *Command1 = nullptr;
    ClickLabel *Image1 = nullptr;
};
