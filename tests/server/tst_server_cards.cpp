// get_mc_question.asp and save_mc_question.asp: the cards of each category
// in pack order, the student's own set in the order collected, "exist" for a
// card collected before, requests for another user's set refused, and packs
// whose cards the viewer could not show refused at load.

#include "support/ServiceFixture.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// The explicit length of 8 keeps the trailing zero byte, which the plain C-string constructor
// would stop before. Every face picture in the card pack gets these same eight bytes.
const QByteArray gifBytes("GIF89a\x01\x00", 8);

// Three quantitative cards, one verbal card; no general cards.
FixturePack cardPack()
{
    // Starts from the standard fixture pack and adds two card files and their pictures to it. The
    // service loads the cards together with the standard pages and pictures.
    FixturePack pack = FixturePack::standard();
    // Order in the file is pack order, which the step requests count on. Here sum-of-angles is
    // Quantitative card 1, circle-area card 2 and mean card 3.
    pack.files.insert(QStringLiteral("cards/quantitative.json"), R"({"category": "Quantitative", "cards": [
 {"name": "sum-of-angles", "question": "Angles of a triangle?", "answer": "180 degrees"},
 {"name": "circle-area", "question": "Area of a circle?", "answer": "pi r squared"},
 {"name": "mean", "question": "Mean of n values?", "answer": "Their sum over n"}]})");
    pack.files.insert(QStringLiteral("cards/verbal.json"), R"({"category": "Verbal", "cards": [
 {"name": "fewer-less", "question": "Fewer or less?", "answer": "Fewer for things counted"}]})");
    // Each card needs a question face named name_q.gif and an answer face named name_a.gif. The
    // "face not in the pack" row below shows that a card without its question face stops the
    // service at start.
    for (const char *name : {"sum-of-angles", "circle-area", "mean", "fewer-less"}) {
        pack.pictures.insert(QLatin1String(name) + QStringLiteral("_q.gif"), gifBytes);
        pack.pictures.insert(QLatin1String(name) + QStringLiteral("_a.gif"), gifBytes);
    }
    return pack;
}

} // namespace

// Each test gets a fresh temporary folder, database and running service from init, with two
// signed-in users whose card sets start empty.
class ServerCardsTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cardsOfACategory_data();
    void cardsOfACategory();
    void refusedStepRequests_data();
    void refusedStepRequests();
    void myCardsInTheOrderCollected();
    void anotherUsersCardsAreRefused();
    void packsWithUnusableCardsAreRefused_data();
    void packsWithUnusableCardsAreRefused();

private:
    // Opens a new client on the running service and sends a GET for the target with the user's
    // cookie, returning status and body.
    Reply request(const QByteArray &target, const SignedIn &user);
    // Asks for card `number` of the user's own set by naming the mymemory_cards table and the
    // user's id, with the category left empty. Only the body is returned.
    QByteArray myCard(const SignedIn &user, int number);
    // Saves the card whose question face is `face` to the user's set, always claiming Quantitative
    // as the category. The stored card keeps its own category, as myCardsInTheOrderCollected shows
    // for the Verbal card.
    QByteArray collect(const SignedIn &user, const QByteArray &face);

    // m_dir owns the folder holding both the pack and the database. cleanup drops m_service first,
    // so the service never outlives its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ServiceUnderTest> m_service;
    SignedIn m_ann;
    SignedIn m_bob;
};

// Writes the card pack, starts the service on a SQLite database inside the folder, and signs in
// ann and bob. Any failed step stops the test before its slot runs.
void ServerCardsTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(cardPack().writeTo(m_dir->filePath("pack")));
    m_service = std::make_unique<ServiceUnderTest>(QStringLiteral("sqlite:") + m_dir->filePath("orax.db"),
                                                   m_dir->filePath("pack"));
    // start yields an error message on failure and nothing on success, so the message is printed
    // only when it exists.
    const auto error = m_service->start();
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    auto client = m_service->client();
    const auto ann = signIn(client, "ann", "pw-ann");
    const auto bob = signIn(client, "bob", "pw-bob");
    // Both sign-ins must succeed before the optionals are dereferenced below.
    QVERIFY(ann && bob);
    m_ann = *ann;
    m_bob = *bob;
}

void ServerCardsTest::cleanup()
{
    // The service is reset before the folder it reads from and writes to.
    m_service.reset();
    m_dir.reset();
}

Reply ServerCardsTest::request(const QByteArray &target, const SignedIn &user)
{
    auto client = m_service->client();
    return get(client, target, user.cookie);
}

QByteArray ServerCardsTest::myCard(const SignedIn &user, int number)
{
    return request("/get_mc_question.asp?free=&q=" + QByteArray::number(number)
                       + "&cat=&table=mymemory_cards&user=" + QByteArray::number(user.userId),
                   user)
        .body;
}

QByteArray ServerCardsTest::collect(const SignedIn &user, const QByteArray &face)
{
    return request("/save_mc_question.asp?q=" + face + "&cat=Quantitative&u=" + QByteArray::number(user.userId), user)
        .body;
}

// Card numbers count from 1 within one category. Card 0, a negative number or one past the end all
// answer EMPTY with status 200, not BAD. `free` may be empty, 1 or absent without changing the
// answer.
void ServerCardsTest::cardsOfACategory_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("first") << QByteArray("free=&q=1&cat=Quantitative")
                           << QByteArray("RESULT:sum-of-angles_q.gif:Quantitative");
    QTest::newRow("third") << QByteArray("free=1&q=3&cat=Quantitative") << QByteArray("RESULT:mean_q.gif:Quantitative");
    // Quantitative has three cards, so q=4 is one past the last.
    QTest::newRow("past the last") << QByteArray("free=&q=4&cat=Quantitative") << QByteArray("EMPTY");
    QTest::newRow("card 0") << QByteArray("free=&q=0&cat=Quantitative") << QByteArray("EMPTY");
    QTest::newRow("negative") << QByteArray("q=-1&cat=Verbal") << QByteArray("EMPTY");
    // Verbal holds a single card, so q=1 without free gives fewer-less.
    QTest::newRow("go-to check without free") << QByteArray("q=1&cat=Verbal") << QByteArray("RESULT:fewer-less_q.gif:Verbal");
    // General is a known category that has no cards in this pack, so it answers EMPTY rather than
    // BAD.
    QTest::newRow("category without cards") << QByteArray("free=&q=1&cat=General") << QByteArray("EMPTY");
}

void ServerCardsTest::cardsOfACategory()
{
    QFETCH(QByteArray, query);
    const Reply reply = request("/get_mc_question.asp?" + query, m_ann);
    QCOMPARE(reply.status, 200);
    QTEST(reply.body, "reply");
}

// Every row must answer 400 with body BAD. The category is matched exactly, so case matters, q
// must be a whole number, and table accepts only mymemory_cards.
void ServerCardsTest::refusedStepRequests_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::newRow("unknown category") << QByteArray("free=&q=1&cat=Maths");
    QTest::newRow("category in lower case") << QByteArray("free=&q=1&cat=verbal");
    QTest::newRow("no category") << QByteArray("free=&q=1");
    QTest::newRow("number not whole") << QByteArray("free=&q=x&cat=Verbal");
    QTest::newRow("no number") << QByteArray("free=&cat=Verbal");
    QTest::newRow("unknown table") << QByteArray("free=&q=1&cat=&table=cards&user=1");
}

void ServerCardsTest::refusedStepRequests()
{
    QFETCH(QByteArray, query);
    const Reply reply = request("/get_mc_question.asp?" + query, m_ann);
    QCOMPARE(reply.status, 400);
    QCOMPARE(reply.body, QByteArray("BAD"));
}

// Ann saves mean, then fewer-less, then mean again. The repeat answers "exist" and adds nothing,
// so her card 1 is mean, card 2 is fewer-less and card 3 is EMPTY.
void ServerCardsTest::myCardsInTheOrderCollected()
{
    QCOMPARE(myCard(m_ann, 1), QByteArray("EMPTY"));
    QCOMPARE(collect(m_ann, "mean_q.gif"), QByteArray("OK"));
    QCOMPARE(collect(m_ann, "fewer-less_q.gif"), QByteArray("OK"));
    QCOMPARE(collect(m_ann, "mean_q.gif"), QByteArray("exist"));
    QCOMPARE(myCard(m_ann, 0), QByteArray("EMPTY"));
    QCOMPARE(myCard(m_ann, 1), QByteArray("RESULT:mean_q.gif:Quantitative"));
    // Each card carries its own category, whatever the save request said.
    QCOMPARE(myCard(m_ann, 2), QByteArray("RESULT:fewer-less_q.gif:Verbal"));
    QCOMPARE(myCard(m_ann, 3), QByteArray("EMPTY"));
    // Bob's set is his own.
    QCOMPARE(myCard(m_bob, 1), QByteArray("EMPTY"));
    QCOMPARE(collect(m_bob, "mean_q.gif"), QByteArray("OK"));

    // A face that matches no card in the pack is 404, and an empty face is 400.
    const Reply unknown = request("/save_mc_question.asp?q=nothing_q.gif&cat=Verbal&u="
                                      + QByteArray::number(m_ann.userId), m_ann);
    QCOMPARE(unknown.status, 404);
    const Reply noCard = request("/save_mc_question.asp?q=&cat=Verbal&u=" + QByteArray::number(m_ann.userId), m_ann);
    QCOMPARE(noCard.status, 400);
}

// Both targets name Ann's id in the query. Sent with Bob's cookie they answer 403 DENIED, and sent
// as a signed-out caller they answer 403.
void ServerCardsTest::anotherUsersCardsAreRefused()
{
    QCOMPARE(collect(m_ann, "mean_q.gif"), QByteArray("OK"));
    const QByteArray annsTable = "/get_mc_question.asp?free=&q=1&cat=&table=mymemory_cards&user="
        + QByteArray::number(m_ann.userId);
    const QByteArray saveForAnn = "/save_mc_question.asp?q=circle-area_q.gif&cat=Quantitative&u="
        + QByteArray::number(m_ann.userId);
    for (const QByteArray &target : {annsTable, saveForAnn}) {
        const Reply asBob = request(target, m_bob);
        QCOMPARE(asBob.status, 403);
        QCOMPARE(asBob.body, QByteArray("DENIED"));
        // A default-constructed SignedIn serves as the caller with no sign-in.
        const Reply signedOut = request(target, SignedIn{});
        QCOMPARE(signedOut.status, 403);
    }
    // Nothing was added to Ann's set on Bob's say.
    QCOMPARE(myCard(m_ann, 2), QByteArray("EMPTY"));
}

// Each row adds one file to the card pack. Start must then fail with an error holding both the
// complaint text and that file's bare name.
void ServerCardsTest::packsWithUnusableCardsAreRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("complaint");
    // The complaint names the card by its position in the file and its name.
    QTest::newRow("underscore in a name")
        << "cards/general.json"
        << QByteArray(R"({"category": "General", "cards": [{"name": "mean_q", "question": "a", "answer": "b"}]})")
        << "card 1 (mean_q)";
    QTest::newRow("face not in the pack")
        << "cards/general.json"
        << QByteArray(R"({"category": "General", "cards": [{"name": "pace", "question": "a", "answer": "b"}]})")
        << "no picture pace_q.gif";
    QTest::newRow("unknown category")
        << "cards/maths.json"
        << QByteArray(R"({"category": "Maths", "cards": [{"name": "mean", "question": "a", "answer": "b"}]})")
        << "\"category\" must be one of Quantitative, Verbal, General";
    // Files are read in name order, so the later file is the one named.
    QTest::newRow("a name used twice")
        << "cards/z-general.json"
        << QByteArray(R"({"category": "General", "cards": [{"name": "mean", "question": "a", "answer": "b"}]})")
        << "used by another card";
    // verbal2.json repeats the Verbal category already given by verbal.json. The error must name
    // verbal2.json.
    QTest::newRow("category in two files")
        << "cards/verbal2.json"
        << QByteArray(R"({"category": "Verbal", "cards": [{"name": "who", "question": "a", "answer": "b"}]})")
        << "has a file of its own already";
    // An answer of a single blank counts as empty.
    QTest::newRow("empty answer")
        << "cards/general.json"
        << QByteArray(R"({"category": "General", "cards": [{"name": "pace", "question": "a", "answer": " "}]})")
        << "\"answer\" is missing or empty";
}

// Builds its own folder and service instead of using init's, because this service must fail to
// start. Init's service keeps running beside it on its own folder.
void ServerCardsTest::packsWithUnusableCardsAreRefused()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, json);
    QFETCH(QString, complaint);
    QTemporaryDir dir;
    FixturePack pack = cardPack();
    pack.files.insert(file, json);
    QVERIFY(pack.writeTo(dir.filePath("pack")));
    ServiceUnderTest service(QStringLiteral("sqlite:") + dir.filePath("orax.db"), dir.filePath("pack"));
    const std::optional<QString> error = service.start();
    // An error must come back; a pack that started would fail the test here.
    QVERIFY(error);
    QVERIFY2(error->contains(complaint), qPrintable(*error));
    // QFileInfo::fileName drops the cards/ folder, so only the bare file name must appear in the
    // message.
    QVERIFY2(error->contains(QFileInfo(file).fileName()), qPrintable(*error));
}

QTEST_GUILESS_MAIN(ServerCardsTest)
#include "tst_server_cards.moc"
