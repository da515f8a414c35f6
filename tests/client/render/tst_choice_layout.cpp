// Answer choices: bands, radios, review marks, the text rules of choices and
// the hit tests, in the normal layout and in the passage-set column.
#include "render/ChoiceLayout.h"

#include <QtTest>

using namespace render;

namespace {

// Every inline picture here is 40 x 30 pixels (600 x 450 twips); the radio
// picture is 13 pixels wide (195 twips).
const MapPictureSizes pictures{{QStringLiteral("pic1.gif"), QSize(40, 30)}};
constexpr int radioWidth = 195;

// Stores the count as a raw string so rows can feed malformed counts, and copies at most
// maxChoices texts into the first slots; extra texts are dropped and the remaining slots keep
// their default value.
ChoiceFields fieldsWith(const QString &count, const QStringList &texts)
{
    ChoiceFields fields;
    fields.ChoiceCount = count;
    for (int i = 0; i < texts.size() && i < maxChoices; ++i)
        fields.ChoiceText[i] = texts.at(i);
    return fields;
}

// The five one-letter choices used by the band, set and hit tests; with a text bottom of 1000
// their bands run 1500..1800 up to 3500..3800.
ChoiceFields fiveLetters()
{
    return fieldsWith(QStringLiteral("5"), {"A", "B", "C", "D", "E"});
}

// Collects the describe() line of each radio op, in draw order, so radio placement and marks are
// checked apart from the text.
QStringList radios(const DrawOps &ops)
{
    QStringList found;
    for (const DrawOp &op : ops) {
        if (std::holds_alternative<RadioOp>(op))
            found << describe(op);
    }
    return found;
}

// The complement of radios(): every text and picture op, in draw order.
QStringList withoutRadios(const DrawOps &ops)
{
    QStringList found;
    for (const DrawOp &op : ops) {
        if (!std::holds_alternative<RadioOp>(op))
            found << describe(op);
    }
    return found;
}

// Copies every one of the maxChoices slots, including those of choices not drawn, into a QList
// that QCOMPARE can print and compare with a list literal.
QList<int> bands(const std::array<int, maxChoices> &values)
{
    return QList<int>(values.begin(), values.end());
}

} // namespace

class ChoiceLayoutTest final : public QObject
{
    Q_OBJECT
private slots:
    void fiveOneLineChoices();
    void choiceText_data();
    void choiceText();
    void pictureHeightOnlyCountsOnTheLastLine_data();
    void pictureHeightOnlyCountsOnTheLastLine();
    void choiceCount_data();
    void choiceCount();
    void reviewMarks_data();
    void reviewMarks();
    void rewrittenTexts();
    void spokenTextOfEachChoice();
    void boldCarriesOverFromTheQuestion();
    void setChoicesTouch();
    void setChoiceText_data();
    void setChoiceText();
    void hitTests_data();
    void hitTests();
    void bandsOfChoicesNotDrawnAreNeverHit();
    void radioWidthFromPicture();
};

// Text bottom 1000 puts the first band 500 below it at 1500; a one-line band is 300 tall
// (1500..1800) and the next starts 200 lower (2000), a step of 500. The radio sits at x 1705, 80
// below the band top, and the text at 2000. Scroll max 2800 is the last bottom 3800 minus the text
// bottom 1000, and the surface height 13800 is that bottom plus 10000.
void ChoiceLayoutTest::fiveOneLineChoices()
{
    const ChoiceLayout laid = Draw_Choices(fiveLetters(), 1000, {false, false, radioWidth}, pictures);
    QCOMPARE(bands(laid.ChoiceTop), (QList<int>{1500, 2000, 2500, 3000, 3500}));
    QCOMPARE(bands(laid.ChoiceBottom), (QList<int>{1800, 2300, 2800, 3300, 3800}));
    QCOMPARE(radios(laid.ops).first(), QStringLiteral("radio 1 unselected 1705 1580 190 enabled"));
    QCOMPARE(radios(laid.ops).last(), QStringLiteral("radio 5 unselected 1705 3580 190 enabled"));
    QCOMPARE(withoutRadios(laid.ops).first(), QStringLiteral(R"(text 2000 1500 12 plain "A")"));
    QCOMPARE(laid.scroll, (ScrollSettings{2800, 1000, 2000}));
    QCOMPARE(laid.surfaceHeight, 13800);
    QVERIFY(laid.problems.isEmpty());
}

// Rows trace pen advances. A raised or lowered run is drawn at size 10, 220 right of the word
// before it; raised sits 20 above the line (1480) and lowered 80 below (1580). A line break
// returns to x 2000, 300 lower. The picture row gives 2000 + 600 + 100 + 150 = 2850 for the next
// word.
void ChoiceLayoutTest::choiceText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ops");
    QTest::newRow("superscript") << "x@+2 y"
                                 << QStringList{R"(text 2000 1500 12 plain "x")", R"(text 2220 1480 10 plain "2")",
                                                R"(text 2540 1500 12 plain "y")"};
    QTest::newRow("subscript placed like the superscript, 80 below")
        << "H@-2" << QStringList{R"(text 2000 1500 12 plain "H")", R"(text 2220 1580 10 plain "2")"};
    QTest::newRow("paragraph") << "a\r\nb"
                               << QStringList{R"(text 2000 1500 12 plain "a")", R"(text 2000 1800 12 plain "b")"};
    QTest::newRow("a picture advances its width, 100, and the empty word's 150")
        << "img:pic1 after"
        << QStringList{"picture 2000 1500 600x450 pic1.gif", R"(text 2850 1500 12 plain "after")"};
    QTest::newRow("only the lower-case prefix is removed")
        << "Img:pic1" << QStringList{R"(text 2000 1500 12 plain "Img:pic1")"};
    QTest::newRow("underline and bold markers are plain words")
        << "a@@b @$c" << QStringList{R"(text 2000 1500 12 plain "a@@b")", R"(text 2830 1500 12 plain "@$c")"};
    QTest::newRow("an empty word moves the pen by 150")
        << "a  b" << QStringList{R"(text 2000 1500 12 plain "a")", R"(text 2470 1500 12 plain "b")"};
}

// Lays out one choice holding the row's text and compares every non-radio op with the row's list.
void ChoiceLayoutTest::choiceText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, ops);
    const ChoiceLayout laid = Draw_Choices(fieldsWith("1", {text}), 1000, {false, false, radioWidth}, pictures);
    QCOMPARE(withoutRadios(laid.ops), ops);
}

// The first row's bottom is the line top 1500, plus the picture's 450, plus the line's 300.
void ChoiceLayoutTest::pictureHeightOnlyCountsOnTheLastLine_data()
{
    const QString wide(10, QLatin1Char('w'));
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bottom");
    QTest::newRow("picture on the only line") << "img:pic1 after" << 1500 + 450 + 300;
    // The picture leaves the pen at 2850; five wide words fit after it and the
    // sixth starts the line at 1800, where no picture is pending.
    QTest::newRow("picture on an earlier line")
        << "img:pic1 " + QStringList(6, wide).join(QLatin1Char(' ')) << 1800 + 300;
}

// A second choice, "next", checks that the following band still starts 200 below the first band's
// bottom.
void ChoiceLayoutTest::pictureHeightOnlyCountsOnTheLastLine()
{
    QFETCH(QString, text);
    QFETCH(int, bottom);
    const ChoiceLayout laid =
        Draw_Choices(fieldsWith("2", {text, "next"}), 1000, {false, false, radioWidth}, pictures);
    QCOMPARE(laid.ChoiceBottom[0], bottom);
    QCOMPARE(laid.ChoiceTop[1], bottom + 200);
}

// The count must be plain digits: a leading blank, a minus sign, letters or an empty string draw
// nothing and add a problem. A count above five is cut to five drawn choices and is also reported;
// "0" draws none without a problem.
void ChoiceLayoutTest::choiceCount_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("drawn");
    QTest::addColumn<bool>("reported");
    QTest::newRow("three") << "3" << 3 << false;
    QTest::newRow("none") << "0" << 0 << false;
    QTest::newRow("more than five") << "7" << 5 << true;
    QTest::newRow("not a number") << "abc" << 0 << true;
    QTest::newRow("empty") << "" << 0 << true;
    QTest::newRow("with a blank") << " 4" << 0 << true;
    QTest::newRow("negative") << "-2" << 0 << true;
}

// Checks the drawn count, one radio per drawn choice, and whether any problem was added, then lays
// out the passage-set column to see that it parses the count the same way.
void ChoiceLayoutTest::choiceCount()
{
    QFETCH(QString, count);
    QFETCH(int, drawn);
    QFETCH(bool, reported);
    ChoiceFields fields = fiveLetters();
    fields.ChoiceCount = count;
    const ChoiceLayout laid = Draw_Choices(fields, 1000, {false, false, radioWidth}, pictures);
    QCOMPARE(laid.drawnChoices, drawn);
    QCOMPARE(radios(laid.ops).size(), drawn);
    QCOMPARE(!laid.problems.isEmpty(), reported);
    // With nothing drawn the container still gets its settings from c.
    const int c = drawn == 0 ? 1300 : laid.ChoiceBottom[drawn - 1];
    QCOMPARE(laid.scroll.max, c - 1000);
    const ChoiceLayout set = Draw_Set_Choices(fields, 1000, 1000, {false, false, radioWidth});
    QCOMPARE(set.drawnChoices, drawn);
}

// Review mode disables every radio. A marked radio moves 300 left, from 1705 to 1405, and an
// unmarked one stays at 1705 as unselected. An unreadable answer counts as unanswered; an
// unreadable correct choice adds one problem, marks nothing, and leaves the answer shown as
// selected at 1705. Run mode ignores both fields.
void ChoiceLayoutTest::reviewMarks_data()
{
    QTest::addColumn<bool>("review");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("correct");
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<int>("problems");
    const QString one = QStringLiteral("radio 1 unselected 1705 1580 190 disabled");
    const QString two = QStringLiteral("radio 2 unselected 1705 2080 190 disabled");
    const QString three = QStringLiteral("radio 3 unselected 1705 2580 190 disabled");
    QTest::newRow("correct choice chosen") << true << "2" << "2"
                                           << QStringList{one, "radio 2 correct-chosen 1405 2080 190 disabled", three}
                                           << 0;
    QTest::newRow("wrong answer") << true << "1" << "3"
                                  << QStringList{"radio 1 wrong-chosen 1405 1580 190 disabled", two,
                                                 "radio 3 correct-not-chosen 1405 2580 190 disabled"}
                                  << 0;
    QTest::newRow("unanswered") << true << "" << "3"
                                << QStringList{one, two, "radio 3 correct-not-chosen 1405 2580 190 disabled"} << 0;
    QTest::newRow("stored answer not a number")
        << true << "x" << "1" << QStringList{"radio 1 correct-not-chosen 1405 1580 190 disabled", two, three} << 1;
    QTest::newRow("correct choice not a number")
        << true << "2" << "?" << QStringList{one, "radio 2 selected 1705 2080 190 disabled", three} << 1;
    QTest::newRow("run mode marks nothing")
        << false << "2" << "2"
        << QStringList{"radio 1 unselected 1705 1580 190 enabled", "radio 2 unselected 1705 2080 190 enabled",
                       "radio 3 unselected 1705 2580 190 enabled"}
        << 0;
}

// The ChoiceSetting members are, in order, review, bold carried in and radio width.
void ChoiceLayoutTest::reviewMarks()
{
    QFETCH(bool, review);
    QFETCH(QString, answer);
    QFETCH(QString, correct);
    QFETCH(QStringList, marks);
    QFETCH(int, problems);
    ChoiceFields fields = fieldsWith("3", {"A", "B", "C"});
    fields.Answer = answer;
    fields.CorrectChoice = correct;
    const ChoiceLayout laid = Draw_Choices(fields, 1000, {review, false, radioWidth}, pictures);
    QCOMPARE(radios(laid.ops), marks);
    QCOMPARE(laid.problems.size(), problems);

    // The passage-set column marks the same choices, the check mark at x = 0.
    const ChoiceLayout set = Draw_Set_Choices(fields, 1000, 1000, {review, false, radioWidth});
    // Finds each choice's radio by its 1-based number in both layouts; the dereference expects
    // every choice's radio to be present.
    for (int i = 0; i < 3; ++i) {
        const RadioOp normal = std::get<RadioOp>(*std::find_if(laid.ops.begin(), laid.ops.end(), [i](const DrawOp &op) {
            return std::holds_alternative<RadioOp>(op) && std::get<RadioOp>(op).choice == i + 1;
        }));
        const RadioOp inSet = std::get<RadioOp>(*std::find_if(set.ops.begin(), set.ops.end(), [i](const DrawOp &op) {
            return std::holds_alternative<RadioOp>(op) && std::get<RadioOp>(op).choice == i + 1;
        }));
        QCOMPARE(inSet.picture, normal.picture);
        QCOMPARE(inSet.enabled, normal.enabled);
        // A radio at the marked left of 1405 maps to 0 in the column; an unmarked one sits at 500
        // - 195 = 305.
        QCOMPARE(inSet.left, normal.left == 1405 ? 0 : 500 - radioWidth);
    }
}

// The normal layout splits raised and lowered runs into words of their own ("x@+2" becomes "x @+
// 2") and turns each line break into " @E "; the "@@" markers stay joined. The column only
// replaces the line break.
void ChoiceLayoutTest::rewrittenTexts()
{
    ChoiceFields fields = fieldsWith("1", {"x@+2\r\ny@-3 @@a@@", "", "", "", "z@+1"});
    const ChoiceLayout laid = Draw_Choices(fields, 1000, {}, pictures);
    QCOMPARE(laid.rewrittenText[0], QStringLiteral("x @+ 2 @E y @- 3 @@a@@"));
    // Every field is rewritten, drawn or not.
    QCOMPARE(laid.rewrittenText[4], QStringLiteral("z @+ 1"));
    const ChoiceLayout set = Draw_Set_Choices(fields, 1000, 1000, {});
    QCOMPARE(set.rewrittenText[0], QStringLiteral("x@+2 @E y@-3 @@a@@"));
}

// spokenText takes a 1-based choice number. In the normal layout it joins the drawn words with
// single spaces, leaving out the run markers, so "x@+2 plus\r\ny" is spoken as "x 2 plus y".
void ChoiceLayoutTest::spokenTextOfEachChoice()
{
    const ChoiceFields fields = fieldsWith("3", {"x@+2 plus\r\ny", "img:pic1 only", "", "", "not drawn"});
    const ChoiceLayout laid = Draw_Choices(fields, 1000, {false, false, radioWidth}, pictures);
    QCOMPARE(laid.spokenText(1), QStringLiteral("x 2 plus y"));
    QCOMPARE(laid.spokenText(2), QStringLiteral("only")); // the picture says nothing
    QCOMPARE(laid.spokenText(3), QString());              // drawn, but empty
    QCOMPARE(laid.spokenText(5), QString());              // not drawn
    // The passage-set column draws its words as they stand.
    const ChoiceLayout set = Draw_Set_Choices(fields, 1000, 1000, {});
    QCOMPARE(set.spokenText(1), QStringLiteral("x@+2 plus y"));
    QCOMPARE(set.spokenText(2), QStringLiteral("img:pic1 only"));
}

// A true second setting member, carried over from the question, draws the choice text bold and is
// still set in boldAfter afterwards.
void ChoiceLayoutTest::boldCarriesOverFromTheQuestion()
{
    const ChoiceLayout laid = Draw_Choices(fieldsWith("1", {"bold"}), 1000, {false, true, radioWidth}, pictures);
    QCOMPARE(withoutRadios(laid.ops), QStringList{R"(text 2000 1500 12 bold "bold")"});
    QVERIFY(laid.boldAfter);
}

// In the column, bands touch: each bottom is the next top, 450 apart for one-line choices. Text
// starts at x 600 and the radio at 305, again 80 below the band top. The surface height is 3950 +
// 10000, but scroll max is 32000 here rather than bottom minus text bottom.
void ChoiceLayoutTest::setChoicesTouch()
{
    // y starts 500 below the greater of the two bottoms.
    const ChoiceLayout laid = Draw_Set_Choices(fiveLetters(), 1000, 1200, {false, false, radioWidth});
    QCOMPARE(bands(laid.ChoiceTop), (QList<int>{1700, 2150, 2600, 3050, 3500}));
    QCOMPARE(bands(laid.ChoiceBottom), (QList<int>{2150, 2600, 3050, 3500, 3950}));
    QCOMPARE(radios(laid.ops).first(), QStringLiteral("radio 1 unselected 305 1780 190 enabled"));
    QCOMPARE(withoutRadios(laid.ops).first(), QStringLiteral(R"(text 600 1700 12 plain "A")"));
    QCOMPARE(laid.surfaceHeight, 13950);
    QCOMPARE(laid.scroll, (ScrollSettings{32000, 1000, 2000}));
    // With a text bottom of 2000 above the set bottom of 1200, the first band starts at 2000 +
    // 500.
    const ChoiceLayout later = Draw_Set_Choices(fiveLetters(), 2000, 1200, {false, false, radioWidth});
    QCOMPARE(later.ChoiceTop[0], 2500);
}

// In the column a ten-letter wide word advances 1850 (600 to 2450), so the third one wraps to x
// 600 on the line at 1800. A one-line band ends 450 below its top, 1950, and a two-line one at
// 2250.
void ChoiceLayoutTest::setChoiceText_data()
{
    const QString wide(10, QLatin1Char('w'));
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<int>("bottom");
    QTest::newRow("two wide words a line")
        << QStringList(3, wide).join(QLatin1Char(' '))
        << QStringList{"text 600 1500 12 plain \"" + wide + "\"", "text 2450 1500 12 plain \"" + wide + "\"",
                       "text 600 1800 12 plain \"" + wide + "\""}
        << 2250;
    QTest::newRow("markup drawn as plain words")
        << "x@+2 img:pic1" << QStringList{R"(text 600 1500 12 plain "x@+2")", R"(text 1430 1500 12 plain "img:pic1")"}
        << 1950;
    QTest::newRow("paragraph") << "a\r\nb"
                               << QStringList{R"(text 600 1500 12 plain "a")", R"(text 600 1800 12 plain "b")"} << 2250;
    // The column's lines run to 450 short of its edge, 4965 here: a ten-letter
    // word at 3280 ends at 4780 and stays on the line (800 short, it broke).
    const QString seven(7, QLatin1Char('m'));
    const QString ten(10, QLatin1Char('m'));
    QTest::newRow("lines run to 450 short of the edge")
        << QStringList{seven, seven, ten}.join(QLatin1Char(' '))
        << QStringList{"text 600 1500 12 plain \"" + seven + "\"", "text 1940 1500 12 plain \"" + seven + "\"",
                       "text 3280 1500 12 plain \"" + ten + "\""}
        << 1950;
}

// A set bottom of 0 leaves the text bottom of 1000 to place the band at 1500.
void ChoiceLayoutTest::setChoiceText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, ops);
    QFETCH(int, bottom);
    const ChoiceLayout laid = Draw_Set_Choices(fieldsWith("1", {text}), 1000, 0, {false, false, radioWidth});
    QCOMPARE(withoutRadios(laid.ops), ops);
    QCOMPARE(laid.ChoiceBottom[0], bottom);
}

// The normal layout needs x above 1600 and takes a band's top and bottom as inside it. The gap
// from 1800 to 2000 and anything below 3800 pick nothing. The column needs x above 200, and the
// edge 2150 shared by bands 1 and 2 belongs to band 1.
void ChoiceLayoutTest::hitTests_data()
{
    QTest::addColumn<bool>("passageSet");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("choice");
    QTest::newRow("x = 1600 picks nothing") << false << 1600 << 1500 << 0;
    QTest::newRow("x = 1601 picks the band") << false << 1601 << 1500 << 1;
    QTest::newRow("band bottom included") << false << 1601 << 1800 << 1;
    QTest::newRow("gap between bands") << false << 5000 << 1900 << 0;
    QTest::newRow("last band") << false << 5000 << 3800 << 5;
    QTest::newRow("below the last band") << false << 5000 << 3801 << 0;
    QTest::newRow("set: x = 200 picks nothing") << true << 200 << 1700 << 0;
    QTest::newRow("set: shared edge goes to the first band") << true << 201 << 2150 << 1;
    QTest::newRow("set: next band") << true << 201 << 2151 << 2;
}

// Both hit tests return a 1-based choice number, or 0 for no choice.
void ChoiceLayoutTest::hitTests()
{
    QFETCH(bool, passageSet);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, choice);
    if (passageSet) {
        const ChoiceLayout laid = Draw_Set_Choices(fiveLetters(), 1000, 1200, {});
        QCOMPARE(hitSetChoice(laid, x, y), choice);
    } else {
        const ChoiceLayout laid = Draw_Choices(fiveLetters(), 1000, {}, pictures);
        QCOMPARE(hitChoice(laid, x, y), choice);
    }
}

// y 3000 is where the fourth band lies when five choices are drawn; with three drawn it is a miss,
// as is y 0 above every band. A count of "x" draws nothing, so no point hits.
void ChoiceLayoutTest::bandsOfChoicesNotDrawnAreNeverHit()
{
    const ChoiceLayout three = Draw_Choices(fieldsWith("3", {"A", "B", "C"}), 1000, {}, pictures);
    QCOMPARE(hitChoice(three, 5000, 3000), 0);
    QCOMPARE(hitChoice(three, 5000, 0), 0);
    const ChoiceLayout none = Draw_Choices(fieldsWith("x", {}), 1000, {}, pictures);
    QCOMPARE(hitChoice(none, 5000, 0), 0);
}

// The width comes from the 13-pixel "radio-button.jpg" entry at 15 twips a pixel; with no such
// picture it is 0.
void ChoiceLayoutTest::radioWidthFromPicture()
{
    const MapPictureSizes interface{{QStringLiteral("radio-button.jpg"), QSize(13, 13)}};
    QCOMPARE(radioWidthTwips(interface), 195);
    QCOMPARE(radioWidthTwips(MapPictureSizes{}), 0);
}

QTEST_GUILESS_MAIN(ChoiceLayoutTest)
#include "tst_choice_layout.moc"
