/*
 * Holds the hub's fixed rules for each center: the page it paints, the menu buttons it hides and
 * shows, its close-button number and its browser page. It also holds two process-wide slots for
 * the requested and the current center. Several tables depend on position. menuToHide indexes
 * menuArrays, and closeButtonNumber indexes centerKeys, whose order must match closeButtonNames.
 */
#include "shell/core/HubCenters.h"

namespace hub {

namespace {

const QString memoryCardText = QStringLiteral(
    "This center contains memory cards of rules, formulas and methods you need to memorize for your ORAX test.\n"
    "Choose a button on the left to view Quantitative, Verbal or General memory cards.\n"
    "Choose the ''My Cards'' button to view your selected memory cards.\n"
    "\n\n\n"
    "My Cards\n"
    "-----------------\n"
    "\n"
    "In the ''My Cards'' section on the left menu you will find all your favorite cards.\n"
    "To add a card to ''My Cards'' just press the ''Add to My Cards'' button at the bottom of the screen.");

// Example: the name "test" gives pagePicture "img/test.gif", header "img/test1.gif" and title
// "img/test2.gif", with browserPage and studyGuide false.
CenterPage picturePage(const QString &name, const QString &text)
{
    const QString base = QStringLiteral("img/") + name;
    return {false, base + QStringLiteral(".gif"), base + QStringLiteral("1.gif"), base + QStringLiteral("2.gif"),
            text, false};
}

// Both ends are included, so range(0, 3) is 0, 1, 2, 3. A first value above last gives an empty
// list.
QList<int> range(int first, int last)
{
    QList<int> elements;
    for (int i = first; i <= last; ++i)
        elements << i;
    return elements;
}

} // namespace

QList<Center> centerKeys()
{
    return {Center::Info,        Center::University,  Center::TestCenter, Center::Statistics,
            Center::MemoryCards, Center::GamesCenter, Center::HelpCenter};
}

// These are function-local statics, one per program, so every caller reads and writes the same
// slot.
std::optional<Center> &RequestedCenter()
{
    static std::optional<Center> center;
    return center;
}

std::optional<Center> &CurrentCenter()
{
    static std::optional<Center> center;
    return center;
}

CenterPage centerPage(Center center)
{
    switch (center) {
    case Center::Info:
        // Browser centers set no page picture and no text, only their header and title pictures.
        return CenterPage{true, {}, QStringLiteral("img/info1.gif"), QStringLiteral("img/info2.gif"), {}, false};
    case Center::HelpCenter:
        return CenterPage{true, {}, QStringLiteral("img/help1.gif"), QStringLiteral("img/help2.gif"), {}, false};
    case Center::TestCenter:
        return picturePage(QStringLiteral("test"),
                           QStringLiteral("Welcome to the Brightvale test center.\nChoose from the buttons on the "
                                          "left to choose the type of test you want to take."));
    case Center::Statistics:
        return picturePage(QStringLiteral("review"),
                           QStringLiteral("Choose one of the buttons on the left to both review answers and "
                                          "explanations, or watch a full statistic report of a previously taken test."));
    case Center::MemoryCards:
        return picturePage(QStringLiteral("memory"), memoryCardText);
    case Center::GamesCenter:
        return picturePage(QStringLiteral("games"),
                           QStringLiteral("Choose one of the three fun educational games from the left menu to "
                                          "prepare for the ORAX while playing games."));
    case Center::University:
        // This page is not built by picturePage. Its page picture does not follow the header and
        // title naming, and it is the only page that sets studyGuide.
        return CenterPage{false, QStringLiteral("img/gauges2.jpg"), QStringLiteral("img/university1.gif"),
                          QStringLiteral("img/university2.gif"),
                          QStringLiteral("Press the button to the left to practice hundreds of subject-specific "
                                         "questions."),
                          true};
    }
    // Reached only for a value outside the enum, giving an empty, non-browser page.
    return {};
}

QList<Menu> menuArrays()
{
    // Info3 lists only elements 1 and 2, so its element 0 is left out of every list built here.
    return {{QStringLiteral("Info2"), range(0, 3)},
            {QStringLiteral("Info3"), range(1, 2)},
            {QStringLiteral("Info4"), range(0, 3)},
            {QStringLiteral("Info5"), range(0, 2)},
            {QStringLiteral("Info7"), range(0, 1)}};
}

std::optional<Menu> menuToHide(Center center)
{
    const QList<Menu> arrays = menuArrays();
    // The menu is picked by position in menuArrays, so reordering that list changes which center
    // owns which menu.
    switch (center) {
    case Center::TestCenter:
        return arrays[0];
    case Center::Statistics:
        return arrays[1];
    case Center::MemoryCards:
        return arrays[2];
    case Center::GamesCenter:
        return arrays[3];
    case Center::University:
        return arrays[4];
    case Center::Info:
    case Center::HelpCenter:
        break;
    }
    return std::nullopt;
}

std::optional<Menu> menuToShow(Center center)
{
    // Example: TestCenter hides Info2 elements 0 to 3 but shows only 0 to 2.
    std::optional<Menu> menu = menuToHide(center);
    // The test center's last button is never shown.
    if (menu && center == Center::TestCenter)
        menu->elements.removeLast();
    return menu;
}

QStringList closeButtonNames()
{
    return {QStringLiteral("Close_Info"),   QStringLiteral("Close_University"), QStringLiteral("Close_Test_Center"),
            QStringLiteral("Close_Stats"),  QStringLiteral("Close_Memory"),     QStringLiteral("Close_Games"),
            QStringLiteral("Close_Help")};
}

int closeButtonNumber(Center center)
{
    // Info gives 1 and HelpCenter gives 7. A center missing from centerKeys would give 0, because
    // indexOf returns -1.
    return int(centerKeys().indexOf(center)) + 1;
}

QString browserPageItem(Center center)
{
    if (center == Center::Info)
        return QStringLiteral("info1");
    if (center == Center::HelpCenter)
        return QStringLiteral("help1");
    return {};
}

QString elementName(const QString &array, int index)
{
    return QStringLiteral("%1(%2)").arg(array).arg(index);
}

} // namespace hub
