// The hub's rules without windows: center pages, menus, close buttons,
// the allowance dial and the tell-a-friend checks.
#include "shell/core/HubCenters.h"
#include "shell/core/QuestionDial.h"
#include "shell/core/TellAFriend.h"

#include <QtTest>

// Checks the hub's windowless rules: which menu each center shows or hides, close-button
// numbering, center page content, the allowance dial's reading, fetching and needle, and the
// tell-a-friend field checks.
class HubRulesTest final : public QObject
{
    Q_OBJECT
private slots:
    void menus_data();
    void menus();
    void closeButtons();
    void pages_data();
    void pages();
    void allowanceReplies_data();
    void allowanceReplies();
    void allowanceRequest_data();
    void allowanceRequest();
    void needleAndLabel_data();
    void needleAndLabel();
    void addresses_data();
    void addresses();
    void fieldChecks_data();
    void fieldChecks();
};

void HubRulesTest::menus_data()
{
    QTest::addColumn<hub::Center>("center");
    QTest::addColumn<QString>("array");
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<QList<int>>("hidden");
    // An empty array name means the center has no menu; the shown and hidden element lists can
    // differ, as with the test center, which shows elements 0 to 2 but hides 0 to 3.
    QTest::newRow("test center shows three of four") << hub::Center::TestCenter << "Info2" << QList<int>{0, 1, 2}
                                                     << QList<int>{0, 1, 2, 3};
    QTest::newRow("statistics") << hub::Center::Statistics << "Info3" << QList<int>{1, 2} << QList<int>{1, 2};
    QTest::newRow("memory cards") << hub::Center::MemoryCards << "Info4" << QList<int>{0, 1, 2, 3}
                                  << QList<int>{0, 1, 2, 3};
    QTest::newRow("games") << hub::Center::GamesCenter << "Info5" << QList<int>{0, 1, 2} << QList<int>{0, 1, 2};
    QTest::newRow("question bank") << hub::Center::University << "Info7" << QList<int>{0, 1} << QList<int>{0, 1};
    QTest::newRow("info has none") << hub::Center::Info << "" << QList<int>{} << QList<int>{};
    QTest::newRow("help has none") << hub::Center::HelpCenter << "" << QList<int>{} << QList<int>{};
}

void HubRulesTest::menus()
{
    QFETCH(hub::Center, center);
    QFETCH(QString, array);
    QFETCH(QList<int>, shown);
    QFETCH(QList<int>, hidden);
    const std::optional<hub::Menu> show = hub::menuToShow(center);
    const std::optional<hub::Menu> hide = hub::menuToHide(center);
    // Both optionals must agree with the array column, so once show has a value hide has one as
    // well and can be dereferenced below.
    QCOMPARE(show.has_value(), !array.isEmpty());
    QCOMPARE(hide.has_value(), !array.isEmpty());
    if (show) {
        QCOMPARE(show->array, array);
        QCOMPARE(show->elements, shown);
        QCOMPARE(hide->elements, hidden);
    }
}

void HubRulesTest::closeButtons()
{
    using hub::Center;
    // centerKeys must list all seven centers in this fixed order; in these checks Info has close
    // button 1 and HelpCenter has 7, matching their places in the list.
    const QList<Center> centers = hub::centerKeys();
    QCOMPARE(centers, (QList<Center>{Center::Info, Center::University, Center::TestCenter, Center::Statistics,
                                     Center::MemoryCards, Center::GamesCenter, Center::HelpCenter}));
    QCOMPARE(hub::closeButtonNumber(Center::Info), 1);
    QCOMPARE(hub::closeButtonNumber(Center::HelpCenter), 7);
    // Close-button numbers start at 1 while closeButtonNames is indexed from 0, hence the
    // subtraction.
    QCOMPARE(hub::closeButtonNames().at(hub::closeButtonNumber(Center::TestCenter) - 1),
             QStringLiteral("Close_Test_Center"));
    QCOMPARE(hub::closeButtonNames().at(hub::closeButtonNumber(Center::Statistics) - 1), QStringLiteral("Close_Stats"));
}

void HubRulesTest::pages_data()
{
    QTest::addColumn<hub::Center>("center");
    QTest::addColumn<bool>("browser");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("textStart");
    // Info and Help are browser pages with no picture and no text; every other center has a
    // picture and text whose opening is checked, and only University enables the study guide.
    QTest::newRow("info") << hub::Center::Info << true << "" << "img/info1.gif" << "img/info2.gif" << "";
    QTest::newRow("help") << hub::Center::HelpCenter << true << "" << "img/help1.gif" << "img/help2.gif" << "";
    QTest::newRow("test center") << hub::Center::TestCenter << false << "img/test.gif" << "img/test1.gif"
                                 << "img/test2.gif" << "Welcome to the Brightvale test center.\nChoose from";
    QTest::newRow("statistics") << hub::Center::Statistics << false << "img/review.gif" << "img/review1.gif"
                                << "img/review2.gif" << "Choose one of the buttons on the left to both review";
    QTest::newRow("memory") << hub::Center::MemoryCards << false << "img/memory.gif" << "img/memory1.gif"
                            << "img/memory2.gif" << "This center contains memory cards";
    QTest::newRow("games") << hub::Center::GamesCenter << false << "img/games.gif" << "img/games1.gif"
                           << "img/games2.gif" << "Choose one of the three fun educational games";
    QTest::newRow("question bank") << hub::Center::University << false << "img/gauges2.jpg"
                                   << "img/university1.gif" << "img/university2.gif"
                                   << "Press the button to the left to practice";
}

void HubRulesTest::pages()
{
    QFETCH(hub::Center, center);
    QFETCH(bool, browser);
    QFETCH(QString, picture);
    QFETCH(QString, header);
    QFETCH(QString, title);
    QFETCH(QString, textStart);
    const hub::CenterPage page = hub::centerPage(center);
    QCOMPARE(page.browserPage, browser);
    QCOMPARE(page.pagePicture, picture);
    QCOMPARE(page.header, header);
    QCOMPARE(page.title, title);
    // Only the start of the text is compared, so the rest of the wording can change without
    // breaking the test; an empty textStart demands empty text.
    if (textStart.isEmpty())
        QVERIFY(page.text.isEmpty());
    else
        QVERIFY2(page.text.startsWith(textStart), qPrintable(page.text));
    QCOMPARE(page.studyGuide, center == hub::Center::University);
}

void HubRulesTest::allowanceReplies_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("left");
    // Replies read LEFT:owned~~~used and left is owned minus used without clamping: 711 - 11 = 700
    // and 700 - 720 = -20; EMPTY, a lone count, non-numbers and an empty reply give no allowance.
    QTest::newRow("owned and used") << "LEFT:711~~~11" << true << 700;
    QTest::newRow("more used than owned") << "LEFT:700~~~720" << true << -20;
    QTest::newRow("empty word") << "EMPTY" << false << 0;
    QTest::newRow("one count") << "LEFT:711" << false << 0;
    QTest::newRow("not numbers") << "LEFT:a~~~b" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
}

void HubRulesTest::allowanceReplies()
{
    QFETCH(QString, reply);
    QFETCH(bool, read);
    QFETCH(int, left);
    const std::optional<dial::Allowance> allowance = dial::readAllowance(reply);
    QCOMPARE(allowance.has_value(), read);
    if (read)
        QCOMPARE(allowance->left(), left);
}

void HubRulesTest::allowanceRequest_data()
{
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<int>("asked");
    // Replies are consumed in order, asked is how many requests must be made, and trouble is the
    // message expected, or empty when none.
    QTest::addColumn<int>("left"); // -1: no allowance
    QTest::addColumn<QString>("trouble");
    const QString cannotConnect = QStringLiteral("Cannot Connect to the server !");
    const QString unrecognised =
        QStringLiteral("The server answered in a way this program does not understand. Please try again later.");
    QTest::newRow("read at once") << QStringList{"LEFT:711~~~11"} << 1 << 700 << "";
    // "EMPTY" and an empty reply each stop at the first request with their own message, so the
    // later readable reply is never fetched.
    QTest::newRow("no record is told at once") << QStringList{"EMPTY", "LEFT:711~~~11"} << 1 << -1 << "No Data";
    QTest::newRow("no reply is told at once") << QStringList{"", "LEFT:711~~~11"} << 1 << -1 << cannotConnect;
    // Unreadable replies are retried: after two of them LEFT:10~~~4 gives 10 - 4 = 6 on the third
    // request; a third unreadable reply ("EMPTY;" counts as one, unlike "EMPTY") ends the loop
    // with the unrecognised text, and an empty reply still stops at once.
    QTest::newRow("unreadable twice, then read")
        << QStringList{"LEFT:seven~~~1", "RESULT:5", "LEFT:10~~~4"} << 3 << 6 << "";
    QTest::newRow("unreadable up to the bound is told")
        << QStringList{"LEFT:seven~~~1", "LEFT:711", "EMPTY;", "LEFT:10~~~4"} << 3 << -1 << unrecognised;
    QTest::newRow("no reply after an unreadable one")
        << QStringList{"LEFT:seven~~~1", "", "LEFT:10~~~4"} << 2 << -1 << cannotConnect;
}

void HubRulesTest::allowanceRequest()
{
    QFETCH(QStringList, replies);
    QFETCH(int, asked);
    QFETCH(int, left);
    QFETCH(QString, trouble);
    QStringList requests;
    const dial::AllowanceReply reply = dial::fetchAllowance(
        [&](const QString &address) {
            requests << address;
            return replies.isEmpty() ? QString() : replies.takeFirst();
        },
        QStringLiteral("42"));
    // Every request must be the same relative address carrying the num given to fetchAllowance;
    // QStringList(asked, s) builds that many copies.
    QCOMPARE(requests, QStringList(asked, QStringLiteral("get_question_status.asp?num=42")));
    QCOMPARE(reply.allowance.has_value(), left >= 0);
    if (reply.allowance)
        QCOMPARE(reply.allowance->left(), left);
    QCOMPARE(reply.trouble, trouble);
}

void HubRulesTest::needleAndLabel_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<double>("endX");
    QTest::addColumn<double>("endY");
    QTest::addColumn<QString>("label");
    // 212 degrees: up and to the left of the centre (y grows downwards).
    QTest::newRow("none left") << 0 << 5586 + 1400 * std::cos(212 * 3.141592 / 180)
                               << 3700 + 1400 * std::sin(212 * 3.141592 / 180) << "0 questions left out of 711";
    // owned 700, used 720: the label reads 0 but the needle turns back by 20 / 8.7 degrees.
    QTest::newRow("owned 700 used 720") << -20 << 4369.93 << 3006.33 << "0 questions left out of 711";
    // The needle runs 1400 units from (5586, 3700) at 212 + left / 8.7 degrees: 711 left gives
    // about 293.7 degrees, so the end is at (5586 + 563.27, 3700 - 1281.69) = (6149.27, 2418.31);
    // in these rows the label always reads "out of 711" and never shows a negative count.
    QTest::newRow("all 711 left") << 711 << 6149.27 << 2418.31 << "711 questions left out of 711";
}

void HubRulesTest::needleAndLabel()
{
    QFETCH(int, left);
    QFETCH(double, endX);
    QFETCH(double, endY);
    QFETCH(QString, label);
    const QLineF needle = dial::needle(dial::hubGeometry(), left);
    QCOMPARE(needle.p1(), QPointF(5586, 3700));
    // Ends are compared within 0.1 rather than exactly because the expected values are rounded to
    // two decimals or computed with a shortened pi.
    QVERIFY2(std::abs(needle.p2().x() - endX) < 0.1, qPrintable(QString::number(needle.p2().x())));
    QVERIFY2(std::abs(needle.p2().y() - endY) < 0.1, qPrintable(QString::number(needle.p2().y())));
    QCOMPARE(dial::labelText(left), label);
}

void HubRulesTest::addresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("acceptable");
    // The rows accept any address holding both an @ and a dot in any order and no space: ".@"
    // passes, while "ann@box" and "ann.box.org" do not.
    QTest::newRow("ordinary") << "ann@box.org" << true;
    QTest::newRow("no dot") << "ann@box" << false;
    QTest::newRow("no at") << "ann.box.org" << false;
    QTest::newRow("space") << "ann @box.org" << false;
    QTest::newRow("only dot and at") << ".@" << true;
    QTest::newRow("any order") << "a.b@c" << true;
}

void HubRulesTest::addresses()
{
    QFETCH(QString, address);
    QFETCH(bool, acceptable);
    QCOMPARE(tellAFriend::looksLikeAddress(address), acceptable);
}

void HubRulesTest::fieldChecks_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");
    // checkFields returns the message to show, or an empty string when all is well; the name's
    // content is never checked, empty fields are reported before an invalid address (an empty
    // sender gives "Please fill all fields..."), and either address failing looksLikeAddress gives
    // "Email Not Valid".
    QTest::newRow("all fine") << "me@x.org" << "Ann Lee" << "ann@y.org" << "";
    QTest::newRow("name not tested") << "me@x.org" << "a b@" << "ann@y.org" << "";
    QTest::newRow("empty name") << "me@x.org" << "" << "ann@y.org" << "Please fill all fields...";
    QTest::newRow("empty sender") << "" << "Ann" << "ann@y.org" << "Please fill all fields...";
    QTest::newRow("bad sender") << "me@x" << "Ann" << "ann@y.org" << "Email Not Valid";
    QTest::newRow("bad friend") << "me@x.org" << "Ann" << "ann y.org" << "Email Not Valid";
}

void HubRulesTest::fieldChecks()
{
    QFETCH(QString, from);
    QFETCH(QString, name);
    QFETCH(QString, to);
    QFETCH(QString, message);
    QCOMPARE(tellAFriend::checkFields(from, name, to), message);
}

// Nothing here opens a window, so the GUI-less entry point is enough.
QTEST_GUILESS_MAIN(HubRulesTest)
#include "tst_hub_rules.moc"
