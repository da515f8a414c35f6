#pragma once

#include "shell/core/HubCenters.h"

#include <QDialog>

#include <memory>

class ClickLabel;
class MainInfo;

// The first hub window after sign-in: full screen, caption "ORAX", one large
// button per center and a leave button. Its controls sit on a 15360 x 11520
// twips stage in the middle of the screen.
class StartScreen final : public QDialog
{
    Q_OBJECT
public:
    explicit StartScreen(QWidget *parent = nullptr);
    ~StartScreen() override;

    // A click on the button of a center: opens the hub on it.
    void openCenter(hub::Center center);

public slots:
    // Escape and the window manager's close do nothing: the only way out of
    // the hub windows is the leave question.
    void reject() override {}

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void createControls();

    QWidget *m_stage = nullptr;
    ClickLabel *Label1 = nullptr;
    std::unique_ptr<MainInfo> m_hub;
};
