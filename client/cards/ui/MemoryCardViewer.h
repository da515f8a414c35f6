#pragma once

#include "cards/core/MemoryCardRun.h"
#include "cards/core/MemoryCardView.h"
#include "core/ServiceRequest.h"

#include <QHash>
#include <QObject>

class CardCanvas;
class MainInfo;
class ProgramTimer;
class QLabel;

// The memory-card viewer on the hub: the card area's background `Tmp_Img`,
// the canvas `Tmp_Img2` with its title `Tmp_Txt2` and `MC_Flip`, the hidden
// loader `Tmp_Img3`, and the bar `Frame4_1` with Back, Next, the card show's
// start and stop, Add to my cards and Go, all placed in the hub's page area.
// It wires them, the hub's `MC_Timer` and the two dialogs to MemoryCardRun.
class MemoryCardViewer final : public QObject, private MemoryCardView
{
    Q_OBJECT
public:
    // The hub's viewer, created with its controls on first use; it lives as
    // long as the hub.
    static MemoryCardViewer &of(MainInfo &hub);

    // The click of `Info4(index)`.
    void Info4_Click(int index) { m_run.Info4_Click(index); }
    // Opening the center starts the cards again from the first one.
    void restartCards() { m_run.restartCards(); }

    // A control of the viewer by its name ("MC_Next", "Tmp_Txt2").
    QWidget *control(const QString &name) const { return m_controls.value(name, nullptr); }
    const MemoryCardRun &run() const { return m_run; }

private:
    explicit MemoryCardViewer(MainInfo &hub);

    void createControls();
    void addControl(QWidget *control);

    // MemoryCardView
    void setHubEnabled(bool enabled) override;
    void setLoaderShown(bool shown) override;
    void showControl(CardControl control, bool visible) override;
    void showCenterPage() override;
    void showCardBackground() override;
    void paintCard(const QString &pictureName) override;
    void setCardTitle(const QString &title) override;
    void startShowTimer(int milliseconds) override;
    void stopShowTimer() override;
    bool showTimerRunning() const override;
    void reportProblem(const QString &text) override;
    void showAlert(const QString &text) override;
    void openShowTimeDialog() override;
    void openGoToCardDialog() override;

    MainInfo &m_hub;
    ServiceRequest m_request;
    MemoryCardRun m_run;
    ProgramTimer *MC_Timer = nullptr;
    QHash<QString, QWidget *> m_controls;
    QLabel *Tmp_Img = nullptr;
    CardCanvas *Tmp_Img2 = nullptr;
    QLabel *Tmp_Img3 = nullptr;
    QLabel *Tmp_Txt2 = nullptr;
};
