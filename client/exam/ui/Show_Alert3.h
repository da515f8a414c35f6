#pragma once

#include <QDialog>

class QLabel;

// The end-of-test window: after a test the student chooses to review it or
// to go back to the main menu. Borderless, 4035 x 3135 twips, over its
// background picture. Escape and a close request choose "Main Menu", the
// choice that starts nothing.
class Show_Alert3 final : public QDialog
{
    Q_OBJECT
public:
    explicit Show_Alert3(QWidget *parent = nullptr);

    // True once the student chose "Review Test".
    bool reviewChosen() const { return m_reviewChosen; }

public slots:
    void reject() override;

private:
    void createControls();
    void Review_Test_Click();
    void Main_Menu_Click();

    QLabel *Label1 = nullptr;
    bool m_reviewChosen = false;
};
