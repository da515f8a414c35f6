// A passage set: the question column, where "@@" switches bold and is drawn,
// and the passage column with its own margin, start and scroll bar.
#include "render/PassageLayout.h"

#include <QtTest>

using namespace render;

class PassageLayoutTest final : public QObject
{
    Q_OBJECT
private slots:
    void questionColumn_data();
    void questionColumn();
    void questionBottoms();
    void boldLeftForTheChoices();
    void passageColumn_data();
    void passageColumn();
    void passageScroll_data();
    void passageScroll();
    void longPassageStaysReachable();
};

void PassageLayoutTest::questionColumn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ops");
    // "@@" is drawn as its own word in the style in force before it and then switches bold: the
    // first "@@" is plain and "key" bold, while the second "@@" is still bold and "rest" is plain
    // again.
    QTest::newRow("@@ is drawn and makes the following words bold")
        << "the @@ key @@ rest"
        << QStringList{R"(text 300 400 12 plain "the")", R"(text 900 400 12 plain "@@")",
                       R"(text 1350 400 12 bold "key")", R"(text 1950 400 12 bold "@@")",
                       R"(text 2400 400 12 plain "rest")"};
    // Only a word that is exactly "@@" switches bold; "@@key" is drawn as written, in the plain
    // style.
    QTest::newRow("@@ joined to a word is just a word")
        << "@@key b" << QStringList{R"(text 300 400 12 plain "@@key")", R"(text 1200 400 12 plain "b")"};
    // A CR LF moves down 600 twips, two lines of 300, so "b" lands at 1000 rather than at 700.
    QTest::newRow("paragraphs leave an empty line")
        << "a\r\nb" << QStringList{R"(text 300 400 12 plain "a")", R"(text 300 1000 12 plain "b")"};
    // Each word advances 1650 with no per-character correction; the right edge is 5415 - 1200 =
    // 4215, so the third word, starting at 3600, does not fit and goes to the next line at 700.
    QTest::newRow("no width correction, margin 1200 on 5415")
        << "wwwwwwwwww wwwwwwwwww wwwwwwwwww"
        << QStringList{R"(text 300 400 12 plain "wwwwwwwwww")", R"(text 1950 400 12 plain "wwwwwwwwww")",
                       R"(text 300 700 12 plain "wwwwwwwwww")"};
}

void PassageLayoutTest::questionColumn()
{
    QFETCH(QString, text);
    QFETCH(QStringList, ops);
    // The passage text is empty and both bold flags are false, so only the question column matters
    // here.
    const PassageSetLayout laid = Draw_Passage_Set(text, QString(), false, false);
    QCOMPARE(describe(laid.question.ops), ops);
}

void PassageLayoutTest::questionBottoms()
{
    const PassageSetLayout laid = Draw_Passage_Set(QStringLiteral("a\r\nb"), QString(), false, false);
    // "b" sits on 1000 and a line is 300 high, so the question text ends at 1000 + 300 = 1300.
    QCOMPARE(laid.question.TextBottom, 1300);
    QCOMPARE(laid.SetTextBottom, 1500);
    // The line break is stored as the word "@E" between single spaces.
    QCOMPARE(laid.question.rewrittenText, QStringLiteral("a @E b"));
}

void PassageLayoutTest::boldLeftForTheChoices()
{
    // A single "@@" leaves bold switched on at the end, and that state comes back as boldAfter.
    QVERIFY(Draw_Passage_Set(QStringLiteral("an @@ open run"), QString(), false, false).question.boldAfter);
    // The column's own flag starts false, so an earlier bold surface is reset
    // by the first word.
    const PassageSetLayout reset = Draw_Passage_Set(QStringLiteral("plain"), QString(), true, false);
    QVERIFY(!reset.question.boldAfter);
    QCOMPARE(describe(reset.question.ops), QStringList{R"(text 300 400 12 plain "plain")"});
    // Even an empty question is one empty word, which resets it.
    QVERIFY(!Draw_Passage_Set(QString(), QString(), true, false).question.boldAfter);
}

void PassageLayoutTest::passageColumn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<int>("height");
    // The passage starts at 100 rather than the question's 400, and a new paragraph starts 600
    // lower and 40 twips in. In every row the surface height is the last line top plus 400: 700 +
    // 400 = 1100.
    QTest::newRow("a paragraph's first word starts at 340")
        << "a\r\nb" << QStringList{R"(text 300 100 12 plain "a")", R"(text 340 700 12 plain "b")"} << 1100;
    // "is" lands 30 twips further than it would without correction, because "Time" has four
    // characters and one narrow one.
    QTest::newRow("width correction, margin 800")
        << "Time is wwwwwwwwww wwwwwwwwww"
        << QStringList{R"(text 300 100 12 plain "Time")", R"(text 1080 100 12 plain "is")",
                       R"(text 1520 100 12 plain "wwwwwwwwww")", R"(text 300 400 12 plain "wwwwwwwwww")"}
        << 800;
    // The passage column reads no markup: bold and superscript markers stay part of the words they
    // are written in.
    QTest::newRow("markers are plain words") << "@@a@@ x@+2"
                                             << QStringList{R"(text 300 100 12 plain "@@a@@")",
                                                            R"(text 1300 100 12 plain "x@+2")"}
                                             << 500;
}

void PassageLayoutTest::passageColumn()
{
    QFETCH(QString, text);
    QFETCH(QStringList, ops);
    QFETCH(int, height);
    const PassageSetLayout laid = Draw_Passage_Set(QString(), text, false, false);
    QCOMPARE(describe(laid.passage.ops), ops);
    QCOMPARE(laid.passage.surfaceHeight, height);
}

void PassageLayoutTest::passageScroll_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("step");
    // 1100 / 3 = 366.67 rounds up to 367; 1000 / 3 = 333.33 rounds down to 333.
    QTest::newRow("rounded to the nearest") << 1100 << 367 << 3;
    QTest::newRow("rounded down") << 1000 << 333 << 3;
    QTest::newRow("exactly at the limit") << 96000 << 32000 << 3;
    // 96003 / 3 would need 32001 values, so the step grows to 4: 96003 / 4 = 24000.75 rounds to
    // 24001. For 400000, step 12 would still need about 33333 values, so 13 is used.
    QTest::newRow("past the limit: bigger steps") << 96003 << 24001 << 4;
    QTest::newRow("very long") << 400000 << 30770 << 13;
}

void PassageLayoutTest::passageScroll()
{
    QFETCH(int, height);
    QFETCH(int, max);
    QFETCH(int, step);
    const PassageScroll scroll = passageScrollFor(height);
    QCOMPARE(scroll.max, max);
    QCOMPARE(scroll.twipsPerStep, step);
    // The small and large changes stay the same whatever the height.
    QCOMPARE(scroll.smallChange, 500);
    QCOMPARE(scroll.largeChange, 1000);
}

void PassageLayoutTest::longPassageStaysReachable()
{
    QStringList words;
    for (int i = 0; i < 2000; ++i)
        words << QStringLiteral("considerable");
    const PassageSetLayout laid = Draw_Passage_Set(QString(), words.join(QLatin1Char(' ')), false, false);
    // Two such words fit a line, so the passage is far taller than 32000
    // steps of 3 twips; the bar's last value still brings its end into view.
    QCOMPARE(laid.passage.ops.size(), std::size_t(2000));
    QVERIFY(laid.passage.surfaceHeight > 3 * 32000);
    QVERIFY(laid.passageScroll.max <= 32000);
    QVERIFY(laid.passageScroll.max * laid.passageScroll.twipsPerStep >= laid.passage.surfaceHeight);
}

QTEST_GUILESS_MAIN(PassageLayoutTest)
#include "tst_passage_layout.moc"
