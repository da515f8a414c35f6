// Notation: "×" for multiplication, never the letter x; and no space before a
// punctuation mark unless the markup forces it. The markup makes the word
// after "@+" or "@-" a raised or lowered run, so "3@+n , what" needs its
// space (or the comma would be raised too), and a picture word "img:NAME "
// ends at a space. Ratios are written "2 : 3" and an ellipsis stands as a
// word of its own.

#include "ContentSource.h"

#include <QTest>

namespace {

// Finds two kinds of notation slip in one text: a letter x used as a times sign, and a space
// before a punctuation mark that no markup rule excuses. Each finding is a line that names where
// it came from and quotes the text around it. The test applies both checks to every text of every
// question and to every passage. It then runs a table of sample texts, each marked accepted or
// not, through the same checks.
QStringList multiplicationProblems(const QString &where, const QString &text)
{
    // A letter x between two numbers (or brackets), as in "3 x 4", "2 x (5",
    // "9 x ... x 8" or "3x4"; "2x + 3" and "x@+2" are algebra.
    static const QRegularExpression letterX(
        QStringLiteral("(?:\\d|\\))\\s+x\\s+(?:\\d|\\(|\\.\\.\\.)|\\.\\.\\.\\s+x\\s+(?:\\d|\\()|\\dx\\d"));
    QStringList problems;
    QRegularExpressionMatchIterator match = letterX.globalMatch(text);
    while (match.hasNext()) {
        const QRegularExpressionMatch found = match.next();
        // The quote starts up to 15 characters before the match, clamped at the start of the text,
        // and runs 30 characters past the match's length.
        problems << QStringLiteral("%1: the letter x used for multiplication in \"%2\"")
                        .arg(where, text.mid(std::max<qsizetype>(0, found.capturedStart() - 15), found.capturedLength() + 30));
    }
    return problems;
}

QStringList spaceProblems(const QString &where, const QString &text)
{
    // Captures the word before the space and the mark; the lookahead drops a dot followed by two
    // more, so a spaced ellipsis as in "+ ... +" is no finding.
    static const QRegularExpression spaceBefore(QStringLiteral("(\\S+) ([,.;:?!)])(?!\\.\\.)"));
    static const QRegularExpression forcedByMarkup(QStringLiteral("@[+-]|^img:"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ratio(QStringLiteral("\\d : \\d"));
    QStringList problems;
    QRegularExpressionMatchIterator it = spaceBefore.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString before = match.captured(1);
        // A word carrying @+ or @-, or starting with img:, forces the space, and so does a word
        // ending in an ellipsis.
        if (forcedByMarkup.match(before).hasMatch() || before.endsWith(QLatin1String("...")))
            continue;
        // Takes five characters centred on the mark, e.g. "2 : 3" from "ratio 2 : 3.", which the
        // ratio pattern matches; group 1 and the space put the mark at least two characters in, so
        // the start is never negative.
        if (ratio.match(text.mid(match.capturedStart(2) - 2, 5)).hasMatch())
            continue;
        problems << QStringLiteral("%1: a space before \"%2\" in \"%3\"")
                        .arg(where, match.captured(2), text.mid(std::max<qsizetype>(0, match.capturedStart() - 20), 30));
    }
    return problems;
}

QStringList notationProblems(const QString &where, const QString &text)
{
    return multiplicationProblems(where, text) + spaceProblems(where, text);
}

} // namespace

class ContentNotationTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void questionsUseExamNotation();
    void passagesUseExamNotation();
    void theChecksCatchBadNotation_data();
    void theChecksCatchBadNotation();

private:
    QList<content::Question> m_questions;
};

void ContentNotationTest::initTestCase()
{
    QStringList problems;
    m_questions = content::questions(problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    QVERIFY(!m_questions.isEmpty());
}

void ContentNotationTest::questionsUseExamNotation()
{
    QStringList problems;
    for (const content::Question &question : std::as_const(m_questions)) {
        for (const QString &text : content::textsOf(question))
            problems << notationProblems(content::label(question), text);
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void ContentNotationTest::passagesUseExamNotation()
{
    const QMap<int, QString> passages = content::passages();
    QVERIFY(!passages.isEmpty());
    QStringList problems;
    for (auto passage = passages.cbegin(); passage != passages.cend(); ++passage)
        problems << notationProblems(QStringLiteral("passage %1").arg(passage.key()), passage.value());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void ContentNotationTest::theChecksCatchBadNotation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("letter x") << "The area is 2 x 3 = 6." << false;
    QTest::newRow("garbled product") << "There are 9 x ... x 8 = 72 ways." << false;
    QTest::newRow("letter x before a bracket") << "The path is (20 + 2 x (2)) long." << false;
    QTest::newRow("letter x, no spaces") << "It is 3x4 metres." << false;
    QTest::newRow("times sign") << "The area is 2 × 3 = 6." << true;
    QTest::newRow("algebra") << "If 2x + 3 = 9 and x@+2 = 9, then x = 3." << true;
    QTest::newRow("space before a comma") << "x@+2 = 4x , which" << false;
    // The word before the colon has @$ markers but no @+ or @-, so nothing excuses the space.
    QTest::newRow("space before a colon") << "@$EXCEPT@$ :" << false;
    // Only "n ?" is flagged here: the comma follows the raised word 3@+n, while the last n carries
    // no markup.
    QTest::newRow("after a raised run") << "If 3@+n , what is n ?" << false;
    QTest::newRow("forced after a raised run") << "If 3@+5 × 3@+n , what is a@-12 ?" << true;
    QTest::newRow("after a picture word") << "img:tri_sides .\nIn the triangle" << true;
    QTest::newRow("ratio") << "in the ratio 2 : 3." << true;
    QTest::newRow("ellipsis") << "m + (m + 1) + ... + (m + 6)" << true;
}

void ContentNotationTest::theChecksCatchBadNotation()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    // A row passes when its text yields no finding exactly when the row is marked accepted.
    QCOMPARE(notationProblems("text", text).isEmpty(), accepted);
}

QTEST_GUILESS_MAIN(ContentNotationTest)
#include "tst_content_notation.moc"
