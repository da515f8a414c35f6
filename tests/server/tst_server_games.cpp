// The three game scripts over a small pack of games: comparisons and
// match-up sets in number order with "EMPTY" past the last and place 0 back
// at the first, decks dealt whole with their pairs kept together, the
// comparisons' explanations, refusals, and the packs the loader refuses.

#include "support/ServiceFixture.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// Comparisons 3 and 7 (numbers need not follow each other), match-up sets
// 2 and 5, one deck.
const QByteArray gamesJson = R"({
 "comparisons": [
  {"number": 7, "left": {"file": "b_left.gif", "text": "2"}, "right": {"file": "b_right.gif", "text": "3"},
   "info": {"file": "none.gif", "text": "-"}, "sign": "<", "explanation": "2 is less.\nSo: <"},
  {"number": 3, "left": {"file": "a_left.gif"}, "right": {"file": "a_right.gif"},
   "info": {"file": "none.gif"}, "sign": "?", "explanation": "It depends."}
 ],
 "matchups": [
  {"number": 5, "pairs": [[{"file": "m1.gif"}, {"file": "m2.gif"}], [{"file": "m3.gif"}, {"file": "m4.gif"}],
                          [{"file": "m5.gif"}, {"file": "m6.gif"}], [{"file": "m7.gif"}, {"file": "m8.gif"}]]},
  {"number": 2, "pairs": [[{"file": "m8.gif"}, {"file": "m7.gif"}], [{"file": "m6.gif"}, {"file": "m5.gif"}],
                          [{"file": "m4.gif"}, {"file": "m3.gif"}], [{"file": "m2.gif"}, {"file": "m1.gif"}]]}
 ],
 "decks": [
  {"number": 1, "pairs": [[{"file": "d1.gif"}, {"file": "d2.gif"}], [{"file": "d3.gif"}, {"file": "d4.gif"}],
                          [{"file": "d5.gif"}, {"file": "d6.gif"}], [{"file": "d7.gif"}, {"file": "d8.gif"}],
                          [{"file": "d9.gif"}, {"file": "d10.gif"}], [{"file": "d11.gif"}, {"file": "d12.gif"}]]}
 ]
})";

// Starts from the standard pack and adds a small picture for every file name the games refer to.
// Each picture's bytes differ by its name. The games text is placed at games/games.json; the
// loader refuses a pack that names a picture it lacks.
FixturePack gamesPack(const QByteArray &games)
{
    FixturePack pack = FixturePack::standard();
    QStringList names = {"a_left.gif", "a_right.gif", "b_left.gif", "b_right.gif", "none.gif"};
    // Twelve m pictures are made although the sets use only m1 to m8. The d pictures cover the
    // deck's d1 to d12.
    for (int index = 1; index <= 12; ++index)
        names << QStringLiteral("m%1.gif").arg(index) << QStringLiteral("d%1.gif").arg(index);
    for (const QString &name : std::as_const(names))
        pack.pictures.insert(name, QByteArray("GIF89a") + name.toLatin1());
    pack.files.insert(QStringLiteral("games/games.json"), games);
    return pack;
}

} // namespace

// init and cleanup run around every slot and every data row, so each one gets a new directory,
// database and service, with ann signed in.
class ServerGamesTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void comparisonsInNumberOrder_data();
    void comparisonsInNumberOrder();
    void matchupsInNumberOrder_data();
    void matchupsInNumberOrder();
    void decksKeepTheirPairs();
    void comparisonExplanations_data();
    void comparisonExplanations();
    void refusals_data();
    void refusals();
    void badGamesStopTheLoad_data();
    void badGamesStopTheLoad();
    void aPackWithoutGamesAnswersEmpty();

private:
    // With signedIn false, no cookie is sent, which is what the signed-out refusal rows need.
    Reply ask(const QByteArray &target, bool signedIn = true);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ServiceUnderTest> m_service;
    SignedIn m_student;
};

void ServerGamesTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(gamesPack(gamesJson).writeTo(m_dir->filePath("pack")));
    m_service = std::make_unique<ServiceUnderTest>(QStringLiteral("sqlite:") + m_dir->filePath("orax.db"),
                                                   m_dir->filePath("pack"));
    const auto error = m_service->start();
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    auto client = m_service->client();
    const auto student = signIn(client, "ann", "pw-ann");
    QVERIFY(student);
    m_student = *student;
}

// The service is reset before the directory, so it has stopped before its files are removed.
void ServerGamesTest::cleanup()
{
    m_service.reset();
    m_dir.reset();
}

Reply ServerGamesTest::ask(const QByteArray &target, bool signedIn)
{
    auto client = m_service->client();
    return signedIn ? get(client, target, m_student.cookie) : get(client, target);
}

// q is a place counted from 1 among the comparisons sorted by number, not a number itself. Sorted,
// the numbers are 3 then 7, so q=1 gives number 3, q=2 gives 7, and q=3 runs past the end and
// gives EMPTY. A q of 0 or below goes back to the first. The number is the last field of the
// reply; the sign "?" comes back as 4 and "<" as 2.
void ServerGamesTest::comparisonsInNumberOrder_data()
{
    QTest::addColumn<QByteArray>("q");
    QTest::addColumn<QByteArray>("reply");
    const QByteArray first = "RESULT:a_left.gif;a_right.gif;4;none.gif;;3";
    QTest::newRow("first") << QByteArray("1") << first;
    QTest::newRow("second") << QByteArray("2") << QByteArray("RESULT:b_left.gif;b_right.gif;2;none.gif;;7");
    QTest::newRow("past the last") << QByteArray("3") << QByteArray("EMPTY");
    QTest::newRow("0 starts again") << QByteArray("0") << first;
    QTest::newRow("below 0 too") << QByteArray("-4") << first;
}

void ServerGamesTest::comparisonsInNumberOrder()
{
    QFETCH(QByteArray, q);
    QFETCH(QByteArray, reply);
    QCOMPARE(ask("/get_cg_question.asp?q=" + q + "&free=0").body, reply);
}

// Number 2 comes before number 5 even though it is listed second. Its four pairs are joined with
// ':' in the order given, which is why the first reply runs from m8 down to m1.
void ServerGamesTest::matchupsInNumberOrder_data()
{
    QTest::addColumn<QByteArray>("q");
    QTest::addColumn<QByteArray>("reply");
    const QByteArray first = "RESULT:m8.gif:m7.gif:m6.gif:m5.gif:m4.gif:m3.gif:m2.gif:m1.gif";
    QTest::newRow("first") << QByteArray("1") << first;
    QTest::newRow("second") << QByteArray("2")
                            << QByteArray("RESULT:m1.gif:m2.gif:m3.gif:m4.gif:m5.gif:m6.gif:m7.gif:m8.gif");
    QTest::newRow("past the last") << QByteArray("3") << QByteArray("EMPTY");
    QTest::newRow("0 starts again") << QByteArray("0") << first;
}

void ServerGamesTest::matchupsInNumberOrder()
{
    QFETCH(QByteArray, q);
    QFETCH(QByteArray, reply);
    QCOMPARE(ask("/get_mu_question.asp?q=" + q + "&free=1").body, reply);
}

// For a name such as "d10.gif", mid(1, 7 - 5) takes "10", dropping the "d" and ".gif". The pairs
// in the deck are (1,2), (3,4) and so on up to (11,12). A kept pair therefore has an odd low half
// and a high half one above it. The sort then shows that each of the twelve pictures appears
// exactly once.
void ServerGamesTest::decksKeepTheirPairs()
{
    // Dealt in a new order each time, but always the deck's twelve pictures
    // with the two halves of each pair side by side at 2m and 2m + 1.
    for (int deal = 0; deal < 20; ++deal) {
        const QByteArray body = ask("/get_mg_question.asp?free=0").body;
        QVERIFY2(body.startsWith("RESULT:"), body.constData());
        const QList<QByteArray> names = body.mid(7).split(':');
        QCOMPARE(names.size(), 12);
        QList<int> halves;
        for (const QByteArray &name : names)
            halves << name.mid(1, name.size() - 5).toInt();
        for (int pair = 0; pair < 6; ++pair) {
            const int low = std::min(halves[2 * pair], halves[2 * pair + 1]);
            const int high = std::max(halves[2 * pair], halves[2 * pair + 1]);
            QVERIFY2(low % 2 == 1 && high == low + 1, body.constData());
        }
        std::sort(halves.begin(), halves.end());
        QCOMPARE(halves, QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    }
}

// Here question is the comparison's number (7), not its place (2). The line break written as \n in
// the JSON comes back as CR LF. An unknown number gives 200 EMPTY. Any other db, an added databank
// key, or no question gives 400 BAD.
void ServerGamesTest::comparisonExplanations_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("by reference, CR LF line breaks")
        << QByteArray("/get_review_help.asp?question=7&db=comparisons") << 200
        << QByteArray("RESULT:2 is less.\r\nSo: <");
    QTest::newRow("unknown reference") << QByteArray("/get_review_help.asp?question=4&db=comparisons") << 200
                                       << QByteArray("EMPTY");
    QTest::newRow("another db") << QByteArray("/get_review_help.asp?question=7&db=cards") << 400
                                << QByteArray("BAD");
    QTest::newRow("db and databank") << QByteArray("/get_review_help.asp?question=7&db=comparisons&databank=")
                                     << 400 << QByteArray("BAD");
    QTest::newRow("no question") << QByteArray("/get_review_help.asp?db=comparisons") << 400 << QByteArray("BAD");
}

void ServerGamesTest::comparisonExplanations()
{
    QFETCH(QByteArray, target);
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    const Reply got = ask(target);
    QCOMPARE(got.status, status);
    QCOMPARE(got.body, reply);
}

void ServerGamesTest::refusals_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<int>("status");
    // All three scripts refuse a request without a session cookie with 403. A missing free, or a q
    // that is missing or not a number, gets 400.
    QTest::newRow("signed out, comparisons") << QByteArray("/get_cg_question.asp?q=1&free=0") << false << 403;
    QTest::newRow("signed out, match-up") << QByteArray("/get_mu_question.asp?q=1&free=0") << false << 403;
    QTest::newRow("signed out, deck") << QByteArray("/get_mg_question.asp?free=0") << false << 403;
    QTest::newRow("no free") << QByteArray("/get_cg_question.asp?q=1") << true << 400;
    QTest::newRow("q not a number") << QByteArray("/get_mu_question.asp?q=one&free=0") << true << 400;
    QTest::newRow("no q") << QByteArray("/get_cg_question.asp?free=0") << true << 400;
}

void ServerGamesTest::refusals()
{
    QFETCH(QByteArray, target);
    QFETCH(bool, signedIn);
    QFETCH(int, status);
    QCOMPARE(ask(target, signedIn).status, status);
}

void ServerGamesTest::badGamesStopTheLoad_data()
{
    QTest::addColumn<QByteArray>("games");
    QTest::addColumn<QString>("mentions");
    // A template comparison with SIGN and EXPLANATION as placeholders. Each row fills them in with
    // its own text.
    const QByteArray comparison = R"({"number": 1, "left": {"file": "a_left.gif"}, "right": {"file": "a_right.gif"},
        "info": {"file": "none.gif"}, "sign": "SIGN", "explanation": "EXPLANATION"})";
    const auto comparisons = [&](const QByteArray &sign, const QByteArray &explanation) {
        // QByteArray::replace changes the array it is called on, so the const template is copied
        // first.
        return "{\"comparisons\": [" + QByteArray(comparison).replace("SIGN", sign).replace("EXPLANATION", explanation)
            + "]}";
    };
    QTest::newRow("unknown sign") << comparisons("!=", "Why.") << QStringLiteral("\"sign\" must be one of");
    // An explanation made only of white space counts as missing.
    QTest::newRow("no explanation") << comparisons(">", " ") << QStringLiteral("\"explanation\"");
    QTest::newRow("missing picture")
        << QByteArray(comparisons(">", "Why.")).replace("a_right.gif", "gone.gif")
        << QStringLiteral("the picture gone.gif is not in gifs/");
    // Entries are counted from 1, so the error names entry 2: the second entry to use number 1.
    QTest::newRow("number twice")
        << QByteArray("{\"comparisons\": [" + QByteArray(comparison).replace("SIGN", "=").replace("EXPLANATION", "x")
                      + "," + QByteArray(comparison).replace("SIGN", "<").replace("EXPLANATION", "y") + "]}")
        << QStringLiteral("comparisons entry 2: the number 1 is used twice");
    QTest::newRow("three pairs in a match-up")
        << QByteArray(R"({"matchups": [{"number": 1, "pairs": [[{"file": "m1.gif"}, {"file": "m2.gif"}],
            [{"file": "m3.gif"}, {"file": "m4.gif"}], [{"file": "m5.gif"}, {"file": "m6.gif"}]]}]})")
        << QStringLiteral("matchups entry 1: \"pairs\" must hold exactly 4 pairs");
    QTest::newRow("a picture twice in a deck")
        << QByteArray(R"({"decks": [{"number": 1, "pairs": [[{"file": "d1.gif"}, {"file": "d2.gif"}],
            [{"file": "d3.gif"}, {"file": "d4.gif"}], [{"file": "d5.gif"}, {"file": "d6.gif"}],
            [{"file": "d7.gif"}, {"file": "d8.gif"}], [{"file": "d9.gif"}, {"file": "d10.gif"}],
            [{"file": "d11.gif"}, {"file": "d1.gif"}]]}]})")
        << QStringLiteral("the picture d1.gif is used twice in one set");
    QTest::newRow("unknown list") << QByteArray(R"({"puzzles": []})") << QStringLiteral("unknown key \"puzzles\"");
    QTest::newRow("not JSON") << QByteArray("{\"decks\": [") << QStringLiteral("is not a JSON object");
}

// Each row writes its own pack into a new directory. The start must fail, and the error must name
// both games.json and the row's problem.
void ServerGamesTest::badGamesStopTheLoad()
{
    QFETCH(QByteArray, games);
    QFETCH(QString, mentions);
    QTemporaryDir dir;
    QVERIFY(gamesPack(games).writeTo(dir.filePath("pack")));
    ServiceUnderTest service(QStringLiteral("sqlite:") + dir.filePath("orax.db"), dir.filePath("pack"));
    const std::optional<QString> error = service.start();
    QVERIFY(error);
    QVERIFY2(error->contains(mentions) && error->contains("games.json"), qPrintable(*error));
}

// init has already started a service on this database, so it is stopped first. After that, a
// second service is loaded on the same file with a pack whose games text is empty.
void ServerGamesTest::aPackWithoutGamesAnswersEmpty()
{
    // The same database loaded again with a pack that has no games: the
    // games it held are gone.
    m_service.reset();
    FixturePack pack = gamesPack("{}");
    QVERIFY(pack.writeTo(m_dir->filePath("pack2")));
    m_service = std::make_unique<ServiceUnderTest>(QStringLiteral("sqlite:") + m_dir->filePath("orax.db"),
                                                   m_dir->filePath("pack2"));
    QCOMPARE(m_service->start(), std::nullopt);
    // Every script then answers EMPTY, including q=0, which would otherwise go back to the first
    // set, and the explanation of number 7, which existed before the reload.
    for (const char *target : {"/get_cg_question.asp?q=1&free=0", "/get_mu_question.asp?q=0&free=0",
                               "/get_mg_question.asp?free=0", "/get_review_help.asp?question=7&db=comparisons"})
        QCOMPARE(ask(target).body, QByteArray("EMPTY"));
}

QTEST_GUILESS_MAIN(ServerGamesTest)
#include "tst_server_games.moc"
