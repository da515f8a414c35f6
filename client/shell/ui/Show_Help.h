#pragma once

#include <QDialog>

class QWebEngineView;

// The help window: shows the help page of a topic and is dragged around the
// screen with the left mouse button. Borderless, 9000 x 5925 twips.
class Show_Help final : public QDialog
{
    Q_OBJECT
public:
    // The page shown is the topic followed by "_help".
    explicit Show_Help(const QString &topic, QWidget *parent = nullptr);

    QString pageAddress() const { return m_address; }

private:
    QWidget *ExpWin = nullptr;
    QWebEngineView *WebBrowser1 = nullptr;
    QString m_address;
};
