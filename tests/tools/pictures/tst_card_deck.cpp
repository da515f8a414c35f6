// Memory-card decks: what a deck file may hold, the wrapping of a face's
// text, the face layout's limits, and the tool rendering both faces of every
// card of a deck.
#include "pictures/card_deck.h"

#include <QFontMetricsF>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class CardDeckTest final : public QObject
{
    Q_OBJECT
private slots:
    void refusedDecks_data();
    void refusedDecks();
    void wrapping();
    void faceLayout();
    void toolRendersBothFacesOfEveryCard();
};

// Each row pairs a deck text with a fragment that the error must contain, not the whole message.
// For example, a second card reusing the name "a" must be reported as card 2 with its name.
void CardDeckTest::refusedDecks_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("complaint");
    QTest::newRow("not JSON") << QByteArray("{") << "not valid JSON";
    QTest::newRow("unknown category") << QByteArray(R"({"category": "Maths", "cards": []})") << "\"category\"";
    QTest::newRow("no cards") << QByteArray(R"({"category": "Verbal", "cards": []})") << "at least one card";
    QTest::newRow("underscore in a name")
        << QByteArray(R"({"category": "Verbal", "cards": [{"name": "a_q", "question": "q", "answer": "a"}]})")
        << "card 1 (a_q)";
    QTest::newRow("name used twice")
        << QByteArray(R"({"category": "Verbal", "cards": [{"name": "a", "question": "q", "answer": "a"},
                         {"name": "a", "question": "q", "answer": "a"}]})")
        << "card 2 (a): the name is used twice";
    QTest::newRow("empty face")
        << QByteArray(R"({"category": "General", "cards": [{"name": "a", "question": "q", "answer": ""}]})")
        << "must both have text";
}

void CardDeckTest::refusedDecks()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, complaint);
    // A refused deck gives no deck and a non-empty reason. QVERIFY2 prints the full error when the
    // fragment is missing.
    const DeckResult result = parseCardDeck(json);
    QVERIFY(!result.deck);
    QVERIFY2(result.error.contains(complaint), qPrintable(result.error));
}

void CardDeckTest::wrapping()
{
    // A fixed family and pixel size make the measured widths repeatable against the 200 px limit.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(19);
    const QFontMetricsF metrics(font);
    const QString text = QStringLiteral("Put the list in order and take the average of the two middle values.\n\n"
                                        "Median of 2, 3, 8, 9: 5.5");
    const std::optional<QStringList> lines = wrapCardText(text, font, 200);
    QVERIFY(lines);
    // More than four lines shows that the text was really wrapped, not returned whole.
    QVERIFY(lines->size() > 4);
    // Every word kept in order, no line too wide, and the breaks written in the text kept.
    QCOMPARE(lines->join(QLatin1Char(' ')).simplified(), QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified());
    for (const QString &line : *lines)
        QVERIFY2(metrics.horizontalAdvance(line) <= 200, qPrintable(line));
    // The "\n\n" in the text must survive as an empty line between the end of the first paragraph
    // and the start of the second.
    const qsizetype blank = lines->indexOf(QString());
    QVERIFY(blank > 0);
    QVERIFY(lines->at(blank - 1).endsWith(QLatin1String("values.")));
    QVERIFY(lines->at(blank + 1).startsWith(QLatin1String("Median")));

    // A word wider than 60 px cannot be broken, so wrapping fails with no value instead of giving
    // an overlong line.
    QVERIFY(!wrapCardText(QStringLiteral("a extraordinarilylongword"), font, 60));
}

void CardDeckTest::faceLayout()
{
    const FaceResult fits = cardFaceRecipe(QStringLiteral("Verbal"), CardFace::Answer, QStringLiteral("Fewer for things"));
    QVERIFY(fits.recipe);
    // The viewer's canvas is 400 x 393 pixels.
    QVERIFY(fits.recipe->size.width() <= 400 && fits.recipe->size.height() <= 393);

    // Thirteen explicit lines are more than a face may hold, so no recipe is made and the error
    // says what a card holds.
    const FaceResult tooLong = cardFaceRecipe(QStringLiteral("Verbal"), CardFace::Question,
                                              QStringLiteral("line\n").repeated(13));
    QVERIFY(!tooLong.recipe);
    QVERIFY2(tooLong.error.contains(QLatin1String("a card holds")), qPrintable(tooLong.error));
    // The face file name is the card name with _q or _a and .gif appended.
    QCOMPARE(cardFaceFileName(QStringLiteral("fewer-or-less"), CardFace::Question), QStringLiteral("fewer-or-less_q.gif"));
    QCOMPARE(cardFaceFileName(QStringLiteral("fewer-or-less"), CardFace::Answer), QStringLiteral("fewer-or-less_a.gif"));
}

void CardDeckTest::toolRendersBothFacesOfEveryCard()
{
    QTemporaryDir dir;
    const QString deck = dir.filePath(QStringLiteral("verbal.json"));
    QFile file(deck);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"category": "Verbal", "cards": [{"name": "fewer-or-less", "question": "Fewer or less?",
                   "answer": "Fewer for things you count"}, {"name": "who", "question": "Who?", "answer": "Subject"}]})");
    file.close();

    // The built orax-pictures tool runs as a separate program, writing into the gifs folder inside
    // the temporary directory.
    QProcess tool;
    tool.start(QStringLiteral(ORAX_PROGRAM_DIR "/orax-pictures"),
               {QStringLiteral("--cards"), deck, QStringLiteral("--out"), dir.filePath(QStringLiteral("gifs"))});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    const QStringList made = QDir(dir.filePath(QStringLiteral("gifs"))).entryList(QDir::Files, QDir::Name);
    // The list is sorted by name, so each card's _a face comes before its _q face.
    QCOMPARE(made, (QStringList{"fewer-or-less_a.gif", "fewer-or-less_q.gif", "who_a.gif", "who_q.gif"}));
    const QImage face(dir.filePath(QStringLiteral("gifs/who_q.gif")));
    QVERIFY(!face.isNull());

    // A card that does not fit stops the tool with the card's picture named.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The deck is rewritten with one card whose answer is too long for a face. The tool must then
    // exit with 1 and name long_a.gif, the answer picture, on stderr.
    file.write(R"({"category": "Verbal", "cards": [{"name": "long", "question": "Why?", "answer": "word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word"}]})");
    file.close();
    tool.start(QStringLiteral(ORAX_PROGRAM_DIR "/orax-pictures"),
               {QStringLiteral("--cards"), deck, QStringLiteral("--out"), dir.filePath(QStringLiteral("gifs"))});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY(tool.readAllStandardError().contains("long_a.gif"));
}

QTEST_MAIN(CardDeckTest)
#include "tst_card_deck.moc"
