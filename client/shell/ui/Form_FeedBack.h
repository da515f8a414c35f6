#pragma once

#include <QDialog>

class QPushButton;
class QWebEngineView;

// The feedback window: shows the service's feedback form for the signed-in
// user. Borderless, 9750 x 8355 twips, centred.
class Form_FeedBack final : public QDialog
{
    Q_OBJECT
public:
    explicit Form_FeedBack(QWidget *parent = nullptr);

private:
    QWebEngineView *WebBrowser1 = nullptr;
    QPushButton *Command1 = nullptr;
};
