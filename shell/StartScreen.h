#pragma once

#include <QDialog>

class ClickLabel;
class QToolButton;

// The first hub window after sign-in: full screen, caption "ORAX". Its
// center buttons open the hub; its leave button ends the program.
class StartScreen final : public QDialog
{
    Q_OBJECT
public:
    explicit StartScreen(QWidget *parent = nullptr);

    // Asks whether to leave; ends the program on Yes, changes nothing on No.
    static void confirmLeaving();

private:
    void createControls();

    QToolButton *VelImgBoutton4 = nullptr;
    ClickLabel *Label1 = nullptr;
};
