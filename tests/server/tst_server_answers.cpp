// set_question.asp: the rows it stores for the test window's and the essay
// practice's forms, the service's own verdict, essays in pieces and pieces
// sent again, essays that round-trip byte-exact through the client's own
// escaping and encoding (a piece of 1000 non-ASCII characters makes a request
// line longer than the HTTP library takes by itself), no "QUESOK" without a
// commit, question-bank answers, and refused requests that store nothing.

#include "support/ServiceFixture.h"

#include "core/EscapeText.h"
#include "core/ServiceAddress.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// The number of UTF-16 units at which the client splits an essay. A 2500-unit essay goes out as
// pieces of 1000, 1000 and 500. The boundary rows build text of exactly this length, or one less,
// so that a character lands on the cut.
constexpr int pieceLength = 1000;

// One request as the client sends it; chosen is what the student wrote.
struct Submission {
    // The defaults make a valid first answer to question 101 of test 5, which the demo account
    // owns. The repeat check sends Submission() unchanged twice and relies on this.
    int question = 101;
    int test = 5;
    QString chosen = QStringLiteral("3");
    // Becomes update=1 right after user_, and is set only on the second and later pieces of an
    // essay.
    bool continues = false;
    QString seconds = QStringLiteral("12");
    // What the client claims is right and its verdict. The stored correct answer and verdict come
    // from the service, so these may disagree with the row.
    QString claimedCorrect = QStringLiteral("3");
    QString claimedVerdict = QStringLiteral("C");
    // Sent as answer_type_change and stored as change_code. Codes 0 and 4 are accepted and 5 is
    // refused.
    QString changeCode = QStringLiteral("0");
    // Empty for answers within a test; "1" marks a question-bank answer, sent with test 0.
    QString databank;
    bool essayPractice = false; // the essay practice's shorter form
};

// The keys in the order the client sends them, escaped and encoded by the
// client's own functions.
QByteArray requestTarget(int userId, const Submission &sent)
{
    // user_ always goes first, and update=1 follows it directly, the same order the hand-written
    // refused queries use.
    QueryKeys keys = {{"user_", QString::number(userId)}};
    if (sent.continues)
        keys << QPair<QString, QString>("update", "1");
    keys.append({{"question", QString::number(sent.question)},
                 {"test_num", QString::number(sent.test)},
                 {"answer_time", sent.essayPractice ? QString() : sent.seconds}});
    if (!sent.essayPractice)
        keys.append({{"correct_answer", sent.claimedCorrect}, {"answer_correctornot", sent.claimedVerdict}});
    // Only the student's text goes through Escape_Text. The round-trip test compares the stored
    // answer with the original text, so the service must undo both this escaping and the encoding.
    keys << QPair<QString, QString>("answer_chosen", Escape_Text(sent.chosen));
    if (!sent.essayPractice)
        keys.append({{"answer_type_change", sent.changeCode}, {"databank", sent.databank}});
    // The leading slash is added here because get() takes a target that starts with one, like the
    // literal targets elsewhere.
    return "/" + service::requestPath("set_question.asp", keys).toUtf8();
}

// Pieces of at most 1000 characters that never split a character in two.
QStringList piecesOf(const QString &text)
{
    QStringList pieces;
    qsizetype at = 0;
    // A do-while so that empty text still gives one empty piece. An empty essay is therefore sent
    // as one request and expects one "QUESOK".
    do {
        qsizetype length = std::min<qsizetype>(pieceLength, text.size() - at);
        // A piece that is not the last must not end on the first half of a surrogate pair. With
        // 999 'y' followed by a two-unit character, the first cut of 1000 ends on the high
        // surrogate, so it shrinks to 999 and the pair starts the second piece.
        if (at + length < text.size() && text.at(at + length - 1).isHighSurrogate())
            --length;
        pieces << text.mid(at, length);
        at += length;
    } while (at < text.size());
    return pieces;
}

} // namespace

// init gives each test function a fresh directory, database and running service, so counts of
// stored rows start at zero every time.
class ServerAnswersTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void choiceAnswersGetTheServicesVerdict_data();
    void choiceAnswersGetTheServicesVerdict();
    void essayPiecesAppendInOrder();
    void piecesSentAgainAreStoredOnce();
    void essaysRoundTripByteExact_data();
    void essaysRoundTripByteExact();
    void failedWriteIsNotAcknowledged();
    void bankAnswersAreStoredLikeTestAnswers();
    void refusedAnswersStoreNothing_data();
    void refusedAnswersStoreNothing();

private:
    // One GET with the user's cookie, through a new client. The whole Reply is returned, so
    // callers can check the status as well as the body.
    Reply send(const SignedIn &user, const Submission &sent);
    QByteArray sendEssay(const SignedIn &user, Submission sent);
    // databank, answer_seconds, correct_answer, verdict, answer_chosen, change_code, pieces
    QVariantList storedRow(const SignedIn &user, int test, int question);
    // Counts answer rows of every account, so a row stored by any refused or repeated request
    // shows up.
    int storedRows();
    // True when the account's owned_tests row has a non-null taken_at for that test.
    bool taken(const SignedIn &user, int test);
    QString dbPath() const { return m_dir->filePath("orax.db"); }

    // Holds the fixture pack and the database file, which DatabaseReader opens directly to check
    // what the service stored.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ServiceUnderTest> m_service;
    SignedIn m_demo; // owns every test
    SignedIn m_ann;  // owns the diagnostic test and the essay practices
};

void ServerAnswersTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(FixturePack::withTests().writeTo(m_dir->filePath("pack")));
    // The demo account and its password are set here and then used to sign in below.
    m_service = std::make_unique<ServiceUnderTest>(testStorageUrl(dbPath()), m_dir->filePath("pack"),
                                                   [](ServiceOptions &options) {
                                                       options.demoUser = DemoUser{"demo", "demo-pw"};
                                                   });
    const auto error = m_service->start();
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    auto client = m_service->client();
    const auto demo = signIn(client, "demo", "demo-pw");
    const auto ann = signIn(client, "ann", "pw-ann");
    QVERIFY(demo && ann);
    m_demo = *demo;
    m_ann = *ann;
}

void ServerAnswersTest::cleanup()
{
    // The service is destroyed first so it lets go of the database before the directory holding
    // the file is removed.
    m_service.reset();
    m_dir.reset();
}

Reply ServerAnswersTest::send(const SignedIn &user, const Submission &sent)
{
    auto client = m_service->client();
    return get(client, requestTarget(user.userId, sent), user.cookie);
}

// Sends sent.chosen in pieces as the client does; the replies joined by ",".
QByteArray ServerAnswersTest::sendEssay(const SignedIn &user, Submission sent)
{
    QByteArrayList replies;
    const QStringList pieces = piecesOf(sent.chosen);
    // Every piece copies all of the other keys; only the text and the update flag change. Piece 0
    // has no update key, and later pieces have update=1.
    for (qsizetype index = 0; index < pieces.size(); ++index) {
        Submission piece = sent;
        piece.chosen = pieces.at(index);
        piece.continues = index > 0;
        replies << send(user, piece).body;
    }
    // Joined so that one comparison checks every reply. Three pieces give "QUESOK,QUESOK,QUESOK".
    return replies.join(',');
}

QVariantList ServerAnswersTest::storedRow(const SignedIn &user, int test, int question)
{
    DatabaseReader db(dbPath());
    // The test id is bound as text, matching test_id read back as the string "0" for bank answers.
    return db.row("SELECT databank, answer_seconds, correct_answer, verdict, answer_chosen, change_code, pieces"
                  " FROM answers WHERE user_id = ? AND test_id = ? AND question_id = ?",
                  {user.userId, QString::number(test), question});
}

int ServerAnswersTest::storedRows()
{
    DatabaseReader db(dbPath());
    return db.scalar("SELECT COUNT(*) FROM answers").toInt();
}

bool ServerAnswersTest::taken(const SignedIn &user, int test)
{
    DatabaseReader db(dbPath());
    return !db.scalar("SELECT taken_at FROM owned_tests WHERE user_id = ? AND test_id = ?", {user.userId, test})
                .isNull();
}

void ServerAnswersTest::choiceAnswersGetTheServicesVerdict_data()
{
    QTest::addColumn<int>("question");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("claimedCorrect");
    QTest::addColumn<QString>("claimedVerdict");
    QTest::addColumn<QString>("correct"); // the service's own
    QTest::addColumn<QString>("verdict");
    QTest::newRow("right choice") << 101 << "3" << "3" << "C" << "3" << "C";
    // The client claims its wrong choice 2 is right. The row still holds the service's correct
    // answer 3 and verdict N.
    QTest::newRow("wrong choice claimed right") << 101 << "2" << "2" << "C" << "3" << "N";
    QTest::newRow("right choice claimed wrong") << 102 << "1" << "4" << "N" << "1" << "C";
    // Question 201 with nothing chosen is stored as wrong, with the service's answer 2.
    QTest::newRow("nothing chosen") << 201 << "" << "" << "C" << "2" << "N";
    // Question 901 is an essay. It is stored with an empty correct answer and N, even though the
    // client claims C.
    QTest::newRow("an essay has no right answer") << 901 << "" << "" << "C" << "" << "N";
}

void ServerAnswersTest::choiceAnswersGetTheServicesVerdict()
{
    QFETCH(int, question);
    QFETCH(QString, chosen);
    QFETCH(QString, claimedCorrect);
    QFETCH(QString, claimedVerdict);
    QFETCH(QString, correct);
    QFETCH(QString, verdict);
    Submission sent;
    sent.question = question;
    sent.chosen = chosen;
    sent.claimedCorrect = claimedCorrect;
    sent.claimedVerdict = claimedVerdict;
    // A change code other than the default 0, so the row's "4" can only have come from this
    // request.
    sent.changeCode = "4";
    QCOMPARE(send(m_demo, sent).body, QByteArray("QUESOK"));
    // The row reads: databank "", 12 seconds, the service's answer, its verdict, the text chosen,
    // change code "4", and one piece.
    QCOMPARE(storedRow(m_demo, 5, question), (QVariantList{"", 12, correct, verdict, chosen, "4", 1}));
    QCOMPARE(storedRows(), 1);
}

void ServerAnswersTest::essayPiecesAppendInOrder()
{
    QString essay;
    // Sentences are added until there are at least 2500 units, then cut to exactly 2500, which
    // gives three pieces.
    for (int sentence = 0; essay.size() < 2500; ++sentence)
        essay += QStringLiteral("Sentence %1 of the essay. ").arg(sentence);
    essay.truncate(2500);
    Submission sent;
    sent.question = 901;
    sent.chosen = essay;
    QCOMPARE(sendEssay(m_demo, sent), QByteArray("QUESOK,QUESOK,QUESOK"));
    // The three pieces are joined back into the full essay in one row, with the piece count at 3.
    QCOMPARE(storedRow(m_demo, 5, 901), (QVariantList{"", 12, "", "N", essay, "0", 3}));
    QCOMPARE(storedRows(), 1);
}

void ServerAnswersTest::piecesSentAgainAreStoredOnce()
{
    // A choice answer whose reply was lost is sent again as it was.
    QCOMPARE(send(m_demo, Submission()).body, QByteArray("QUESOK"));
    QCOMPARE(send(m_demo, Submission()).body, QByteArray("QUESOK"));
    QCOMPARE(storedRows(), 1);

    // An essay whose second piece is the same as its first: only a piece sent
    // again with update=1 after an update=1 piece is a repeat.
    const QString same(pieceLength, QLatin1Char('a'));
    const QString last = QStringLiteral("and the end.");
    Submission piece;
    piece.question = 901;
    piece.chosen = same;
    // The four sends work like this. The first false starts the answer. The second false repeats
    // that first request and is stored once. The first true appends a second copy of same. The
    // second true repeats that update and is ignored. That leaves same + same.
    for (bool continues : {false, false, true, true}) {
        piece.continues = continues;
        QCOMPARE(send(m_demo, piece).body, QByteArray("QUESOK"));
    }
    piece.chosen = last;
    // The last piece is appended once, and its repeat is ignored, so the text ends with last and
    // the count reaches 3.
    QCOMPARE(send(m_demo, piece).body, QByteArray("QUESOK"));
    QCOMPARE(send(m_demo, piece).body, QByteArray("QUESOK"));
    // Index 4 is answer_chosen and index 6 is the piece count, following the column order of
    // storedRow.
    QCOMPARE(storedRow(m_demo, 5, 901).value(4).toString(), same + same + last);
    QCOMPARE(storedRow(m_demo, 5, 901).value(6).toInt(), 3);

    // A different answer to a question already answered is refused and changes nothing.
    Submission other;
    // Same question 101 of test 5 as the stored answer "3", but a different choice.
    other.chosen = "2";
    const Reply refused = send(m_demo, other);
    QCOMPARE(refused.body, QByteArray("BAD"));
    QCOMPARE(refused.status, 400);
    QCOMPARE(storedRow(m_demo, 5, 101).value(4).toString(), QStringLiteral("3"));
    // Two rows: question 101 and essay 901.
    QCOMPARE(storedRows(), 2);
}

void ServerAnswersTest::essaysRoundTripByteExact_data()
{
    QTest::addColumn<QString>("essay");
    QTest::newRow("characters the client escapes")
        << QStringLiteral("What's 2&2? It''s 4 & more??? ''' ~ ~06 ~0 &? '");
    QTest::newRow("characters that would change the query")
        << QStringLiteral("100% #1 + a=b & c;d:e@f /g\\h <i> \"j\" %41 %zz");
    QTest::newRow("line breaks, tabs and spaces") << QStringLiteral("  First line\r\nSecond\tline\r\n\r\n\nlast  ");
    // Repeated until it spans several pieces, with two-, three- and four-byte UTF-8 mixed in each.
    QTest::newRow("non-ASCII over several pieces")
        << QStringLiteral("Ça coûte 5 €, naïve résumé — 東京 🎓 ∑ Ωmega. ").repeated(40);
    QTest::newRow("1000 characters of three UTF-8 bytes each") << QString(pieceLength, QChar(0x6771));
    QTest::newRow("apostrophes at a piece boundary")
        << QString(pieceLength - 1, QLatin1Char('x')) + QStringLiteral("''tail'");
    QTest::newRow("a character of two UTF-16 units at a piece boundary")
        << QString(pieceLength - 1, QLatin1Char('y')) + QStringLiteral("🎓 after");
    // Sent as one request with an empty answer_chosen.
    QTest::newRow("empty essay") << QString();
}

void ServerAnswersTest::essaysRoundTripByteExact()
{
    QFETCH(QString, essay);
    Submission sent;
    sent.essayPractice = true;
    sent.question = 901;
    // Test 8 is one of ann's essay practices.
    sent.test = 8;
    sent.chosen = essay;
    // One "QUESOK" per piece, counted with the same piecesOf the sender uses.
    const QStringList expectedReplies(piecesOf(essay).size(), QStringLiteral("QUESOK"));
    QCOMPARE(sendEssay(m_ann, sent), expectedReplies.join(',').toUtf8());
    // The essay practice sends no time, no claims and no change code.
    const QVariantList row = storedRow(m_ann, 8, 901);
    // Compared as UTF-8 bytes so that any changed, lost or replaced character fails.
    QCOMPARE(row.value(4).toString().toUtf8(), essay.toUtf8());
    QVERIFY(row.value(1).isNull());
    QCOMPARE(row.mid(2, 2), (QVariantList{"", "N"}));
    QCOMPARE(row.value(5).toString(), QString());
    // Even with no time or claims, the essay practice answer marks test 8 taken.
    QVERIFY(taken(m_ann, 8));
}

void ServerAnswersTest::failedWriteIsNotAcknowledged()
{
    // The answer is stored, but marking the test taken fails: the whole
    // piece must be rolled back and no "QUESOK" sent.
    {
        DatabaseReader db(dbPath());
        // PostgreSQL triggers must call a function, while SQLite raises the error in the trigger
        // body. Both make any update of owned_tests fail.
        if (testingOnPostgres()) {
            QVERIFY(db.exec("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS"
                            " $$ BEGIN RAISE EXCEPTION 'refused for the test'; END $$"));
            QVERIFY(db.exec("CREATE TRIGGER refuse_taken BEFORE UPDATE ON owned_tests"
                            " FOR EACH ROW EXECUTE FUNCTION refuse()"));
        } else {
            QVERIFY(db.exec("CREATE TRIGGER refuse_taken BEFORE UPDATE ON owned_tests BEGIN"
                            " SELECT RAISE(ABORT, 'refused for the test'); END"));
        }
    }
    Submission sent;
    // Test 7 is ann's and not yet taken, so storing the answer also updates owned_tests and hits
    // the trigger.
    sent.test = 7;
    const Reply failed = send(m_ann, sent);
    QCOMPARE(failed.body, QByteArray("ERROR"));
    QCOMPARE(failed.status, 500);
    // No row remains, so the stored answer was undone together with the failed update.
    QCOMPARE(storedRows(), 0);
    QVERIFY(!taken(m_ann, 7));

    // The client sends the same request again and it is stored once.
    {
        DatabaseReader db(dbPath());
        QVERIFY(db.exec(testingOnPostgres() ? "DROP TRIGGER refuse_taken ON owned_tests" : "DROP TRIGGER refuse_taken"));
    }
    // The identical request now succeeds. Nothing left by the failed attempt blocks it or doubles
    // it.
    QCOMPARE(send(m_ann, sent).body, QByteArray("QUESOK"));
    QCOMPARE(storedRows(), 1);
    QVERIFY(taken(m_ann, 7));
}

void ServerAnswersTest::bankAnswersAreStoredLikeTestAnswers()
{
    Submission sent;
    sent.question = 104;
    // Test 0 together with databank "1" makes this a question-bank answer.
    sent.test = 0;
    sent.chosen = "1";
    // The claim of 1 is ignored. The row gets the service's answer 2 and verdict N.
    sent.claimedCorrect = "1";
    sent.databank = "1";
    QCOMPARE(send(m_ann, sent).body, QByteArray("QUESOK"));
    // The repeat stores no second row.
    QCOMPARE(send(m_ann, sent).body, QByteArray("QUESOK"));
    QCOMPARE(storedRow(m_ann, 0, 104), (QVariantList{"1", 12, "2", "N", "1", "0", 1}));
    QCOMPARE(storedRows(), 1);
    // It uses one question of the allowance, once, and marks no test taken.
    auto client = m_service->client();
    // 100 owned and 1 used, even though the answer was sent twice.
    QCOMPARE(get(client, "/get_question_status.asp?num=" + QByteArray::number(m_ann.userId), m_ann.cookie).body,
             QByteArray("LEFT:100~~~1"));
    // Tests 7, 8 and 9 are ann's, and none of them is marked taken by a bank answer.
    QVERIFY(!taken(m_ann, 7) && !taken(m_ann, 8) && !taken(m_ann, 9));
}

void ServerAnswersTest::refusedAnswersStoreNothing_data()
{
    QTest::addColumn<QByteArray>("query"); // %U% is ann, %D% the demo account
    QTest::addColumn<bool>("withCookie");
    QTest::addColumn<QByteArray>("reply");
    // The keys shared by the rows that vary only user_, update, question or test_num.
    const QByteArray tail = "&answer_time=9&correct_answer=3&answer_correctornot=C&answer_chosen=3"
                            "&answer_type_change=0&databank=";
    // The demo account's id sent with ann's cookie.
    QTest::newRow("another account's id") << "user_=%D%&question=101&test_num=7" + tail << true << QByteArray("DENIED");
    QTest::newRow("no session") << "user_=%U%&question=101&test_num=7" + tail << false << QByteArray("DENIED");
    // The user id under a misspelled key.
    QTest::newRow("no user_") << "userid=%U%&question=101&test_num=7" + tail << true << QByteArray("BAD");
    // The demo account owns every test; ann does not own test 5.
    QTest::newRow("a test the account does not own") << "user_=%U%&question=101&test_num=5" + tail << true
                                                     << QByteArray("DENIED");
    QTest::newRow("an unknown test") << "user_=%U%&question=101&test_num=99" + tail << true << QByteArray("DENIED");
    QTest::newRow("a question the test does not list") << "user_=%U%&question=102&test_num=7" + tail << true
                                                       << QByteArray("BAD");
    // Even in a bank run with test 0, a question that does not exist is refused.
    QTest::newRow("an unknown question") << "user_=%U%&question=555&test_num=0" + tail << true << QByteArray("BAD");
    QTest::newRow("question not a number") << "user_=%U%&question=10x&test_num=7" + tail << true << QByteArray("BAD");
    QTest::newRow("no test_num") << "user_=%U%&question=101" + tail << true << QByteArray("BAD");
    QTest::newRow("negative test_num") << "user_=%U%&question=101&test_num=-7" + tail << true << QByteArray("BAD");
    // update=1 with no first piece stored is refused rather than treated as a start.
    QTest::newRow("a further piece of nothing") << "user_=%U%&update=1&question=101&test_num=7" + tail << true
                                                << QByteArray("BAD");
    QTest::newRow("update other than 1") << "user_=%U%&update=2&question=101&test_num=7" + tail << true
                                         << QByteArray("BAD");
    QTest::newRow("no answer_chosen")
        << QByteArray("user_=%U%&question=101&test_num=7&answer_time=9&answer_type_change=0&databank=") << true
        << QByteArray("BAD");
    QTest::newRow("time not a whole number")
        << QByteArray("user_=%U%&question=101&test_num=7&answer_time=1.5&answer_chosen=3") << true << QByteArray("BAD");
    QTest::newRow("negative time") << QByteArray("user_=%U%&question=101&test_num=7&answer_time=-1&answer_chosen=3")
                                   << true << QByteArray("BAD");
    QTest::newRow("time past what a record holds")
        << QByteArray("user_=%U%&question=101&test_num=7&answer_time=32768&answer_chosen=3") << true
        << QByteArray("BAD");
    QTest::newRow("change code out of range")
        << QByteArray("user_=%U%&question=101&test_num=7&answer_time=9&answer_chosen=3&answer_type_change=5") << true
        << QByteArray("BAD");
    QTest::newRow("databank other than 1")
        << QByteArray("user_=%U%&question=101&test_num=7&answer_time=9&answer_chosen=3&databank=yes") << true
        << QByteArray("BAD");
}

void ServerAnswersTest::refusedAnswersStoreNothing()
{
    QFETCH(QByteArray, query);
    QFETCH(bool, withCookie);
    QFETCH(QByteArray, reply);
    // The placeholders are replaced here because account ids are known only after init signs in.
    query.replace("%U%", QByteArray::number(m_ann.userId)).replace("%D%", QByteArray::number(m_demo.userId));
    auto client = m_service->client();
    // The query is sent as written, not through requestTarget, so malformed or missing keys reach
    // the service unchanged. An empty cookie stands for no session.
    const Reply answer = get(client, "/set_question.asp?" + query, withCookie ? m_ann.cookie : QByteArray());
    QCOMPARE(answer.body, reply);
    QVERIFY(answer.status >= 400);
    QCOMPARE(storedRows(), 0);
    // Checks both accounts, since the "another account's id" row names the demo account.
    QVERIFY(!taken(m_ann, 7) && !taken(m_demo, 7));
}

QTEST_GUILESS_MAIN(ServerAnswersTest)
#include "tst_server_answers.moc"
