// The three game windows over the scripted fake service: their controls by
// the names the game tables give them, what they ask for, a game played a
// little through real clicks (signs, cards, Show solution, the explanation
// window), the one message of a silent service after which the window still
// works, and the ways out (End, Escape, the close request).

#include "core/ProgramFolder.h"
#include "core/ServiceAddress.h"
#include "core/TestRunState.h"
#include "core/Texts.h"
#include "core/UserIdentity.h"
#include "games/core/GameRandom.h"
#include "games/ui/Comparions.h"
#include "games/ui/Matchup.h"
#include "games/ui/MemoryGame.h"
#include "review/ui/Show_Exp_Win.h"
#include "shell/ui/WindowOpeners.h"
#include "support/FakeService.h"
#include "support/ScriptedUi.h"
#include "support/StudentInput.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QtTest>

namespace {

const QByteArray matchupSet = "RESULT:p0.gif:p1.gif:p2.gif:p3.gif:p4.gif:p5.gif:p6.gif:p7.gif";

// Twelve names d0.gif to d11.gif after "RESULT:", joined by ':'.
QByteArray deck()
{
    QByteArrayList names;
    for (int picture = 0; picture < 12; ++picture)
        names << "d" + QByteArray::number(picture) + ".gif";
    return "RESULT:" + names.join(':');
}

// Looks up a descendant by objectName and returns null if there is none. The `template` keyword is
// needed because `window` has a dependent type.
template <typename Window>
QWidget *control(Window &window, const QString &name)
{
    return window.template findChild<QWidget *>(name);
}

} // namespace

namespace {

// No line of the label's text falls below the label.
bool wholeTextShown(QWidget *control)
{
    // Returns false for a null control or a non-label. Otherwise it checks that the height needed
    // at the current width fits the label's height.
    const auto *label = qobject_cast<QLabel *>(control);
    return label && label->heightForWidth(label->width()) <= label->height();
}

} // namespace

class GamesWindowsTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void comparionsControlsAndPlay();
    void comparionsExplanation();
    void aSilentServiceIsToldOnce();
    void matchupConnectsCards();
    void memoryGameTurnsCards();
    void waysOut_data();
    void waysOut();

private:
    std::unique_ptr<FakeService> m_service;
    std::unique_ptr<ScriptedUi> m_ui;
};

// Holding seed 11 makes the layout slots the windows draw the same on every run. Supplying the
// Show_Exp_Win opener lets a CmdExp click open that window.
void GamesWindowsTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    programFolder::setPath(ORAX_PROGRAM_DIR);
    games::randomSource().holdSeed(11);
    windows::supply(windows::Window::Show_Exp_Win, Show_Exp_Win::openOver);
}

// Every test gets a new fake service, with the base URL pointed at it, and a new ScriptedUi that
// records message boxes. With this identity, the requests carry free=0.
void GamesWindowsTest::init()
{
    m_service = std::make_unique<FakeService>();
    service::setBaseUrl(m_service->baseUrl());
    m_ui = std::make_unique<ScriptedUi>();
    userIdentity() = {42, QStringLiteral("0")};
    testRunState() = TestRunState{};
}

void GamesWindowsTest::cleanup()
{
    m_ui.reset();
    m_service.reset();
}

void GamesWindowsTest::comparionsControlsAndPlay()
{
    // The reply's fields are separated by ';'. The third field, 2, is what CorrectSign is expected
    // to return, and the last field is the question number.
    m_service->script("get_cg_question.asp", "RESULT:cg01_left.gif;cg01_right.gif;2;cg01_info.gif;;1");
    Comparions window;
    window.show();
    for (const char *name : {"Picture1", "Label1", "Image1", "Image2", "Image3", "pic1(0)", "pic1(1)", "pic1(2)",
                             "pic1(3)", "correct_sol", "VelImgBoutton1", "VelImgBoutton2", "VelImgBoutton3", "CmdExp"})
        QVERIFY2(control(window, name), name);
    QCOMPARE(m_service->requests(), QStringList{"get_cg_question.asp?q=1&free=0"});
    // The label shows the three lines of the instructions as three lines.
    const QString instructions = qobject_cast<QLabel *>(control(window, "Label1"))->text();
    QCOMPARE(instructions.split('\n').size(), 3);
    QVERIFY(!instructions.contains('\r'));
    QVERIFY(wholeTextShown(control(window, "Label1")));
    QVERIFY(!control(window, "CmdExp")->isVisible());
    QVERIFY(window.isEnabled());

    auto *mark = qobject_cast<QLabel *>(control(window, "correct_sol"));
    // Choosing a sign sets the mark picture and shows CmdExp. The mark's image is kept so a later
    // click can be checked for a changed picture.
    click(control(window, "pic1(0)"));
    QCOMPARE(window.run().CorrectSign(), qint16(2));
    QVERIFY(control(window, "CmdExp")->isVisible());
    const QImage cross = mark->pixmap().toImage();
    QVERIFY(!cross.isNull());
    click(control(window, "pic1(1)"));
    QVERIFY(mark->pixmap().toImage() != cross);

    // New Game asks for question 2, empties the mark and hides CmdExp again, all without a
    // message.
    click(control(window, "VelImgBoutton2"));
    QCOMPARE(m_service->requests().last(), QStringLiteral("get_cg_question.asp?q=2&free=0"));
    QVERIFY(mark->pixmap().isNull());
    QVERIFY(!control(window, "CmdExp")->isVisible());
    QVERIFY(m_ui->messages.isEmpty());
}

void GamesWindowsTest::comparionsExplanation()
{
    // The last field, 17, comes back as question=17 in the explanation request.
    m_service->script("get_cg_question.asp", "RESULT:a.gif;b.gif;1;c.gif;;17");
    m_service->script("get_review_help.asp", "RESULT:Because 5 > 3.");
    Comparions window;
    window.show();
    click(control(window, "VelImgBoutton3"));
    QVERIFY(control(window, "CmdExp")->isVisible());

    // The explanation window asks the service before it shows; it is closed
    // once it is the modal window on screen.
    QString opened;
    QString sourceWhileOpen;
    // Clicking CmdExp blocks in the explanation window's modal loop. This timer fires every 10 ms
    // inside that loop and closes the modal once it is visible and is not the game window, so the
    // click can return.
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == &window || !modal->isVisible())
            return;
        opened = modal->objectName();
        sourceWhileOpen = testRunState().ExplanationSource;
        modal->close();
    });
    closer.start(10);
    click(control(window, "CmdExp"));
    closer.stop();
    QCOMPARE(opened, QStringLiteral("Show_Exp_Win"));
    QCOMPARE(sourceWhileOpen, QStringLiteral("comparisons"));
    QCOMPARE(testRunState().ExplanationSource, QString());
    QCOMPARE(m_service->requestsFor("get_review_help.asp"),
             QStringList{"get_review_help.asp?question=17&db=comparisons"});
}

void GamesWindowsTest::aSilentServiceIsToldOnce()
{
    // A lasting failure: one message, and a window that still works and closes.
    m_service->script("get_cg_question.asp", {FakeService::answer("", 500)});
    Comparions window;
    window.show();
    // A single load attempt gives a single critical message, and the window stays enabled.
    QCOMPARE(m_ui->texts(), QStringList{texts::cannotConnect});
    QCOMPARE(m_ui->messages.first().icon, QMessageBox::Critical);
    QVERIFY(window.isEnabled());
    // New Game tries again and reports again: two requests and two messages.
    click(control(window, "VelImgBoutton2"));
    QCOMPARE(m_ui->texts(), QStringList({texts::cannotConnect, texts::cannotConnect}));
    QCOMPARE(m_service->requestsFor("get_cg_question.asp").size(), 2);
    // End still closes the window after the failures.
    click(control(window, "VelImgBoutton1"));
    QVERIFY(!window.isVisible());
}

void GamesWindowsTest::matchupConnectsCards()
{
    m_service->script("get_mu_question.asp", matchupSet);
    Matchup window;
    window.show();
    for (int card = 0; card < 8; ++card)
        QVERIFY(control(window, QStringLiteral("Card1(%1)").arg(card)));
    QCOMPARE(m_service->requests(), QStringList{"get_mu_question.asp?q=1&free=0"});
    QCOMPARE(qobject_cast<QLabel *>(control(window, "Label1"))->text(),
             QStringLiteral("Match a card from the upper row to a card from the bottom row"));
    QVERIFY(wholeTextShown(control(window, "Label1")));

    // Picture 0 and picture 1 are the first pair: their cards connect green.
    const QString layout = MatchupRun::layout(window.run().LayoutSlot());
    // Pictures 0 and 1 are the first pair; cardOfPicture finds where the drawn layout put them.
    const int upper = MatchupRun::cardOfPicture(layout, 0);
    const int lower = MatchupRun::cardOfPicture(layout, 1);
    // A lower card clicked first gives an information message, not an error.
    click(control(window, QStringLiteral("Card1(%1)").arg(lower)));
    QCOMPARE(m_ui->texts(), QStringList{MatchupRun::lowerCardFirstMessage()});
    QCOMPARE(m_ui->messages.first().icon, QMessageBox::Information);
    click(control(window, QStringLiteral("Card1(%1)").arg(upper)));
    click(control(window, QStringLiteral("Card1(%1)").arg(lower)));
    QCOMPARE(window.connections().lines().size(), 1);
    QCOMPARE(window.connections().lines().first().colour, QColor(0, 255, 0));

    // A wrong one flashes and is gone, and the window takes clicks again.
    // Picture 2 is the upper card of the second pair, picture 5 the lower
    // card of the third.
    click(control(window, QStringLiteral("Card1(%1)").arg(MatchupRun::cardOfPicture(layout, 2))));
    click(control(window, QStringLiteral("Card1(%1)").arg(MatchupRun::cardOfPicture(layout, 5))));
    QCOMPARE(window.connections().lines().size(), 1);
    QVERIFY(window.isEnabled());

    click(control(window, "VelImgBoutton3"));
    // The one line already found plus the four lines of the solution make five.
    QCOMPARE(window.connections().lines().size(), 5);
    click(control(window, "VelImgBoutton2"));
    QVERIFY(window.connections().lines().isEmpty());
    QCOMPARE(m_service->requests().last(), QStringLiteral("get_mu_question.asp?q=2&free=0"));
}

void GamesWindowsTest::memoryGameTurnsCards()
{
    m_service->script("get_mg_question.asp", deck());
    MemoryGame window;
    window.show();
    QCOMPARE(m_service->requests(), QStringList{"get_mg_question.asp?free=0"});
    QCOMPARE(qobject_cast<QLabel *>(control(window, "Label1"))->text(),
             QStringLiteral("In this game you should find matching pairs.\n"
                            "Choose two cards; if they match they will remain revealed. \n"
                            "To reveal all the cards, press the \"show solution\" button."));
    QVERIFY(wholeTextShown(control(window, "Label1")));
    // Layout entries count cards from 1, hence the -1. Entries 0 and 1 hold a pair, and entry 2
    // holds a card of another pair.
    const QStringList layout = MemoryGameRun::layout(window.run().layoutSlot()).split(',');
    const int one = layout[0].toInt() - 1;
    const int other = layout[1].toInt() - 1;
    const int stranger = layout[2].toInt() - 1;
    for (int card = 0; card < 12; ++card) {
        QCOMPARE(window.card(card)->objectName(), QStringLiteral("Memory_Card_Pic(%1)").arg(card));
        QCOMPARE(window.card(card)->look(), MemoryCard::Look::Back);
        QVERIFY(control(window, QStringLiteral("pictosee(%1)").arg(card)));
    }
    click(window.card(one));
    click(window.card(stranger));
    QCOMPARE(window.card(stranger)->look(), MemoryCard::Look::Face);
    // Clicking `other` turns the failed try of `one` and `stranger` face down before `other` comes
    // up. Clicking `one` next completes the pair.
    click(window.card(other));
    QCOMPARE(window.card(stranger)->look(), MemoryCard::Look::Back);
    QCOMPARE(window.card(one)->look(), MemoryCard::Look::Back);
    click(window.card(one));
    QVERIFY(window.run().isFound(one) && window.run().isFound(other));

    click(control(window, "VelImgBoutton3"));
    QCOMPARE(window.card(5)->look(), MemoryCard::Look::Solved);
    // A solved card keeps the size of 2350 twips, converted to pixels.
    QCOMPARE(window.card(5)->width(), twips::toPixels(2350));
    click(control(window, "VelImgBoutton2"));
    QCOMPARE(window.card(5)->look(), MemoryCard::Look::Back);
    QVERIFY(!window.run().isFound(one));
}

void GamesWindowsTest::waysOut_data()
{
    QTest::addColumn<QString>("game");
    QTest::addColumn<QString>("how");
    // Six rows: each game closed by End, and each closed by Escape and the close request.
    for (const char *game : {"Comparions", "Matchup", "MemoryGame"}) {
        QTest::addRow("%s, End", game) << game << "End";
        QTest::addRow("%s, Escape and close", game) << game << "away";
    }
}

void GamesWindowsTest::waysOut()
{
    QFETCH(QString, game);
    QFETCH(QString, how);
    // All three services are scripted, so any of the windows finds its first question.
    m_service->script("get_cg_question.asp", "RESULT:a.gif;b.gif;1;c.gif;;1");
    m_service->script("get_mu_question.asp", matchupSet);
    m_service->script("get_mg_question.asp", deck());
    QWidget hub;
    hub.show();
    std::unique_ptr<QDialog> window;
    if (game == QLatin1String("Comparions"))
        window = std::make_unique<Comparions>(&hub);
    else if (game == QLatin1String("Matchup"))
        window = std::make_unique<Matchup>(&hub);
    else
        window = std::make_unique<MemoryGame>(&hub);
    // exec() blocks, so the way out is queued with a zero delay and runs inside the dialog's own
    // event loop.
    QTimer::singleShot(0, this, [&] {
        if (how == QLatin1String("End"))
            click(control(*window, "VelImgBoutton1"));
        else
            tryToGetAway(*window);
    });
    QCOMPARE(window->exec(), int(QDialog::Rejected));
    QVERIFY(!window->isVisible());
    QVERIFY(hub.isEnabled());
    // Leaving is expected to raise no message box and to leave the parent window enabled.
    QVERIFY(m_ui->messages.isEmpty());
}

// The windows are widgets, so this main builds a full QApplication.
QTEST_MAIN(GamesWindowsTest)
#include "tst_games_windows.moc"
