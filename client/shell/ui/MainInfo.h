#pragma once

#include "shell/core/HubCenters.h"
#include "shell/ui/HubExtensions.h"

#include <QDialog>
#include <QHash>

class ClickLabel;
class PageArea;
class ProgramTimer;
class QLabel;
class QMovie;
class QPushButton;
class QWebEngineView;
class ServiceRequest;

// The hub: a row of tabs switching between the seven centers, each with its
// header, title, page and menu column, and a close button that leaves the
// program. Full screen; its controls sit on a 15360 x 11520 twips stage in
// the middle of the screen.
class MainInfo final : public QDialog
{
    Q_OBJECT
public:
    explicit MainInfo(QWidget *parent = nullptr);

    // Resets the page area and paints the center's page; with no center
    // (none requested yet) only the reset.
    void Show_Center_Page(std::optional<hub::Center> center);
    // Hides the current center's menu, shows the new one and its close button;
    // with no center only the hiding.
    void Switch_Center(std::optional<hub::Center> center);
    // Shows only close button number (1 Info .. 7 HelpCenter).
    void Show_Close_Button(int number);
    // Requests the question allowance and draws the dial's needle and label.
    void Show_Questions_Left();

    // The busy indicator around longer operations.
    void showLoader();
    void hideLoader();

    // Loads an address into the hub's browser view.
    void navigateBrowser(const QString &address);

    // The hub's controls the centers draw on or hide.
    QWidget *control(hub::HubControl control) const;
    PageArea *pageArea() const { return Main_Pic; }
    // The memory cards' slide-show timer `MC_Timer`; every page reset stops it.
    ProgramTimer *memoryCardsTimer() const { return MC_Timer; }
    // Any control of the hub by its object name ("Info2(0)", "Close_Stats"),
    // as the hub's own tables and the tests name them.
    QWidget *control(const QString &name) const;

    // Puts a center's own control into the page area, hidden, in place of the
    // hub's empty stand-in of the same object name (`Frame2_3`, `NoticeFrame`,
    // `Start_AWA_Test`, ...), so that the page resets hide it from then on.
    // False, and the control left alone, for a name the page area has no
    // stand-in for.
    bool placePageControl(QWidget *control);

    // Sets the page text `Head_Txt` and shows it.
    void showPageText(const QString &text);

    // A click on the tab of a center, as the tab row does it.
    void clickTab(hub::Center center);

    // Blanks the page for as long as it lives: a window that covers most of
    // the page is open over it, and slivers of the page's text and pictures
    // at the window's edges would read as stray words ("hile", "uide").
    class PageCover final
    {
    public:
        explicit PageCover(MainInfo &hub);
        ~PageCover();
        PageCover(const PageCover &) = delete;
        PageCover &operator=(const PageCover &) = delete;

    private:
        QList<QPair<QWidget *, bool>> m_shown;
    };

public slots:
    // There is no way back from the hub: only the leave question ends it.
    void reject() override {}

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void createControls();
    void styleStage();
    void createTabsAndCloseButtons();
    void createMenus();
    void createPageArea();
    void createLinks();
    void Form_Load();
    void Info7_Click(int index);
    void openWindow(hub::HubWindow window);
    void register_(QWidget *control);

    ServiceRequest *m_request = nullptr;
    QWidget *m_stage = nullptr;
    QHash<QString, QWidget *> m_controls;
    QLabel *Headers_Img = nullptr;
    QLabel *Title_Img = nullptr;
    PageArea *Main_Pic = nullptr;
    QLabel *Head_Txt = nullptr;
    QWidget *Buy_Banner = nullptr;
    ClickLabel *studyguide = nullptr;
    QWebEngineView *WebBrowser1 = nullptr;
    QWidget *Loader = nullptr;
    QLabel *LoaderPicture = nullptr;
    QMovie *m_loading = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    ProgramTimer *MC_Timer = nullptr;
};
