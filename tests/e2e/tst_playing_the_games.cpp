// The three games played to their end against the real service and the
// built demo pack, through their windows as a student plays them: every
// comparison answered with the sign the pack keys (the tick each time) and
// its explanation served, then the first one again after the last; every
// match-up set connected in full, then the first set again; and a memory
// deal cleared pair by pair, each pair showing two halves of one pair of
// the pack's decks. Every picture the games name is served as a GIF.

#include "core/ProgramFolder.h"
#include "core/ServiceAddress.h"
#include "core/ServiceRequest.h"
#include "core/TestRunState.h"
#include "core/UserIdentity.h"
#include "games/core/GameRandom.h"
#include "games/ui/Comparions.h"
#include "games/ui/Matchup.h"
#include "games/ui/MemoryGame.h"
#include "support/ScriptedUi.h"
#include "support/DemoStudent.h"
#include "support/ServiceProcess.h"
#include "support/StudentInput.h"

#include <QLabel>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QWidget *control(QWidget &window, const QString &name)
{
    return window.findChild<QWidget *>(name);
}

} // namespace

class PlayingTheGamesTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void comparisonsToTheLastAndRoundAgain();
    void everyMatchupSetConnected();
    void aMemoryDealCleared();

private:
    // Rows of the service's own database.
    QList<QVariantList> rows(const QString &sql);
    void checkPictureServed(const QString &file);

    QTemporaryDir m_settings;
    ServiceProcess m_service;
    std::unique_ptr<ScriptedUi> m_ui;
    QSet<QString> m_servedPictures;
};

void PlayingTheGamesTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    QCoreApplication::setOrganizationName("Brightvale");
    QCoreApplication::setApplicationName("ORAX");
    programFolder::setPath(ORAX_PROGRAM_DIR);
    games::randomSource().holdSeed(2026);
    const QString trouble = startSignedInAsDemo(m_service);
    QVERIFY2(trouble.isEmpty(), qPrintable(trouble));
}

void PlayingTheGamesTest::init()
{
    m_ui = std::make_unique<ScriptedUi>();
    testRunState() = TestRunState{};
}

void PlayingTheGamesTest::cleanup()
{
    // No game met a message on the way.
    QVERIFY2(m_ui->messages.isEmpty(), qPrintable(m_ui->texts().join('\n')));
    m_ui.reset();
}

QList<QVariantList> PlayingTheGamesTest::rows(const QString &sql)
{
    QList<QVariantList> read;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "games");
        db.setDatabaseName(m_service.databasePath());
        if (!db.open())
            return read;
        QSqlQuery query(db);
        query.exec(sql);
        while (query.next()) {
            QVariantList row;
            for (int column = 0; column < query.record().count(); ++column)
                row << query.value(column);
            read << row;
        }
    }
    QSqlDatabase::removeDatabase("games");
    return read;
}

void PlayingTheGamesTest::checkPictureServed(const QString &file)
{
    if (m_servedPictures.contains(file))
        return;
    ServiceRequest request;
    const QByteArray bytes = request.OpenURL(service::requestAddress("tests/gifs/" + file), ServiceRequest::Form::Bytes);
    QVERIFY2(bytes.startsWith("GIF89a"), qPrintable(file));
    m_servedPictures.insert(file);
}

void PlayingTheGamesTest::comparisonsToTheLastAndRoundAgain()
{
    QHash<QString, int> signs;
    QStringList order;
    for (const QVariantList &row : rows("SELECT number, sign, left_picture, right_picture, info_picture"
                                        " FROM game_comparisons ORDER BY number")) {
        signs.insert(row[0].toString(), row[1].toInt());
        order << row[0].toString();
        for (int column = 2; column <= 4; ++column)
            checkPictureServed(row[column].toString());
    }
    QVERIFY(order.size() >= 20);

    QWidget hub;
    hub.show();
    Comparions window(&hub);
    window.show();
    const auto *mark = qobject_cast<QLabel *>(control(window, "correct_sol"));
    const QImage tick(programFolder::file("img/mark_right.gif"));
    QStringList seen;
    for (int question = 0; question < order.size(); ++question) {
        const QString reference = testRunState().LastQuestionId;
        seen << reference;
        const int sign = signs.value(reference);
        QVERIFY2(sign >= 1 && sign <= 4, qPrintable(reference));
        QCOMPARE(window.run().CorrectSign(), qint16(sign));
        click(control(window, QStringLiteral("pic1(%1)").arg(sign - 1)));
        QCOMPARE(mark->pixmap().toImage().convertToFormat(tick.format()), tick);

        ServiceRequest request;
        const QString explanation = request.OpenURL(
            service::requestAddress("get_review_help.asp", {{"question", reference}, {"db", "comparisons"}}));
        QVERIFY2(explanation.startsWith("RESULT:") && explanation.size() > 40, qPrintable(explanation));
        click(control(window, "VelImgBoutton2"));
    }
    QCOMPARE(seen, order);
    // Past the last the service said EMPTY and the game started again.
    QCOMPARE(testRunState().LastQuestionId, order.first());
    click(control(window, "VelImgBoutton1"));
    QVERIFY(!window.isVisible());
}

void PlayingTheGamesTest::everyMatchupSetConnected()
{
    const QList<QVariantList> sets = rows("SELECT number, pictures FROM game_matchups ORDER BY number");
    QVERIFY(sets.size() >= 12);
    for (const QVariantList &set : sets) {
        for (const QString &file : set[1].toString().split(':'))
            checkPictureServed(file);
    }

    QWidget hub;
    hub.show();
    Matchup window(&hub);
    window.show();
    const auto cardImage = [&window](int card) {
        return qobject_cast<QLabel *>(control(window, QStringLiteral("Card1(%1)").arg(card)))->pixmap().toImage();
    };
    QImage firstSetCard;
    for (int set = 0; set < sets.size(); ++set) {
        const QString layout = MatchupRun::layout(window.run().LayoutSlot());
        if (set == 0)
            firstSetCard = cardImage(MatchupRun::cardOfPicture(layout, 0));
        for (int pair = 0; pair < 4; ++pair) {
            click(control(window, QStringLiteral("Card1(%1)").arg(MatchupRun::cardOfPicture(layout, 2 * pair))));
            click(control(window, QStringLiteral("Card1(%1)").arg(MatchupRun::cardOfPicture(layout, 2 * pair + 1))));
        }
        QCOMPARE(window.connections().lines().size(), 4);
        for (int card = 0; card < 8; ++card)
            QVERIFY(window.run().isMatched(card));
        click(control(window, "VelImgBoutton2"));
    }
    // After the last set the service said EMPTY, set 0 was asked for and
    // the first set came again; the next New Game asks for set 2, not the
    // first set a second time.
    QCOMPARE(window.run().GameQuestionNumber(), qint16(2));
    QCOMPARE(cardImage(MatchupRun::cardOfPicture(MatchupRun::layout(window.run().LayoutSlot()), 0)), firstSetCard);
}

void PlayingTheGamesTest::aMemoryDealCleared()
{
    QSet<QPair<QString, QString>> pairs;
    for (const QVariantList &deck : rows("SELECT pictures FROM game_decks")) {
        const QStringList files = deck[0].toString().split(':');
        QCOMPARE(files.size(), 12);
        for (int half = 0; half < 12; half += 2) {
            pairs.insert({files[half], files[half + 1]});
            checkPictureServed(files[half]);
            checkPictureServed(files[half + 1]);
        }
    }
    QVERIFY(pairs.size() >= 36);

    QWidget hub;
    hub.show();
    MemoryGame window(&hub);
    window.show();
    // Turn up each card with every later one until its partner shows, as a
    // student with a perfect memory would.
    for (int card = 0; card < 12; ++card) {
        for (int other = card + 1; other < 12 && !window.run().isFound(card); ++other) {
            if (window.run().isFound(other))
                continue;
            click(window.card(card));
            click(window.card(other));
        }
        QVERIFY2(window.run().isFound(card), qPrintable(QString::number(card)));
    }
    const QStringList layout = MemoryGameRun::layout(window.run().layoutSlot()).split(',');
    for (int pair = 0; pair < 6; ++pair) {
        const QString one = window.run().pictureOfCard(layout[2 * pair].toInt() - 1);
        const QString other = window.run().pictureOfCard(layout[2 * pair + 1].toInt() - 1);
        QVERIFY2(pairs.contains({one, other}) || pairs.contains({other, one}), qPrintable(one + " " + other));
        QCOMPARE(window.card(layout[2 * pair].toInt() - 1)->look(), MemoryCard::Look::Face);
    }
    click(control(window, "VelImgBoutton1"));
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(PlayingTheGamesTest)
#include "tst_playing_the_games.moc"
