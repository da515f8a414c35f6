/*
 * Builds and runs the hub window: a stage with a background picture holding the header and title
 * pictures, seven center tabs, the menu buttons, a page area with its text and study-guide
 * picture, a web view and the links along the bottom. Every named control is registered by object
 * name in m_controls so that centers built elsewhere can find or replace it. A tab click goes
 * through clickTab, which calls Show_Center_Page to reset and fill the page, then Switch_Center to
 * swap the visible menu and close button, then records the center and runs that center's hook.
 * Windows the hub opens go through openWindow, which hides the page while the registered opener
 * runs.
 */
#include "shell/ui/MainInfo.h"

#include "core/ProgramFolder.h"
#include "core/ProgramTimer.h"
#include "core/ServiceAddress.h"
#include "core/ServiceRequest.h"
#include "core/TestRunState.h"
#include "core/UserIdentity.h"
#include "core/UserSettings.h"
#include "shell/core/HubCenters.h"
#include "shell/core/QuestionDial.h"
#include "shell/ui/CenterButton.h"
#include "shell/ui/Form_FeedBack.h"
#include "shell/ui/HubExtensions.h"
#include "shell/ui/Leaving.h"
#include "shell/ui/PageArea.h"
#include "shell/ui/Send_Friend.h"
#include "shell/ui/StudyLinks.h"
#include "ui/ClickLabel.h"
#include "ui/Controls.h"
#include "ui/FitText.h"
#include "ui/ImageButtonHost.h"
#include "ui/Messages.h"
#include "ui/Palette.h"
#include "ui/PictureBox.h"
#include "ui/Stage.h"
#include "ui/Twips.h"
#include "ui/WebSession.h"

#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QWebEngineView>

#include <algorithm>
#include <iterator>

namespace {

using hub::Center;

// The tabs, left to right, with the center each opens.
constexpr hub::CenterButton tabs[] = {
    {{"VelImgBoutton1", 240, 1080, 1800, 420}, "tab_info", "Info", Center::Info},
    {{"VelImgBoutton8", 2100, 1080, 1800, 420}, "tab_university", "Question Bank", Center::University},
    {{"VelImgBoutton2", 3960, 1080, 1800, 420}, "tab_test", "Test Center", Center::TestCenter},
    {{"VelImgBoutton3", 5820, 1080, 1800, 420}, "tab_stats", "Statistics", Center::Statistics},
    {{"VelImgBoutton5", 7680, 1080, 1800, 420}, "tab_memory", "Memory Cards", Center::MemoryCards},
    {{"VelImgBoutton6", 9540, 1080, 1800, 420}, "tab_games", "Games", Center::GamesCenter},
    {{"VelImgBoutton7", 11400, 1080, 1800, 420}, "tab_help", "Help", Center::HelpCenter},
};

constexpr twips::Place closePlace{"", 13350, 1530, 383, 383};

// Menu buttons: the array, the element, and the caption on its pictures.
struct MenuButton {
    const char *array;
    int index;
    const char *pictures;
    const char *caption;
};
constexpr MenuButton menuButtons[] = {
    {"Info2", 0, "menu_diagnostic", "Diagnostic Test"},
    {"Info2", 1, "menu_essay", "Essay Practice"},
    {"Info2", 2, "menu_full_tests", "Full Tests"},
    {"Info2", 3, "menu_more_tests", "More Tests"},
    {"Info3", 1, "menu_review", "Review Tests"},
    {"Info3", 2, "menu_statistics", "Statistics Report"},
    {"Info4", 0, "menu_quantitative", "Quantitative"},
    {"Info4", 1, "menu_verbal", "Verbal"},
    {"Info4", 2, "menu_general", "General"},
    {"Info4", 3, "menu_my_cards", "My Cards"},
    {"Info5", 0, "menu_comparisons", "Comparisons"},
    {"Info5", 1, "menu_match_up", "Match-Up"},
    {"Info5", 2, "menu_memory_game", "Memory Game"},
    {"Info7", 0, "menu_question_bank", "Question Bank"},
    {"Info7", 1, "menu_bank_review", "Bank Review"},
};
constexpr int menuLeft = 240;
constexpr int menuTop = 2400;
constexpr int menuStep = 690;
constexpr int menuWidth = 2520;
constexpr int menuHeight = 600;

constexpr twips::Place Headers_ImgPlace{"Headers_Img", 0, 0, 15360, 1020};
constexpr twips::Place Title_ImgPlace{"Title_Img", 240, 1560, 9000, 600};
constexpr twips::Place Main_PicPlace{"Main_Pic", 3000, 2280, 12120, 7920};
// Down to the page's bottom edge, less a margin.
constexpr twips::Place Head_TxtPlace{"Head_Txt", 360, 4920, 11400, 2880};
// The page text's size, and the smallest it may shrink to so as to fit.
constexpr int pageTextPoints = 11;
constexpr int pageTextLeastPoints = 8;
constexpr twips::Place studyguidePlace{"studyguide", 8640, 360, 3120, 2400};
constexpr twips::Place LoaderPlace{"Loader", 8340, 5520, 1440, 855};
constexpr twips::Place Buy_BannerPlace{"Buy_Banner", 240, 8160, 2520, 1560};
constexpr twips::Place Command3Place{"Command3", 240, 9840, 1200, 360};
constexpr twips::Place Command4Place{"Command4", 1560, 9840, 1200, 360};
constexpr twips::Place Label4Place{"Label4", 3000, 10380, 1800, 300};
constexpr twips::Place Label2Place{"Label2", 4920, 10380, 2400, 300};
constexpr twips::Place Label8Place{"Label8", 7440, 10380, 1500, 300};
constexpr twips::Place Label3Place{"Label3", 9060, 10380, 3000, 300};
constexpr twips::Place Image8Place{"Image8", 12720, 10260, 2400, 540};
constexpr twips::Place Label5Place{"Label5", 240, 11040, 14880, 300};

// Page-area controls the centers fill; all hidden until a center shows them.
constexpr const char *pageControls[] = {"NoticeFrame", "Start_AWA_Test", "Frame2_3", "Tmp_Img", "Tmp_Img2",
                                        "Tmp_Img3",    "Frame4_1",       "Tmp_Txt",  "Tmp_Txt2", "Tmp_Txt3",
                                        "MC_Flip",     "Memory_Game_Frm", "Frame2",  "Frame1"};

const char *const trademarkNotice =
    "ORAX is a registered trademark of its owner, which neither endorses this software nor is affiliated with it.";

} // namespace

// Form_Load must follow createControls, because it reads Command3, Command4 and LoaderPicture and
// fills the page through controls that must already exist.
MainInfo::MainInfo(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool)
    , m_request(new ServiceRequest(this))
{
    setObjectName(QStringLiteral("MainInfo"));
    setWindowTitle(QStringLiteral("ORAX"));
    setStyleSheet(QStringLiteral("QDialog#MainInfo { background: white; }"));
    createControls();
    Form_Load();
}

// On the stage, not the window, so the windows opened over the hub do not
// inherit the look of its labels.
void MainInfo::styleStage()
{
    // The rules select by object name, so they hold only while those controls keep the names given
    // below.
    m_stage->setStyleSheet(palette::styleSheet(QStringLiteral(
        "QLabel#Head_Txt { color: @ink; }"
        "QLabel#Label2, QLabel#Label3, QLabel#Label4, QLabel#Label8 { color: @brand; text-decoration: underline; }"
        "QLabel#Label5 { color: @muted; font-size: 7pt; }"
        "QWidget#Loader { background: white; border: 1px solid @rule; }"
        "QWidget#Buy_Banner { background: @bannerFill; border: 1px solid @bannerEdge; }"
        "QWidget#Frame4_1 { background: @paper; }")));
}

void MainInfo::register_(QWidget *control)
{
    m_controls.insert(control->objectName(), control);
}

QWidget *MainInfo::control(hub::HubControl control) const
{
    switch (control) {
    case hub::HubControl::Head_Txt:
        return Head_Txt;
    case hub::HubControl::Buy_Banner:
        return Buy_Banner;
    case hub::HubControl::WebBrowser1:
        return WebBrowser1;
    }
    // Reached only for a value outside the three listed controls.
    return nullptr;
}

QWidget *MainInfo::control(const QString &name) const
{
    // Null for a name never registered.
    return m_controls.value(name, nullptr);
}

void MainInfo::createControls()
{
    // Every control below is a child of the stage, which resizeEvent re-centres, so twip places
    // are measured from the stage's corner, not the window's.
    m_stage = stage::create(this, QStringLiteral("img/main_back.jpg"));
    styleStage();

    Headers_Img = new QLabel(m_stage);
    twips::place(Headers_Img, Headers_ImgPlace);
    Headers_Img->setScaledContents(true);
    Title_Img = new QLabel(m_stage);
    twips::place(Title_Img, Title_ImgPlace);
    register_(Headers_Img);
    register_(Title_Img);

    createPageArea();
    createTabsAndCloseButtons();
    createMenus();
    createLinks();

    MC_Timer = new ProgramTimer(this);
    MC_Timer->setObjectName(QStringLiteral("MC_Timer"));
}

void MainInfo::createTabsAndCloseButtons()
{
    for (const hub::CenterButton &tab : tabs) {
        QWidget *button = createKeyedImageButton(m_stage, tab.place, QString::fromLatin1(tab.pictures), tab.caption);
        register_(button);
        const Center center = tab.center;
        // Each tab's click goes to clickTab with the center from its row of the table.
        connectClick(button, this, [this, center] { clickTab(center); });
    }
    const QStringList names = hub::closeButtonNames();
    for (const QString &name : names) {
        // The Latin-1 bytes are kept in a local because the Place holds only a pointer to them
        // while createKeyedImageButton uses it.
        const QByteArray objectName = name.toLatin1();
        // All close buttons share one place; Show_Close_Button shows at most one of them at a
        // time.
        const twips::Place place{objectName.constData(), closePlace.left, closePlace.top, closePlace.width,
                                 closePlace.height};
        QWidget *button = createKeyedImageButton(m_stage, place, QStringLiteral("close"), "Close");
        button->hide();
        register_(button);
        // Every close button asks before ending the program, whichever center shows it.
        connectClick(button, this, [] { confirmLeaving(); });
    }
}

void MainInfo::createMenus()
{
    for (const MenuButton &entry : menuButtons) {
        const QString array = QString::fromLatin1(entry.array);
        const QByteArray name = hub::elementName(array, entry.index).toLatin1();
        // Info3 has no element 0 in the table, so its elements 1 and 2 take rows 0 and 1; Info3
        // element 2 lands at top 2400 + 1 × 690 = 3090 twips.
        const int row = array == QLatin1String("Info3") ? entry.index - 1 : entry.index;
        const twips::Place place{name.constData(), menuLeft, menuTop + row * menuStep, menuWidth, menuHeight};
        QWidget *button = createKeyedImageButton(m_stage, place, QString::fromLatin1(entry.pictures), entry.caption);
        button->hide();
        register_(button);
        const int index = entry.index;
        connectClick(button, this, [this, array, index] {
            // Info7 is answered by the hub itself; the other arrays go to the handler a center
            // registered, and a click does nothing when none is registered.
            if (array == QLatin1String("Info7")) {
                Info7_Click(index);
                return;
            }
            const std::optional<hub::MenuArray> pluggable = hub::pluggableMenu(array);
            if (const hub::MenuHandler *handler = pluggable ? hub::menuHandler(*pluggable) : nullptr)
                (*handler)(*this, index);
        });
    }
}

void MainInfo::createPageArea()
{
    // The web view and the page area share one place, and the page area is created later so it
    // sits on top; Show_Center_Page hides the page area for browser centers so the view underneath
    // shows.
    WebBrowser1 = web::createView(m_stage, QStringLiteral("WebBrowser1"));
    WebBrowser1->setGeometry(twips::rect(Main_PicPlace));
    register_(WebBrowser1);

    Main_Pic = new PageArea(m_stage);
    twips::place(Main_Pic, Main_PicPlace);
    register_(Main_Pic);

    // Head_Txt is a child of Main_Pic, so its place is measured from the page area and it hides
    // with it.
    Head_Txt = new QLabel(Main_Pic);
    twips::place(Head_Txt, Head_TxtPlace);
    Head_Txt->setWordWrap(true);
    Head_Txt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    register_(Head_Txt);

    studyguide = new ClickLabel(Main_Pic);
    twips::place(studyguide, studyguidePlace);
    const QString studyGuideName = QStringLiteral("Study guide");
    showPicture(studyguide, programFolder::file(QStringLiteral("img/studyguide.gif")), studyGuideName);
    studyguide->setAccessibleName(studyGuideName);
    studyguide->setCursor(Qt::PointingHandCursor);
    studyguide->hide();
    register_(studyguide);
    connect(studyguide, &ClickLabel::Click, this, [] {
        // Also sets the shared buy address, so the buy banner's picture opens the reader page from
        // then on too.
        BuyPageUrl() = QStringLiteral("reader.asp");
        openServicePage(BuyPageUrl());
    });

    for (const char *name : pageControls) {
        auto *frame = new QWidget(Main_Pic);
        frame->setObjectName(QString::fromLatin1(name));
        frame->hide();
        register_(frame);
    }
    // Element 0 of the run-time arrays stays as their template.
    auto *templateLabel = new QLabel(Main_Pic);
    // Not passed to register_, so it cannot be found through control(name).
    templateLabel->setObjectName(QStringLiteral("TempLbl(0)"));
    templateLabel->hide();

    Loader = new QWidget(m_stage);
    twips::place(Loader, LoaderPlace);
    LoaderPicture = new QLabel(Loader);
    // The picture fills the whole Loader and plays the loading movie attached in Form_Load.
    LoaderPicture->setObjectName(QStringLiteral("WebBrowser2"));
    LoaderPicture->setAlignment(Qt::AlignCenter);
    LoaderPicture->setGeometry(0, 0, Loader->width(), Loader->height());
    Loader->hide();
    register_(Loader);
}

void MainInfo::createLinks()
{
    Buy_Banner = new QWidget(m_stage);
    twips::place(Buy_Banner, Buy_BannerPlace);
    auto *bannerText = new QLabel(QStringLiteral("Need more Full ORAX simulations ?"), Buy_Banner);
    bannerText->setWordWrap(true);
    bannerText->setGeometry(8, 6, Buy_Banner->width() - 16, 40);
    auto *Image6 = new ClickLabel(Buy_Banner);
    Image6->setObjectName(QStringLiteral("Image6"));
    Image6->setGeometry(8, 50, Buy_Banner->width() - 16, Buy_Banner->height() - 58);
    const QString buyOnlineName = QStringLiteral("Buy Online Now");
    showPicture(Image6, programFolder::file(QStringLiteral("img/buy_online.gif")), buyOnlineName);
    Image6->setAccessibleName(buyOnlineName);
    Image6->setCursor(Qt::PointingHandCursor);
    connect(Image6, &ClickLabel::Click, this, [] {
        // Opens products.asp until one of the other links sets BuyPageUrl; after that the banner
        // follows whichever set it last.
        openServicePage(BuyPageUrl().isEmpty() ? QStringLiteral("products.asp") : BuyPageUrl());
    });
    Buy_Banner->hide();
    register_(Buy_Banner);
    register_(Image6);

    Command3 = new QPushButton(QStringLiteral("All Questions"), m_stage);
    twips::place(Command3, Command3Place);
    Command4 = new QPushButton(QStringLiteral("Databank"), m_stage);
    twips::place(Command4, Command4Place);
    register_(Command3);
    register_(Command4);
    connect(Command3, &QPushButton::clicked, this, [this] {
        // DatabankFlag is shared test-run state, set before openWindow runs the opener.
        testRunState().DatabankFlag = Databank::Test;
        openWindow(hub::HubWindow::Jump);
    });
    connect(Command4, &QPushButton::clicked, this, [this] {
        testRunState().DatabankFlag = Databank::Bank;
        openWindow(hub::HubWindow::Jump2);
    });

    // Only the host part of the service's base address is shown as the link's text.
    const QString webAddress = QUrl(service::baseUrl()).host();
    ClickLabel *tell = controls::link(m_stage, Label4Place, QStringLiteral("Tell a friend"));
    ClickLabel *feedback = controls::link(m_stage, Label2Place, QStringLiteral("Send us your feedback"));
    ClickLabel *contact = controls::link(m_stage, Label8Place, QStringLiteral("Contact Us"));
    ClickLabel *product = controls::link(m_stage, Label3Place, webAddress);
    auto *Image8 = new ClickLabel(m_stage);
    twips::place(Image8, Image8Place);
    const QString buyNowName = QStringLiteral("Get more ORAX tests");
    showPicture(Image8, programFolder::file(QStringLiteral("img/buy_now.gif")), buyNowName);
    Image8->setAccessibleName(buyNowName);
    Image8->setCursor(Qt::PointingHandCursor);
    // The casts give the braced list one element type so it can be iterated.
    for (QWidget *control : {static_cast<QWidget *>(tell), static_cast<QWidget *>(feedback),
                             static_cast<QWidget *>(contact), static_cast<QWidget *>(product),
                             static_cast<QWidget *>(Image8)})
        register_(control);
    connect(tell, &ClickLabel::Click, this, [this] {
        // Both windows are modal and owned by the lambda: exec blocks until they close, and they
        // are destroyed when the lambda returns.
        Send_Friend window(this);
        window.exec();
    });
    connect(feedback, &ClickLabel::Click, this, [this] {
        Form_FeedBack window(this);
        window.exec();
    });
    connect(contact, &ClickLabel::Click, this, [] { openServicePage(QStringLiteral("contact.asp")); });
    connect(product, &ClickLabel::Click, this, [] { openServicePage(QStringLiteral("products.asp?pid=3")); });
    connect(Image8, &ClickLabel::Click, this, [] {
        BuyPageUrl() = QStringLiteral("products.asp?pid=3");
        openServicePage(BuyPageUrl());
    });

    auto *notice = new QLabel(QString::fromLatin1(trademarkNotice), m_stage);
    twips::place(notice, Label5Place);
    register_(notice);
}

void MainInfo::Form_Load()
{
    // Command3 and Command4 are shown only when the user settings ask for staff aids.
    const bool developerButtons = userSettings::staffAidsWanted();
    Command3->setVisible(developerButtons);
    Command4->setVisible(developerButtons);

    // The movie is only attached here; showLoader starts it and hideLoader stops it.
    m_loading = new QMovie(programFolder::file(QStringLiteral("images/loading.gif")), {}, this);
    LoaderPicture->setMovie(m_loading);

    stage::fillScreen(this);
    // The page is filled before the menus are switched, and the hub-loaded hook runs last with
    // every control in place; with no requested center both calls only clear and hide.
    Show_Center_Page(hub::RequestedCenter());
    Switch_Center(hub::RequestedCenter());
    if (const hub::HubLoaded *loaded = hub::hubLoaded())
        (*loaded)(*this);
}

void MainInfo::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    stage::centre(m_stage, size());
}

void MainInfo::Show_Center_Page(std::optional<Center> center)
{
    studyguide->hide();
    Main_Pic->show();
    for (const char *name : pageControls)
        m_controls.value(QString::fromLatin1(name))->hide();
    Head_Txt->hide();
    MC_Timer->setEnabled(false);
    Main_Pic->clearRunTimeElements();

    // With no center the page stays blank, while the header and title pictures keep what they
    // showed.
    if (!center)
        return;
    const hub::CenterPage page = hub::centerPage(*center);
    showPicture(Headers_Img, programFolder::file(page.header), {});
    showPicture(Title_Img, programFolder::file(page.title), {});
    // Browser centers stop here with the page area hidden; clickTab shows and navigates the web
    // view itself.
    if (page.browserPage) {
        Main_Pic->hide();
        return;
    }
    Main_Pic->showPagePicture(programFolder::file(page.pagePicture));
    showPageText(page.text);
    // Only a page with the study guide shows the dial, which asks the service for the allowance.
    if (page.studyGuide) {
        studyguide->show();
        Show_Questions_Left();
    }
}

// A page text longer than its place is set smaller rather than lose its
// last lines (the Memory Cards page tells how to add a card at its end).
void MainInfo::showPageText(const QString &text)
{
    Head_Txt->setText(text);
    fitTextToLabel(Head_Txt, pageTextPoints, pageTextLeastPoints);
    Head_Txt->show();
}

bool MainInfo::placePageControl(QWidget *control)
{
    // Only names listed in pageControls are accepted; any other control is refused with false and
    // left where it was.
    const QString name = control->objectName();
    const bool pageControl = std::any_of(std::begin(pageControls), std::end(pageControls),
                                         [&name](const char *known) { return name == QLatin1String(known); });
    if (!pageControl)
        return false;
    QWidget *standIn = m_controls.value(name);
    control->setParent(Main_Pic);
    control->hide();
    register_(control);
    if (standIn != control)
        delete standIn;
    return true;
}

void MainInfo::Switch_Center(std::optional<Center> center)
{
    // Frame2_3 and the buy banner are hidden on every switch; a center that wants them must show
    // them again.
    m_controls.value(QStringLiteral("Frame2_3"))->hide();
    Buy_Banner->hide();
    // The menu to hide comes from the center shown until now, so this must run before
    // CurrentCenter is updated, as clickTab does.
    const std::optional<Center> shown = hub::CurrentCenter();
    if (const std::optional<hub::Menu> current = shown ? hub::menuToHide(*shown) : std::nullopt) {
        for (int index : current->elements)
            m_controls.value(hub::elementName(current->array, index))->hide();
    }
    if (!center)
        return;
    if (const std::optional<hub::Menu> next = hub::menuToShow(*center)) {
        for (int index : next->elements)
            m_controls.value(hub::elementName(next->array, index))->show();
    }
    // The number counts from 1, so number 1 picks the first close-button name; the button is put
    // back at the shared place whatever moved it.
    const int number = hub::closeButtonNumber(*center);
    QWidget *close = m_controls.value(hub::closeButtonNames().at(number - 1));
    close->move(twips::toPixels(closePlace.left), twips::toPixels(closePlace.top));
    Show_Close_Button(number);
}

void MainInfo::Show_Close_Button(int number)
{
    const QStringList names = hub::closeButtonNames();
    for (const QString &name : names)
        m_controls.value(name)->hide();
    // A number outside 1 to the count of names leaves every close button hidden.
    if (number >= 1 && number <= names.size())
        m_controls.value(names.at(number - 1))->show();
}

void MainInfo::Show_Questions_Left()
{
    // The window is disabled while the blocking request runs, so no click can start another action
    // meanwhile.
    setEnabled(false);
    const dial::AllowanceReply reply =
        dial::fetchAllowance(service::fetchThrough(*m_request), userIdText(userIdentity()));
    setEnabled(true);
    const std::optional<dial::Allowance> allowance = reply.allowance;
    // On failure only the message is shown; the earlier drawing is not cleared.
    if (!allowance) {
        showMessage(reply.trouble, QMessageBox::Critical);
        return;
    }
    Main_Pic->clearRunTimeElements();
    const dial::Geometry geometry = dial::hubGeometry();
    // Drawn with width 2; with 711 owned and none used, left is 711 and the needle turns about 711
    // / 8.7 ≈ 82 degrees clockwise from its zero-left position.
    Main_Pic->addLine(dial::needle(geometry, allowance->left()), palette::needle, 2);
    auto *label = new QLabel(dial::labelText(allowance->left()), Main_Pic);
    label->setObjectName(QStringLiteral("TempLbl(1)"));
    label->setFont(QFont(QStringLiteral("Verdana")));
    label->adjustSize();
    // Geometry is in twips; only the integer part of the label point is converted to pixels.
    label->move(twips::toPixels(int(geometry.labelAt.x())), twips::toPixels(int(geometry.labelAt.y())));
    label->show();
}

void MainInfo::showLoader()
{
    Loader->show();
    Loader->raise();
    // An unreadable movie file leaves the Loader shown but without animation.
    if (m_loading->isValid())
        m_loading->start();
}

void MainInfo::hideLoader()
{
    Loader->hide();
    m_loading->stop();
}

void MainInfo::navigateBrowser(const QString &address)
{
    web::navigate(WebBrowser1, address);
}

void MainInfo::clickTab(Center center)
{
    hub::RequestedCenter() = center;
    // Browser centers skip disabling and the loader: the page is reset, the menus switched, and
    // the web view loads the center's content page.
    if (hub::centerPage(center).browserPage) {
        Show_Center_Page(center);
        Switch_Center(center);
        hub::CurrentCenter() = center;
        WebBrowser1->show();
        navigateBrowser(contentPageAddress(hub::browserPageItem(center)));
        return;
    }
    // The hub stays disabled through the page fill, the dial request and the center's hook, and is
    // enabled again only after all of them.
    setEnabled(false);
    if (center == Center::University)
        showLoader();
    if (center == Center::TestCenter)
        m_controls.value(QStringLiteral("Frame1"))->hide();
    Show_Center_Page(center);
    Switch_Center(center);
    // CurrentCenter is set only after Switch_Center, which reads the old value to know which menu
    // to hide.
    hub::CurrentCenter() = center;
    if (center == Center::University)
        Show_Questions_Left();
    // The center's registered hook runs last, after the page and the dial are in place.
    if (const hub::CenterOpened *opened = hub::centerOpened(center))
        (*opened)(*this);
    setEnabled(true);
    // The loader is hidden only after the hub is enabled again, so it stays up through the whole
    // University load.
    if (center == Center::University)
        hideLoader();
}

void MainInfo::Info7_Click(int index)
{
    showLoader();
    // The loader shown here is hidden by the opener, or by openWindow when no opener is
    // registered.
    WebBrowser1->hide();
    if (index == 0) {
        testRunState().DatabankFlag = Databank::BankScreen;
        openWindow(hub::HubWindow::QuestionBankOpenScreen);
        // Set after the opener has run, so the banner's buy link points to products.asp?pid=1 from
        // then on.
        BuyPageUrl() = QStringLiteral("products.asp?pid=1");
    } else {
        openWindow(hub::HubWindow::Show_Many_Review);
    }
}

void MainInfo::openWindow(hub::HubWindow window)
{
    const hub::WindowOpener *opener = hub::windowOpener(window);
    if (!opener) {
        // The window is not part of this build: nothing opens, so nothing
        // would hide the busy indicator either.
        hideLoader();
        return;
    }
    {
        // The cover hides the page area and web view for the opener's run and restores their
        // visibility when this block ends, before the dial is redrawn.
        const PageCover cover(*this);
        (*opener)(*this);
    }
    // A bank set uses questions: the dial shows what is left once it closes.
    if (window == hub::HubWindow::QuestionBankOpenScreen && hub::CurrentCenter() == hub::Center::University)
        Show_Questions_Left();
}

MainInfo::PageCover::PageCover(MainInfo &hub)
{
    // Each page's visibility is recorded before it is hidden, so the destructor restores exactly
    // what was shown, including a web view that was already hidden.
    for (QWidget *page : {static_cast<QWidget *>(hub.Main_Pic), static_cast<QWidget *>(hub.WebBrowser1)}) {
        m_shown << qMakePair(page, page->isVisible());
        page->hide();
    }
}

MainInfo::PageCover::~PageCover()
{
    // Restores each page to its recorded state, showing only those that were visible when the
    // cover was made.
    for (const auto &[page, shown] : std::as_const(m_shown))
        page->setVisible(shown);
}
