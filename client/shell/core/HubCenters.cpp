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

CenterPage picturePage(const QString &name, const QString &text)
{
    const QString base = QStringLiteral("img/") + name;
    return {false, base + QStringLiteral(".gif"), base + QStringLiteral("1.gif"), base + QStringLiteral("2.gif"),
            text, false};
}

QList<int> range(int first, int last)
{
    QList<int> elements;
    for (int i = first; i <= last; ++i)
        elements << i;
    return elements;
}

} // namespace

QStringList centerKeys()
{
    return {Info, University, TestCenter, Statistics, MemoryCards, GamesCenter, HelpCenter};
}

QString &RequestedCenter()
{
    static QString key;
    return key;
}

QString &CurrentCenter()
{
    static QString key;
    return key;
}

std::optional<CenterPage> centerPage(const QString &key)
{
    if (key == Info)
        return CenterPage{true, {}, QStringLiteral("img/info1.gif"), QStringLiteral("img/info2.gif"), {}, false};
    if (key == HelpCenter)
        return CenterPage{true, {}, QStringLiteral("img/help1.gif"), QStringLiteral("img/help2.gif"), {}, false};
    if (key == TestCenter)
        return picturePage(QStringLiteral("test"),
                           QStringLiteral("Welcome to the Brightvale test center.\nChoose from the buttons on the "
                                          "left to choose the type of test you want to take."));
    if (key == Statistics)
        return picturePage(QStringLiteral("review"),
                           QStringLiteral("Choose one of the buttons on the left to both review answers and "
                                          "explanations, or watch a full statistic report of a previously taken test."));
    if (key == MemoryCards)
        return picturePage(QStringLiteral("memory"), memoryCardText);
    if (key == GamesCenter)
        return picturePage(QStringLiteral("games"),
                           QStringLiteral("Choose one of the three fun educational games from the left menu to "
                                          "prepare for the ORAX while playing games."));
    if (key == University)
        return CenterPage{false, QStringLiteral("img/gauges2.jpg"), QStringLiteral("img/university1.gif"),
                          QStringLiteral("img/university2.gif"),
                          QStringLiteral("Press the button to the left to practice hundreds of subject-specific "
                                         "questions."),
                          true};
    return std::nullopt;
}

QList<Menu> menuArrays()
{
    return {{QStringLiteral("Info2"), range(0, 3)},
            {QStringLiteral("Info3"), range(1, 2)},
            {QStringLiteral("Info4"), range(0, 3)},
            {QStringLiteral("Info5"), range(0, 2)},
            {QStringLiteral("Info7"), range(0, 1)}};
}

std::optional<Menu> menuToHide(const QString &key)
{
    const QList<Menu> arrays = menuArrays();
    if (key == TestCenter)
        return arrays[0];
    if (key == Statistics)
        return arrays[1];
    if (key == MemoryCards)
        return arrays[2];
    if (key == GamesCenter)
        return arrays[3];
    if (key == University)
        return arrays[4];
    return std::nullopt;
}

std::optional<Menu> menuToShow(const QString &key)
{
    std::optional<Menu> menu = menuToHide(key);
    // The test center's last button is never shown.
    if (menu && key == TestCenter)
        menu->elements.removeLast();
    return menu;
}

QStringList closeButtonNames()
{
    return {QStringLiteral("Close_Info"),   QStringLiteral("Close_University"), QStringLiteral("Close_Test_Center"),
            QStringLiteral("Close_Stats"),  QStringLiteral("Close_Memory"),     QStringLiteral("Close_Games"),
            QStringLiteral("Close_Help")};
}

int closeButtonNumber(const QString &key)
{
    return int(centerKeys().indexOf(key)) + 1;
}

QString browserPageItem(const QString &key)
{
    if (key == Info)
        return QStringLiteral("info1");
    if (key == HelpCenter)
        return QStringLiteral("help1");
    return {};
}

QString elementName(const QString &array, int index)
{
    return QStringLiteral("%1(%2)").arg(array).arg(index);
}

} // namespace hub
