#pragma once

#include <QDialog>

class MemoryCardRun;
class QComboBox;
class QLabel;

// The slide-show dialog: the interval in seconds, from a list of 1 to 20 or
// typed. OK keeps the dialog open, with a line saying what it takes, until
// the run accepts the text; Cancel, Escape and the close mark stop the
// show's timer and close it.
class Set_MC_Time final : public QDialog
{
    Q_OBJECT
public:
    Set_MC_Time(QWidget *parent, MemoryCardRun &run);

public slots:
    void reject() override;

private:
    void okClicked();

    MemoryCardRun &m_run;
    QComboBox *Choose = nullptr;
    QLabel *Refusal = nullptr;
};
