// get_me_question.asp: the four request forms with the keys in the order the
// client sends them, passage sets driven by batch and batchid, the question
// bank's choice of unanswered questions, refusals, and packs of questions
// that the loader must refuse without losing what was loaded.

#include "support/ServiceFixture.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// A small pack: one question of each kind the forms can reach, a passage set
// of four, an essay topic and a test.
QByteArray fixtureQuestions()
{
    // The raw string keeps each "\n" as a JSON escape, so the loaded texts hold line feeds, which
    // replies carry as "\r\n". Two tests edit this text by exact substring: the rows of
    // badPacksAreRefusedAndLoseNothing and the removal of entry 201 in
    // reloadFollowsTheChangedPack. Changing its spacing or wording makes their QVERIFY(contains)
    // checks fail.
    return R"([
 {"number": 101, "section": "q", "type": "ps", "subject": "Algebra", "level": 2,
  "text": "If x@+2 = 9 and x > 0, what is @@x@@ ?\nThink first.", "choices": ["1", "2", "3", "4", "9"], "correct": 3,
  "explanation": "x = 3 because 3@+2 = 9."},
 {"number": 102, "section": "q", "type": "ps", "subject": "Geometry", "level": 4,
  "text": "img:angle What is the angle?", "choices": ["30", "45", "60"], "correct": 2, "explanation": "Half a right angle."},
 {"number": 103, "section": "q", "type": "ps", "subject": "Geometry", "level": 5,
  "text": "A square has side 3. What is its area?", "choices": ["6", "9", "12"], "correct": 2, "explanation": "3 x 3 = 9."},
 {"number": 104, "section": "q", "type": "ds", "subject": "Arithmetic", "level": 3,
  "text": "What is n?\n(1) n + 1 = 3\n(2) n > 0",
  "choices": ["(1) alone", "(2) alone", "both", "each", "neither"], "correct": 1, "explanation": "(1) gives n = 2."},
 {"number": 201, "section": "v", "type": "cr", "subject": "Critical Reasoning", "level": 1,
  "text": "All cats purr. Tom is a cat. Which must be true?", "choices": ["Tom purrs.", "Tom barks."], "correct": 1,
  "explanation": "Tom is a cat, and all cats purr."},
 {"number": 301, "section": "v", "type": "rc", "subject": "Reading Comprehension", "level": 2, "passage": 7, "position": 1,
  "text": "First?", "choices": ["a", "b"], "correct": 1, "explanation": "One."},
 {"number": 302, "section": "v", "type": "rc", "subject": "Reading Comprehension", "level": 2, "passage": 7, "position": 2,
  "text": "Second?", "choices": ["a", "b"], "correct": 2, "explanation": "Two."},
 {"number": 303, "section": "v", "type": "rc", "subject": "Reading Comprehension", "level": 3, "passage": 7, "position": 3,
  "text": "Third?", "choices": ["a", "b"], "correct": 1, "explanation": "Three."},
 {"number": 304, "section": "v", "type": "rc", "subject": "Reading Comprehension", "level": 3, "passage": 7, "position": 4,
  "text": "Fourth?", "choices": ["a", "b"], "correct": 2, "explanation": "Four."},
 {"number": 901, "section": "a", "type": "Issue", "subject": "Analytical Writing", "level": 3,
  "text": "Discuss a claim.\n\nGive reasons."}
])";
}

// Starts from the standard pack and adds three files: the questions above, the text of passage 7
// that questions 301 to 304 point at, and test 5. Test 5 lists the essay, two quantitative
// questions and five verbal ones.
FixturePack questionPack()
{
    FixturePack pack = FixturePack::standard();
    pack.files.insert("questions/fixture.json", fixtureQuestions());
    pack.files.insert("passages/7.txt", "The first paragraph\nwraps here.\n\nThe second paragraph.\n");
    // Test 5 names question 201, which is why reloadFollowsTheChangedPack removes this file when
    // it drops that question.
    pack.files.insert("tests/fixture.json",
                      R"([{"id": 5, "name": "Mini", "kind": "simulation", "essays": [901],
                          "quantitative": [101, 104], "verbal": [201, 301, 302, 303, 304]}])");
    return pack;
}

// Passage 7 as replies carry it: lines of one paragraph are joined by a space, paragraphs are
// separated by a single "\r\n", and the trailing newline is dropped.
const QByteArray passageText = "The first paragraph wraps here.\r\nThe second paragraph.";

// The fields after "QUESTION:", or nothing when the reply is not a question.
std::optional<QList<QByteArray>> questionFields(const QByteArray &reply)
{
    // Replies such as "EMPTY" or "DENIED" give std::nullopt, so a caller's QVERIFY(fields) fails
    // on them.
    if (!reply.startsWith("QUESTION:"))
        return std::nullopt;
    QList<QByteArray> fields;
    QByteArray rest = reply.mid(int(qstrlen("QUESTION:")));
    // A plain split that keeps empty pieces, as the client cuts it.
    qsizetype at = 0;
    // Empty pieces are kept, so "a~~~~~~b" gives "a", "", "b". A reply ending in "~~~" gets a
    // final empty field, which is how every question reply here counts 14 fields.
    while ((at = rest.indexOf("~~~")) >= 0) {
        fields << rest.left(at);
        rest = rest.mid(at + 3);
    }
    fields << rest;
    return fields;
}

} // namespace

// Each test function gets a fresh temporary directory, database and running service from init(),
// with two signed-in users. m_user's id is the one ask() puts in queries; m_other shows that one
// user's id and answers do not serve another.
class ServerQuestionsTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void byNumberGivesAllFourteenFields();
    void essayTopicForTheEssayPractice();
    void requestFormsInTheClientsKeyOrder_data();
    void requestFormsInTheClientsKeyOrder();
    void passageSetWalksThroughBatchPositions_data();
    void passageSetWalksThroughBatchPositions();
    void setQuestionByNumberCarriesItsSet();
    void bankLeavesOutAnsweredQuestions();
    void bankNeverPicksSetsOrEssays();
    void nothingToGiveIsEmpty_data();
    void nothingToGiveIsEmpty();
    void refusedRequests_data();
    void refusedRequests();
    void reloadFollowsTheChangedPack();
    void badPacksAreRefusedAndLoseNothing_data();
    void badPacksAreRefusedAndLoseNothing();

private:
    QByteArray ask(const QByteArray &query, const QByteArray &cookie);
    // Substitutes m_user's id even when the two-argument form is given another cookie. A query
    // meant for m_other must have its %U% replaced beforehand, as bankLeavesOutAnsweredQuestions
    // does.
    QByteArray ask(const QByteArray &query) { return ask(query, m_user.cookie); }
    QByteArray withUser(QByteArray query) const
    {
        return query.replace("%U%", QByteArray::number(m_user.userId));
    }
    // Writes the answer row straight into the database with test id '0', bypassing set_question;
    // the running service must still see it on its next pick.
    void answered(int questionId);
    // The database sits outside the pack directory, so a second service started on another pack
    // reuses the rows the first one loaded.
    QString dbPath() const { return m_dir->filePath("orax.db"); }
    QString storageUrl() const { return testStorageUrl(dbPath()); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ServiceUnderTest> m_service;
    SignedIn m_user;
    SignedIn m_other;
};

void ServerQuestionsTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(questionPack().writeTo(m_dir->filePath("pack")));
    m_service = std::make_unique<ServiceUnderTest>(storageUrl(), m_dir->filePath("pack"));
    // start() returns an error message on failure and nothing on success.
    const auto error = m_service->start();
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    auto client = m_service->client();
    const auto user = signIn(client, "ann", "pw-ann");
    const auto other = signIn(client, "bob", "pw-bob");
    QVERIFY(user && other);
    m_user = *user;
    m_other = *other;
}

void ServerQuestionsTest::cleanup()
{
    // The service goes first, so it no longer uses the database file when the temporary directory
    // and its contents are removed.
    m_service.reset();
    m_dir.reset();
}

QByteArray ServerQuestionsTest::ask(const QByteArray &query, const QByteArray &cookie)
{
    auto client = m_service->client();
    // Each request uses a new client and only the body is returned; tests that check the status
    // call get() directly.
    return get(client, "/get_me_question.asp?" + withUser(query), cookie).body;
}

void ServerQuestionsTest::answered(int questionId)
{
    DatabaseReader db(dbPath());
    QVERIFY(db.exec("INSERT INTO answers (user_id, question_id, test_id, answered_at) VALUES (?, ?, '0', 'now')",
                    {m_user.userId, questionId}));
}

void ServerQuestionsTest::byNumberGivesAllFourteenFields()
{
    // The fields run: text, type, choice count 5, correct choice 3, five choice slots,
    // explanation, empty passage and position, the number, and an empty set id after the last
    // separator. The "@" markup passes through unchanged while "\n" becomes "\r\n".
    const QByteArray reply = ask("num=101&userid=%U%&databank=&diagnostic=");
    QCOMPARE(reply, QByteArray("QUESTION:If x@+2 = 9 and x > 0, what is @@x@@ ?\r\nThink first.~~~ps~~~5~~~3"
                               "~~~1~~~2~~~3~~~4~~~9~~~x = 3 because 3@+2 = 9.~~~~~~~~~101~~~"));
    const auto fields = questionFields(ask("num=102&userid=%U%&databank=&diagnostic="));
    QVERIFY(fields);
    QCOMPARE(fields->size(), 14);
    // Question 102 has three choices, so fields 2 to 8 read count 3, correct 2, the three choices
    // and two empty slots.
    QCOMPARE(fields->mid(2, 7), (QList<QByteArray>{"3", "2", "30", "45", "60", "", ""}));
    QCOMPARE(fields->at(12), QByteArray("102"));
}

void ServerQuestionsTest::essayTopicForTheEssayPractice()
{
    // The essay practice sends only num and userid.
    QCOMPARE(ask("num=901&userid=%U%"),
             "QUESTION:Discuss a claim.\r\n\r\nGive reasons.~~~Issue~~~0" + QByteArray("~~~").repeated(10) + "901~~~");
}

void ServerQuestionsTest::requestFormsInTheClientsKeyOrder_data()
{
    // Each row is a request as the client builds it, with keys in the client's order and unused
    // keys present but empty or filled. The reply must be a full question with the expected number
    // in field 12.
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("number");
    QTest::newRow("A test entry q:101") << QByteArray("num=101&userid=%U%&databank=&diagnostic=") << QByteArray("101");
    QTest::newRow("A diagnostic") << QByteArray("num=201&userid=%U%&databank=&diagnostic=1") << QByteArray("201");
    // A nonzero num picks the question, so level 4 and a blank "%20" subject do not get in the
    // way.
    QTest::newRow("B typed entry with its number")
        << QByteArray("databank=1&level=4&subject=%20&section=q&question_type=na&batch=&batchid=&userid=%U%&num=102"
                      "&diagnostic=")
        << QByteArray("102");
    // With num=0, 104 comes back as the only ds question, although its stored level is 3, not the
    // 2 sent.
    QTest::newRow("B typed entry of a kind")
        << QByteArray("databank=&level=2&subject=Arithmetic&section=q&question_type=ds&batch=&batchid=&userid=%U%"
                      "&num=0&diagnostic=")
        << QByteArray("104");
    // Level digit 1 reaches 101, whose stored level is 2.
    QTest::newRow("C bank practice q:na:Algebra:1")
        << QByteArray("num=0&databank=1&level=1&subject=Algebra&section=q&question_type=na&userid=%U%&diagnostic=")
        << QByteArray("101");
    // Level digit 4 takes every level, so Arithmetic reaches 104 at level 3.
    QTest::newRow("C bank practice, all levels")
        << QByteArray("num=0&databank=1&level=4&subject=Arithmetic&section=q&question_type=na&userid=%U%&diagnostic=")
        << QByteArray("104");
    // In the review form the subject carries the question number and the level is 0.
    QTest::newRow("C bank review v:na:201:0")
        << QByteArray("num=201&databank=1&level=0&subject=201&section=v&question_type=na&userid=%U%&diagnostic=")
        << QByteArray("201");
    // 201 is the only cr question in the pack.
    QTest::newRow("D section entry v:cr")
        << QByteArray("databank=&section=v&question_type=cr&batch=&batchid=&userid=%U%&num=0&diagnostic=")
        << QByteArray("201");
}

void ServerQuestionsTest::requestFormsInTheClientsKeyOrder()
{
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, number);
    const auto fields = questionFields(ask(query));
    QVERIFY(fields);
    QCOMPARE(fields->size(), 14);
    QCOMPARE(fields->at(12), number);
}

void ServerQuestionsTest::passageSetWalksThroughBatchPositions_data()
{
    QTest::addColumn<QByteArray>("query"); // %B% and %I% stand for batch and batchid
    QTest::newRow("D section entry v:rc")
        << QByteArray("databank=&section=v&question_type=rc&batch=%B%&batchid=%I%&userid=%U%&num=0&diagnostic=");
    QTest::newRow("B typed entry v:rc:Reading Comprehension:4:0")
        << QByteArray("databank=&level=4&subject=Reading%20Comprehension&section=v&question_type=rc&batch=%B%"
                      "&batchid=%I%&userid=%U%&num=0&diagnostic=");
}

void ServerQuestionsTest::passageSetWalksThroughBatchPositions()
{
    QFETCH(QByteArray, query);
    // The client echoes field 11 plus one as batch and field 13 as batchid,
    // and clears both after position 4.
    QByteArray batch;
    QByteArray batchId;
    // The first pass sends empty batch and batchid and must start the set at position 1, question
    // 301. Each later pass sends the next position and set 7: batch=2&batchid=7 gives 302, ending
    // at 304.
    for (int position = 1; position <= 4; ++position) {
        QByteArray request = query;
        const auto fields = questionFields(ask(request.replace("%B%", batch).replace("%I%", batchId)));
        QVERIFY(fields);
        QCOMPARE(fields->at(12), QByteArray::number(300 + position));
        // Every question of the set carries the whole passage, not only the first.
        QCOMPARE(fields->at(10), passageText);
        QCOMPARE(fields->at(11), QByteArray::number(position));
        QCOMPARE(fields->at(13), QByteArray("7"));
        batch = QByteArray::number(position + 1);
        batchId = fields->at(13);
    }
}

void ServerQuestionsTest::setQuestionByNumberCarriesItsSet()
{
    // Fetched by number alone, a set question still carries its passage, position 3 and set 7,
    // just as in the batch walk.
    const auto fields = questionFields(ask("num=303&userid=%U%&databank=&diagnostic="));
    QVERIFY(fields);
    QCOMPARE(fields->mid(10), (QList<QByteArray>{passageText, "3", "303", "7"}));
}

void ServerQuestionsTest::bankLeavesOutAnsweredQuestions()
{
    // Geometry at the difficult band (levels 4-5) has 102 and 103.
    const QByteArray query =
        "num=0&databank=1&level=3&subject=Geometry&section=q&question_type=na&userid=%U%&diagnostic=";
    QSet<QByteArray> seen;
    // The pick among unanswered questions must vary: 40 draws must show both 102 and 103 and
    // nothing else. The set comparison fails if the bank always gives the same one.
    for (int attempt = 0; attempt < 40; ++attempt) {
        const auto fields = questionFields(ask(query));
        QVERIFY(fields);
        seen.insert(fields->at(12));
    }
    QCOMPARE(seen, (QSet<QByteArray>{"102", "103"}));

    // With 102 recorded for m_user, every one of ten draws must give 103.
    answered(102);
    for (int attempt = 0; attempt < 10; ++attempt)
        QCOMPARE(questionFields(ask(query)).value_or(QList<QByteArray>()).value(12), QByteArray("103"));
    answered(103);
    QCOMPARE(ask(query), QByteArray("EMPTY"));
    // Answers count only for the user who gave them.
    QByteArray otherQuery = query;
    // m_other's id is put in first, so withUser() finds no %U% left.
    QVERIFY(ask(otherQuery.replace("%U%", QByteArray::number(m_other.userId)), m_other.cookie).startsWith("QUESTION:"));
}

void ServerQuestionsTest::bankNeverPicksSetsOrEssays()
{
    // Level digit 4 with these subjects, which hold only the passage set and the essay topic, must
    // still give EMPTY.
    for (const char *subject : {"Reading%20Comprehension", "Analytical%20Writing"}) {
        const QByteArray query = "num=0&databank=1&level=4&subject=" + QByteArray(subject)
                               + "&section=q&question_type=na&userid=%U%&diagnostic=";
        QCOMPARE(ask(query), QByteArray("EMPTY"));
    }
}

void ServerQuestionsTest::nothingToGiveIsEmpty_data()
{
    // Each row is well formed but finds nothing, and must give EMPTY rather than BAD. The cases
    // are a number that exists nowhere or is not positive, a subject or band without questions, a
    // position past 4, a set not in the pack, and a type the section lacks.
    QTest::addColumn<QByteArray>("query");
    QTest::newRow("unknown number") << QByteArray("num=555&userid=%U%&databank=&diagnostic=");
    QTest::newRow("number 0") << QByteArray("num=0&userid=%U%");
    QTest::newRow("negative number") << QByteArray("num=-3&userid=%U%");
    QTest::newRow("unknown subject")
        << QByteArray("num=0&databank=1&level=4&subject=Poetry&section=q&question_type=na&userid=%U%&diagnostic=");
    QTest::newRow("level band without questions")
        << QByteArray("num=0&databank=1&level=1&subject=Geometry&section=q&question_type=na&userid=%U%&diagnostic=");
    QTest::newRow("batch past the set")
        << QByteArray("databank=&section=v&question_type=rc&batch=5&batchid=7&userid=%U%&num=0&diagnostic=");
    QTest::newRow("unknown set")
        << QByteArray("databank=&section=v&question_type=rc&batch=2&batchid=8&userid=%U%&num=0&diagnostic=");
    QTest::newRow("section without that type")
        << QByteArray("databank=&section=q&question_type=sc&batch=&batchid=&userid=%U%&num=0&diagnostic=");
}

void ServerQuestionsTest::nothingToGiveIsEmpty()
{
    QFETCH(QByteArray, query);
    QCOMPARE(ask(query), QByteArray("EMPTY"));
}

// DENIED means the userid does not belong to the session or no session is sent; BAD means a key is
// missing or a value will not parse. Both come with an HTTP status of 400 or more.
void ServerQuestionsTest::refusedRequests_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<bool>("withCookie");
    QTest::addColumn<QByteArray>("reply");
    // %O% is replaced in refusedRequests() before withUser() runs, so this query names m_other
    // while m_user's cookie goes with it.
    QTest::newRow("another user's id") << QByteArray("num=101&userid=%O%") << true << QByteArray("DENIED");
    QTest::newRow("no session") << QByteArray("num=101&userid=%U%") << false << QByteArray("DENIED");
    QTest::newRow("no userid") << QByteArray("num=101&user_=%U%") << true << QByteArray("BAD");
    QTest::newRow("number not a number") << QByteArray("num=1x&userid=%U%") << true << QByteArray("BAD");
    // Level digits 0 to 4 appear in other rows; 7 is refused as BAD rather than answered EMPTY.
    QTest::newRow("level digit unknown")
        << QByteArray("num=0&databank=1&level=7&subject=Algebra&section=q&question_type=na&userid=%U%&diagnostic=")
        << true << QByteArray("BAD");
    // A batch that parses but lies past the set gives EMPTY in nothingToGiveIsEmpty; one that does
    // not parse is BAD.
    QTest::newRow("batch not a number")
        << QByteArray("databank=&section=v&question_type=rc&batch=two&batchid=7&userid=%U%&num=0&diagnostic=")
        << true << QByteArray("BAD");
}

void ServerQuestionsTest::refusedRequests()
{
    QFETCH(QByteArray, query);
    QFETCH(bool, withCookie);
    QFETCH(QByteArray, reply);
    query.replace("%O%", QByteArray::number(m_other.userId));
    auto client = m_service->client();
    const Reply answer = get(client, "/get_me_question.asp?" + withUser(query), withCookie ? m_user.cookie : QByteArray());
    QCOMPARE(answer.body, reply);
    QVERIFY(answer.status >= 400);
}

void ServerQuestionsTest::reloadFollowsTheChangedPack()
{
    // The first service is stopped before a second one opens the same database.
    m_service.reset();
    FixturePack changed = questionPack();
    QByteArray questions = fixtureQuestions();
    // Drop question 201 (and the test that lists it), change 101's text.
    QVERIFY(questions.contains(R"({"number": 201,)"));
    // The literal must match the fixture byte for byte, leading space and trailing newline
    // included, so the remaining array stays valid JSON.
    questions.replace(R"( {"number": 201, "section": "v", "type": "cr", "subject": "Critical Reasoning", "level": 1,
  "text": "All cats purr. Tom is a cat. Which must be true?", "choices": ["Tom purrs.", "Tom barks."], "correct": 1,
  "explanation": "Tom is a cat, and all cats purr."},
)", "");
    questions.replace("Think first.", "Think again.");
    changed.files.insert("questions/fixture.json", questions);
    changed.files.remove("tests/fixture.json");
    QTemporaryDir pack;
    QVERIFY(changed.writeTo(pack.path()));
    m_service = std::make_unique<ServiceUnderTest>(storageUrl(), pack.path());
    QCOMPARE(m_service->start(), std::nullopt);

    QCOMPARE(ask("num=201&userid=%U%"), QByteArray("EMPTY"));
    QVERIFY(ask("num=101&userid=%U%").contains("Think again."));
    DatabaseReader db(dbPath());
    // The reload removes what the pack no longer has: no tests remain, and nine of the ten fixture
    // questions remain.
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM tests").toInt(), 0);
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM questions").toInt(), 9);
}

void ServerQuestionsTest::badPacksAreRefusedAndLoseNothing_data()
{
    QTest::addColumn<QByteArray>("from"); // replaced in the fixture questions
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("mentions");
    // Question 102 has three choices, so correct choice 4 falls outside them.
    QTest::newRow("correct choice outside the choices")
        << QByteArray(R"("choices": ["30", "45", "60"], "correct": 2)")
        << QByteArray(R"("choices": ["30", "45", "60"], "correct": 4)") << "question 102";
    // The expected error names missing.gif, the picture the changed text points at.
    QTest::newRow("picture not in the pack") << QByteArray("img:angle") << QByteArray("img:missing")
                                             << "missing.gif";
    // The same name with an upper-case prefix is refused too, and the error quotes it.
    QTest::newRow("picture prefix the client keeps") << QByteArray("img:angle") << QByteArray("IMG:angle")
                                                     << "IMG:angle";
    // A "~~~" inside a text would split the reply's fields, so the loader refuses it.
    QTest::newRow("reply separator in a text") << QByteArray("Think first.") << QByteArray("Think ~~~ first.")
                                               << "~~~";
    // Two entries at position 3 and none at 4 leave set 7 incomplete.
    QTest::newRow("incomplete passage set") << QByteArray(R"("passage": 7, "position": 4)")
                                            << QByteArray(R"("passage": 7, "position": 3)") << "passage 7";
    // The third entry takes 102's number; the error names both the number and the entry.
    QTest::newRow("number used twice") << QByteArray(R"("number": 103)") << QByteArray(R"("number": 102)")
                                       << "question 102 (entry 3): the number is used twice";
    QTest::newRow("level out of range") << QByteArray(R"("level": 5)") << QByteArray(R"("level": 6)") << "level";
    QTest::newRow("unknown type") << QByteArray(R"("type": "cr")") << QByteArray(R"("type": "xx")") << "type";
    QTest::newRow("not JSON") << QByteArray("[\n {") << QByteArray("[\n {{") << "not valid JSON";
}

void ServerQuestionsTest::badPacksAreRefusedAndLoseNothing()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, mentions);
    // The first service is stopped so the failing one below opens the same database on its own.
    m_service.reset();
    FixturePack bad = questionPack();
    QByteArray questions = fixtureQuestions();
    QVERIFY(questions.contains(from));
    bad.files.insert("questions/fixture.json", questions.replace(from, to));
    QTemporaryDir pack;
    QVERIFY(bad.writeTo(pack.path()));

    ServiceUnderTest service(storageUrl(), pack.path());
    const std::optional<QString> error = service.start();
    QVERIFY(error);
    QVERIFY2(error->contains("fixture.json") && error->contains(mentions), qPrintable(*error));
    DatabaseReader db(dbPath());
    // The refused load changes nothing: all ten questions from init() remain, and 102's correct
    // choice keeps the value 2 it had there.
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM questions").toInt(), 10);
    QCOMPARE(db.scalar("SELECT correct_choice FROM questions WHERE question_id = 102").toInt(), 2);
}

QTEST_GUILESS_MAIN(ServerQuestionsTest)
#include "tst_server_questions.moc"
