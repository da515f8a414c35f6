// The sections as both sides name them: each section's letter and record
// name, read back in every spelling the wire uses, and what is no section.
#include "protocol/Section.h"

#include <QtTest>

using protocol::Section;

// Lets QTest data columns and QFETCH hold a Section and an optional Section.
Q_DECLARE_METATYPE(Section)
Q_DECLARE_METATYPE(std::optional<Section>)

class ProtocolWordsTest final : public QObject
{
    Q_OBJECT
private slots:
    void sectionsRoundTrip_data();
    void sectionsRoundTrip();
    void textsThatAreNoSection_data();
    void textsThatAreNoSection();
};

void ProtocolWordsTest::sectionsRoundTrip_data()
{
    QTest::addColumn<Section>("section");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("name");
    // Each row gives a section, its one-letter form and its record name.
    QTest::newRow("essay") << Section::Essay << "a" << "awa";
    QTest::newRow("quantitative") << Section::Quantitative << "q" << "quantitative";
    QTest::newRow("verbal") << Section::Verbal << "v" << "verbal";
}

void ProtocolWordsTest::sectionsRoundTrip()
{
    QFETCH(Section, section);
    QFETCH(QString, letter);
    QFETCH(QString, name);
    // Checks both directions: section to letter and name, then letter and name back to the same
    // section.
    QCOMPARE(QString(protocol::sectionLetter(section)), letter);
    QCOMPARE(protocol::sectionName(section), name);
    QCOMPARE(protocol::sectionOfLetter(letter), std::optional<Section>(section));
    // The run record keeps the current section as an upper-case letter.
    QCOMPARE(protocol::sectionOfLetter(letter.toUpper()), std::optional<Section>(section));
    // Names are not read case-insensitively: "Verbal" is rejected below.
    QCOMPARE(protocol::sectionOfName(name), std::optional<Section>(section));
}

void ProtocolWordsTest::textsThatAreNoSection_data()
{
    QTest::addColumn<QString>("text");
    // Each text must fail both lookups: no trimming, no trailing colon, no capitalised name and no
    // near-miss word.
    QTest::newRow("empty") << "";
    QTest::newRow("other letter") << "x";
    QTest::newRow("letter with its colon") << "q:";
    QTest::newRow("name in capitals") << "Verbal";
    QTest::newRow("name with a space") << "awa ";
    QTest::newRow("content key of the essays") << "essays";
}

void ProtocolWordsTest::textsThatAreNoSection()
{
    QFETCH(QString, text);
    // Both lookups give an empty optional rather than some default section.
    QVERIFY(!protocol::sectionOfName(text).has_value());
    QVERIFY(!protocol::sectionOfLetter(text).has_value());
}

// No QApplication is created; the lookups need none.
QTEST_APPLESS_MAIN(ProtocolWordsTest)
#include "tst_protocol_words.moc"
