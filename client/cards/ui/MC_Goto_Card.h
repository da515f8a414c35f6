#pragma once

#include <QDialog>

class MemoryCardRun;
class QLabel;
class QLineEdit;

// The go-to-card dialog: a card number, checked with the service before the
// hub shows that card. A number that is not one, or names no card, shows
// its message in red and keeps the dialog open; Cancel, Escape and the close
// mark close it.
class MC_Goto_Card final : public QDialog
{
    Q_OBJECT
public:
    MC_Goto_Card(QWidget *parent, MemoryCardRun &run);

private:
    void okClicked();

    MemoryCardRun &m_run;
    QLineEdit *Text1 = nullptr;
    QLabel *Label2 = nullptr;
};
