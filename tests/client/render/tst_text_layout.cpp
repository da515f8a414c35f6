// The shared word rules and the running-text drawings: question text, essay
// topic and explanation. Positions are twips, as the layout computes them.
#include "render/Markup.h"
#include "render/TextLayout.h"

#include <QtTest>

using namespace render;

namespace {

// Every inline picture of these tests is 40 x 30 pixels: 600 x 450 twips.
const MapPictureSizes pictures{{QStringLiteral("pic1.gif"), QSize(40, 30)}};

// The list holds one word of `length` w's; callers take it with constFirst.
QStringList longWordText(int length)
{
    return {QString(length, QLatin1Char('w'))};
}

} // namespace

class TextLayoutTest final : public QObject
{
    Q_OBJECT
private slots:
    void adjustWordWidth_data();
    void adjustWordWidth();
    void lineBreakTest_data();
    void lineBreakTest();
    void questionText_data();
    void questionText();
    void questionTextBottom_data();
    void questionTextBottom();
    void missingPicturesAreReported();
    void boldSticksToTheSurface();
    void rewrittenTextIsSpacedAndRedrawsDifferently();
    void longWordPushesPenPastSixteenBits();
    void essayTopic_data();
    void essayTopic();
    void explanation_data();
    void explanation();
    void explanationTotals();
};

void TextLayoutTest::adjustWordWidth_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("adjusted");
    // The correction adds 20 per character and takes off 50 for each of i, I, l, t and f. "Time"
    // has four characters and one narrow one, 80 - 50 = 30, so 1050 becomes 1080.
    QTest::newRow("Time: one narrow i, T is wide") << "Time" << 1050 << 1080;
    // Five narrow characters: 5 × 20 - 5 × 50 = -150.
    QTest::newRow("all narrow characters") << "iIltf" << 1000 << 1000 + 100 - 250;
    // Capital F and T are not narrow, so both add 20, making 40.
    QTest::newRow("capital F and T are not narrow") << "FT" << 1000 << 1040;
    // No characters means no change.
    QTest::newRow("empty word") << "" << 700 << 700;
    // The marker word is corrected like any other word: two ordinary characters add 40.
    QTest::newRow("marker word") << "@E" << 300 << 340;
}

void TextLayoutTest::adjustWordWidth()
{
    QFETCH(QString, word);
    QFETCH(int, x);
    QFETCH(int, adjusted);
    QCOMPARE(Adjust_Word_Width(word, x), adjusted);
}

void TextLayoutTest::lineBreakTest_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("margin");
    QTest::addColumn<bool>("breaks");
    // test_area is 11895 wide: with margin 1200 the right edge is 10695.
    QTest::newRow("reaching the edge exactly") << "ab" << 10395 << 1200 << false;
    QTest::newRow("one twip past the edge") << "ab" << 10396 << 1200 << true;
    // "@E" breaks however much room is left.
    QTest::newRow("paragraph word always") << "@E" << 300 << 1200 << true;
    // An empty word has no width, so even at the edge it does not break.
    QTest::newRow("empty word at the edge") << "" << 10695 << 1200 << false;
    // With margin 800 the edge is 11895 - 800 = 11095, and 10795 + 300 again reaches it exactly.
    QTest::newRow("passage margin") << "ab" << 10795 << 800 << false;
}

void TextLayoutTest::lineBreakTest()
{
    QFETCH(QString, word);
    QFETCH(int, x);
    QFETCH(int, margin);
    QFETCH(bool, breaks);
    QCOMPARE(breaksBefore(word, x, surfaceWidth::testArea, margin), breaks);
}

void TextLayoutTest::questionText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ops");

    // Text starts at 300, 400; "is" lands at 1080 because the correction widened "Time" by 30.
    QTest::newRow("Time is money") << "Time is money"
                                   << QStringList{R"(text 300 400 12 plain "Time")", R"(text 1080 400 12 plain "is")",
                                                  R"(text 1520 400 12 plain "money")"};
    // "@+" splits the word: the rest, "2", is drawn at size 10 and 20 twips higher, and then the
    // pen goes on to "y".
    QTest::newRow("superscript x@+2") << "x@+2 y"
                                      << QStringList{R"(text 300 400 12 plain "x")", R"(text 520 380 10 plain "2")",
                                                     R"(text 840 400 12 plain "y")"};
    // With spaces around it, the marker applies to the empty word after it, so "2" is an ordinary
    // word.
    QTest::newRow("spaced superscript takes the empty word")
        << "x @+ 2" << QStringList{R"(text 300 400 12 plain "x")", R"(text 520 400 12 plain "2")"};
    // "@-" draws the rest of the word at size 10, 80 twips lower.
    QTest::newRow("subscript H@-2O") << "H@-2O w"
                                     << QStringList{R"(text 300 400 12 plain "H")", R"(text 520 480 10 plain "2O")",
                                                    R"(text 1010 400 12 plain "w")"};
    QTest::newRow("underline A @@key words@@ B")
        << "A @@key words@@ B"
        << QStringList{R"(text 300 400 12 plain "A")", R"(text 620 400 12 plain "key")", "line 620 650 1280 650",
                       R"(text 1280 400 12 plain "words")", "line 1280 650 2130 650", R"(text 2280 400 12 plain "B")"};
    // Written apart, the closing "@@" is a word of its own, so the line for "words" runs on to
    // 2280, where "B" starts.
    QTest::newRow("underline written with spaces")
        << "A @@ key words @@ B"
        << QStringList{R"(text 300 400 12 plain "A")", R"(text 620 400 12 plain "key")", "line 620 650 1280 650",
                       R"(text 1280 400 12 plain "words")", "line 1280 650 2280 650", R"(text 2280 400 12 plain "B")"};
    // "@$" switches bold on and off even when it is joined to the words on either side.
    QTest::newRow("bold run") << "a @$b c@$ d"
                              << QStringList{R"(text 300 400 12 plain "a")", R"(text 620 400 12 bold "b")",
                                             R"(text 940 400 12 bold "c")", R"(text 1260 400 12 plain "d")"};
    // Only CR LF starts a new line, 300 lower.
    QTest::newRow("paragraph") << "one\r\ntwo"
                               << QStringList{R"(text 300 400 12 plain "one")", R"(text 300 700 12 plain "two")"};
    // A lone LF stays inside the word and is drawn with it.
    QTest::newRow("lone line feed is a character")
        << "one\ntwo" << QStringList{"text 300 400 12 plain \"one\ntwo\""};
    // The tab is removed before the text is split, so "a" and "b" join into one word.
    QTest::newRow("tabs are removed") << "a\tb c" << QStringList{R"(text 300 400 12 plain "ab")",
                                                                 R"(text 790 400 12 plain "c")"};
    // The empty word between the two spaces does not move the pen, so "b" lands where it would
    // after a single space.
    QTest::newRow("two spaces: the empty word takes no room")
        << "a  b" << QStringList{R"(text 300 400 12 plain "a")", R"(text 620 400 12 plain "b")"};
    // Each word advances 1850; the sixth would start at 9550 and run past the 10695 edge, so it
    // wraps.
    QTest::newRow("five wide words fill a line")
        << "wwwwwwwwww wwwwwwwwww wwwwwwwwww wwwwwwwwww wwwwwwwwww wwwwwwwwww"
        << QStringList{R"(text 300 400 12 plain "wwwwwwwwww")", R"(text 2150 400 12 plain "wwwwwwwwww")",
                       R"(text 4000 400 12 plain "wwwwwwwwww")", R"(text 5850 400 12 plain "wwwwwwwwww")",
                       R"(text 7700 400 12 plain "wwwwwwwwww")", R"(text 300 700 12 plain "wwwwwwwwww")"};
    // The long word breaks before itself, and the word after it breaks again, so each gets a line
    // of its own.
    QTest::newRow("a word longer than the line gets a line of its own")
        << "a " + longWordText(80).constFirst() + " b"
        << QStringList{R"(text 300 400 12 plain "a")", "text 300 700 12 plain \"" + longWordText(80).constFirst() + "\"",
                       R"(text 300 1000 12 plain "b")"};
    // 40 pixels become 600 twips, and the next word starts 100 after the picture: 960 + 600 + 100
    // = 1660.
    QTest::newRow("picture inline") << "see img:pic1 now"
                                    << QStringList{R"(text 300 400 12 plain "see")", "picture 960 400 600x450 pic1.gif",
                                                   R"(text 1660 400 12 plain "now")"};
    // The line after a picture moves down by the picture's 450 plus 300: 400 + 450 + 300 = 1150.
    QTest::newRow("picture pushes the next line down")
        << "img:pic1\r\nnext" << QStringList{"picture 300 400 600x450 pic1.gif", R"(text 300 1150 12 plain "next")"};
    // "img:" and "Img:" are taken off and ".gif" is added for the lookup; "IMG:" is kept, so that
    // lookup fails and the word is drawn as text.
    QTest::newRow("Img: prefix is removed") << "Img:pic1" << QStringList{"picture 300 400 600x450 pic1.gif"};
    QTest::newRow("IMG: prefix stays, so the picture is missing")
        << "IMG:pic1 b" << QStringList{R"(text 300 400 12 plain "IMG:pic1")", R"(text 1710 400 12 plain "b")"};
    // The picture takes the underline marker but gets no line of its own; only "x" is underlined,
    // from 1000 to 1170.
    QTest::newRow("picture after a marker is still a picture, and is not underlined")
        << "@@img:pic1 x@@" << QStringList{"picture 300 400 600x450 pic1.gif", R"(text 1000 400 12 plain "x")",
                                           "line 1000 650 1170 650"};
    // A marker with nothing after it draws nothing.
    QTest::newRow("marker at the very end") << "a@+" << QStringList{R"(text 300 400 12 plain "a")"};
}

void TextLayoutTest::questionText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, ops);
    const TextLayout laid = Draw_Question_Text(text, false, pictures);
    QCOMPARE(describe(laid.ops), ops);
}

void TextLayoutTest::questionTextBottom_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("textBottom");
    // The bottom is the last line top plus 300: 400 + 300 = 700.
    QTest::newRow("one line") << "Time is money" << 700;
    QTest::newRow("two lines") << "one\r\ntwo" << 1000;
    // A picture on the last line adds its height: 400 + 450 + 300.
    QTest::newRow("picture on the last line") << "see img:pic1" << 400 + 450 + 300;
    QTest::newRow("picture line then text line") << "img:pic1\r\nnext" << 1150 + 300;
    // Empty text still counts as one line.
    QTest::newRow("empty text") << "" << 700;
}

void TextLayoutTest::questionTextBottom()
{
    QFETCH(QString, text);
    QFETCH(int, textBottom);
    const TextLayout laid = Draw_Question_Text(text, false, pictures);
    QCOMPARE(laid.TextBottom, textBottom);
    // The question surface stays 64000 high whatever the text.
    QCOMPARE(laid.surfaceHeight, 64000);
}

void TextLayoutTest::missingPicturesAreReported()
{
    const TextLayout laid = Draw_Question_Text(QStringLiteral("see img:nothere and IMG:pic1"), false, pictures);
    // There is one problem per missing picture, in text order. The first names the file with
    // ".gif" added; the second keeps "IMG:pic1" as written.
    QCOMPARE(laid.problems.size(), 2);
    QVERIFY(laid.problems.at(0).contains(QLatin1String("nothere.gif")));
    QVERIFY(laid.problems.at(1).contains(QLatin1String("IMG:pic1")));
    // The word is drawn where the picture would have gone, and the pen moves
    // on by the word's own width.
    QCOMPARE(describe(laid.ops).mid(1, 2),
             (QStringList{R"(text 960 400 12 plain "img:nothere")", R"(text 2880 400 12 plain "and")"}));
}

void TextLayoutTest::boldSticksToTheSurface()
{
    // Words before the first marker keep whatever bold the surface had; the
    // marker itself toggles the drawing's own flag, which starts false, so
    // after an odd count the next question's first marker leaves it bold.
    const TextLayout odd = Draw_Question_Text(QStringLiteral("a @$b"), false, pictures);
    QVERIFY(odd.boldAfter);
    // "plain" is bold because the bold surface is carried over. The first "@$" flips the drawing's
    // own flag from false to true, so "again" stays bold, and the second flips it back, so "end"
    // is plain.
    const TextLayout next = Draw_Question_Text(QStringLiteral("plain @$again @$ end"), odd.boldAfter, pictures);
    QCOMPARE(describe(next.ops),
             (QStringList{R"(text 300 400 12 bold "plain")", R"(text 1200 400 12 bold "again")",
                          R"(text 2150 400 12 plain "end")"}));
    QVERIFY(!next.boldAfter);
    const TextLayout none = Draw_Question_Text(QStringLiteral("no markers"), true, pictures);
    // With no marker, the flag passed in comes back unchanged.
    QVERIFY(none.boldAfter);
}

void TextLayoutTest::rewrittenTextIsSpacedAndRedrawsDifferently()
{
    const TextLayout first = Draw_Question_Text(QStringLiteral("A @@key words@@ B\tx@+2@$y@-z\r\nend"), false, pictures);
    // The rewritten text puts spaces around every marker, drops the tab and replaces CR LF with "
    // @E ".
    QCOMPARE(first.rewrittenText, QStringLiteral("A  @@ key words @@  Bx @+ 2 @$ y @- z @E end"));
    // The stored text is spaced out again on the next drawing, so the marker
    // after "words" is no longer the next word and the underline runs on.
    const TextLayout again = Draw_Question_Text(QStringLiteral("A  @@ key words @@  B"), false, pictures);
    QVERIFY(describe(again.ops).contains(QStringLiteral("line 1280 650 2280 650")));
}

void TextLayoutTest::longWordPushesPenPastSixteenBits()
{
    // 300 characters: the pen passes 32767 twips. It keeps counting instead
    // of wrapping round, so the next word still goes on a line of its own.
    const QString longWord(300, QLatin1Char('m'));
    // Even as the first word, the long word is moved down to 700, so the line at 400 stays empty.
    const TextLayout laid = Draw_Question_Text(longWord + QStringLiteral(" next"), false, pictures);
    QCOMPARE(describe(laid.ops),
             (QStringList{"text 300 700 12 plain \"" + longWord + "\"", R"(text 300 1000 12 plain "next")"}));
}

void TextLayoutTest::essayTopic_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("style");
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<int>("textBottom");
    const int test = int(EssayTopicStyle::TestWindow);
    const int practice = int(EssayTopicStyle::PracticeWindow);
    // The test window applies the width correction, putting "is" at 1080; the practice window
    // leaves it at 1050.
    QTest::newRow("width correction in the test window")
        << "Time is" << test << QStringList{R"(text 300 400 12 plain "Time")", R"(text 1080 400 12 plain "is")"} << 700;
    QTest::newRow("no correction in the practice window")
        << "Time is" << practice << QStringList{R"(text 300 400 12 plain "Time")", R"(text 1050 400 12 plain "is")"}
        << 700;
    // Here the empty word moves the pen 150, so "b" is at 770 where question text puts it at 620.
    QTest::newRow("empty word moves the pen by 150")
        << "a  b" << test << QStringList{R"(text 300 400 12 plain "a")", R"(text 770 400 12 plain "b")"} << 700;
    // Essay topics read no markup: markers, superscripts and pictures are all drawn as words.
    QTest::newRow("markup is drawn as plain words")
        << "x@+2 @@a@@ img:pic1" << test
        << QStringList{R"(text 300 400 12 plain "x@+2")", R"(text 1130 400 12 plain "@@a@@")",
                       R"(text 2130 400 12 plain "img:pic1")"}
        << 700;
    // Each CR LF moves down 300, so two put "two" at 1000, and the bottom is 1000 + 300 = 1300.
    QTest::newRow("two line breaks give an empty line")
        << "one\r\n\r\ntwo" << test << QStringList{R"(text 300 400 12 plain "one")", R"(text 300 1000 12 plain "two")"}
        << 1300;
}

void TextLayoutTest::essayTopic()
{
    QFETCH(QString, text);
    QFETCH(int, style);
    QFETCH(QStringList, ops);
    QFETCH(int, textBottom);
    const TextLayout laid = Draw_Essay_Topic(text, false, EssayTopicStyle(style));
    QCOMPARE(describe(laid.ops), ops);
    QCOMPARE(laid.TextBottom, textBottom);
    // In every row the last line top lies 300 above the bottom.
    QCOMPARE(laid.lastLineTop, textBottom - 300);
}

void TextLayoutTest::explanation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ops");
    // Explanation lines are 350 apart, and each line after a break starts at 350 instead of 300.
    QTest::newRow("a line break continues at 350, 350 lower")
        << "first\r\nsecond" << QStringList{R"(text 300 400 12 plain "first")", R"(text 350 750 12 plain "second")"};
    // The underline lies 350 below the line top. The line for "ab" runs to where "cd" starts, and
    // the closing marker joined to "cd" ends its line at 1130, before "e".
    QTest::newRow("underline 350 below the line top")
        << "@@ab cd@@ e"
        << QStringList{R"(text 300 400 12 plain "ab")", "line 300 750 790 750", R"(text 790 400 12 plain "cd")",
                       "line 790 750 1130 750", R"(text 1280 400 12 plain "e")"};
    // Explanations do not read "@$", so it is drawn as an ordinary word.
    QTest::newRow("bold marker drawn as its two characters")
        << "a @$ b" << QStringList{R"(text 300 400 12 plain "a")", R"(text 620 400 12 plain "@$")",
                                   R"(text 1110 400 12 plain "b")"};
    // The picture's 450 still adds to the next line, even with a word after it on the same line:
    // 400 + 450 + 350 = 1200.
    QTest::newRow("picture followed by words still lowers the next line")
        << "img:pic1 word\r\nnext"
        << QStringList{"picture 300 400 600x450 pic1.gif", R"(text 1000 400 12 plain "word")",
                       R"(text 350 1200 12 plain "next")"};
}

void TextLayoutTest::explanation()
{
    QFETCH(QString, text);
    QFETCH(QStringList, ops);
    QCOMPARE(describe(Render_Explanation(text, false, pictures).ops), ops);
}

void TextLayoutTest::explanationTotals()
{
    const TextLayout laid = Render_Explanation(QStringLiteral("a\r\nimg:pic1"), false, pictures);
    // total = last line top + pending picture height
    QCOMPARE(laid.TextBottom, 750 + 450);
    // The surface is 10000 taller than the text bottom.
    QCOMPARE(laid.surfaceHeight, 1200 + 10000);
    // Explanations get their own fixed scroll settings.
    QCOMPARE(laid.scroll, (ScrollSettings{200, 1000, 2000}));
}

QTEST_GUILESS_MAIN(TextLayoutTest)
#include "tst_text_layout.moc"
