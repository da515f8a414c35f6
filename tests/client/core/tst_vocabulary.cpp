// The reply vocabulary, request addresses and the escaping routine.
#include "core/EscapeText.h"
#include "core/Replies.h"
#include "core/ServiceAddress.h"
#include "core/UserIdentity.h"

#include <QtTest>

// Checks the reply parsing, the integer reading, the escaping and the address building directly,
// with no service involved, so it runs without a GUI.
class VocabularyTest final : public QObject
{
    Q_OBJECT
private slots:
    void taggedReplies_data();
    void taggedReplies();
    void wholeReplyWords();
    void plainSplitKeepsEmptyPieces_data();
    void plainSplitKeepsEmptyPieces();
    void int16Values_data();
    void int16Values();
    void userIdText();
    void escapeText_data();
    void escapeText();
    void baseUrl_data();
    void baseUrl();
    void baseUrlChoice();
    void requestPaths_data();
    void requestPaths();
};

void VocabularyTest::taggedReplies_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("tagged");
    QTest::addColumn<QString>("payload");
    // hasTag is a case-sensitive prefix test at the start of the reply. payload returns what
    // follows the tag, so "RESULT:a~~~b" minus the seven characters of "RESULT:" leaves "a~~~b".
    QTest::newRow("payload after tag") << "RESULT:a~~~b" << "RESULT:" << true << "a~~~b";
    // A reply equal to its tag is tagged with an empty payload, so payload must tell "no tag"
    // (nullopt) apart from "nothing after it" (an empty string).
    QTest::newRow("tag alone") << "QUESOK" << "QUESOK" << true << "";
    // "RESULT" is one character shorter than "RESULT:", so the prefix test must fail rather than
    // read past the end of the reply.
    QTest::newRow("shorter than tag") << "RESULT" << "RESULT:" << false << "";
    QTest::newRow("case matters") << "result:x" << "RESULT:" << false << "";
    // Replies are not trimmed, so a leading space defeats the match.
    QTest::newRow("leading space") << " USEROK;1;0" << "USEROK" << false << "";
    QTest::newRow("empty reply") << "" << "LEFT:" << false << "";
}

void VocabularyTest::taggedReplies()
{
    QFETCH(QString, reply);
    QFETCH(QString, tag);
    QFETCH(bool, tagged);
    QFETCH(QString, payload);
    QCOMPARE(replies::hasTag(reply, tag), tagged);
    const std::optional<QString> cut = replies::payload(reply, tag);
    QCOMPARE(cut.has_value(), tagged);
    if (tagged)
        QCOMPARE(*cut, payload);
}

void VocabularyTest::wholeReplyWords()
{
    QVERIFY(replies::isWord(QStringLiteral("EMPTY"), QStringLiteral("EMPTY")));
    // isWord needs the whole reply to equal the word. A trailing newline or an extra letter fails,
    // and so does a reply that is only a prefix of the word, as the "USERBAD" row shows.
    QVERIFY(!replies::isWord(QStringLiteral("EMPTY\n"), QStringLiteral("EMPTY")));
    QVERIFY(!replies::isWord(QStringLiteral("EMPTYX"), QStringLiteral("EMPTY")));
    QVERIFY(!replies::isWord(QString(), QStringLiteral("EMPTY")));
    QVERIFY(!replies::isWord(QStringLiteral("USERBAD"), QStringLiteral("USERBAD;")));
}

void VocabularyTest::plainSplitKeepsEmptyPieces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("pieces");
    QTest::newRow("records") << "a~~~b####c~~~d" << "####" << QStringList{"a~~~b", "c~~~d"};
    // A trailing separator yields a final empty piece instead of being dropped, so the piece count
    // follows the separator count.
    QTest::newRow("trailing separator") << "a####b####" << "####" << QStringList{"a", "b", ""};
    QTest::newRow("empty middle") << "a,,b" << "," << QStringList{"a", "", "b"};
    QTest::newRow("no separator") << "abc" << ";" << QStringList{"abc"};
    // The separator matches only as a whole: the "~~" inside "a~~b" is not a partial "~~~", so
    // "a~~b~~~c" gives two pieces.
    QTest::newRow("multi-character separator is whole") << "a~~b~~~c" << "~~~" << QStringList{"a~~b", "c"};
}

void VocabularyTest::plainSplitKeepsEmptyPieces()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(QStringList, pieces);
    QCOMPARE(replies::plainSplit(text, separator), pieces);
}

void VocabularyTest::int16Values_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "42" << true << 42;
    QTest::newRow("negative") << "-7" << true << -7;
    // The bounds are exactly qint16's range; one past either end must be rejected rather than
    // wrapped.
    QTest::newRow("lowest") << "-32768" << true << -32768;
    QTest::newRow("highest") << "32767" << true << 32767;
    QTest::newRow("above range") << "32768" << false << 0;
    QTest::newRow("below range") << "-32769" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("letters") << "7a" << false << 0;
    // Parsing is strict, allowing no surrounding blanks, trailing letters or decimal point. The 0
    // in failing rows is never read, because only has_value is compared.
    QTest::newRow("blank around") << " 7" << false << 0;
    QTest::newRow("fraction") << "7.5" << false << 0;
}

void VocabularyTest::int16Values()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    const std::optional<qint16> read = replies::toInt16(text);
    QCOMPARE(read.has_value(), valid);
    if (valid)
        QCOMPARE(int(*read), value);
}

void VocabularyTest::userIdText()
{
    // The global-scope qualifier is needed because this slot's own name hides the free function
    // userIdText.
    QCOMPARE(::userIdText(UserIdentity{42, {}}), QStringLiteral("42"));
    QCOMPARE(::userIdText(UserIdentity{-7, {}}), QStringLiteral("-7"));
}

void VocabularyTest::escapeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    // These rows define the mapping. An apostrophe is doubled, "&" becomes "~038" and "?" becomes
    // "~063", so "What's 2&2?" gives "What''s 2~0382~063".
    QTest::newRow("all three") << "What's 2&2?" << "What''s 2~0382~063";
    // A lone tilde, newlines and non-ASCII letters are left alone.
    QTest::newRow("unchanged") << "Plain text ~ with\nlines and \u00e9" << "Plain text ~ with\nlines and \u00e9";
    QTest::newRow("empty") << "" << "";
    // "?" is replaced first, so its "~063" is not touched by the later steps.
    QTest::newRow("order") << "?&''" << "~063~038''''";
}

void VocabularyTest::escapeText()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(Escape_Text(text), escaped);
}

void VocabularyTest::baseUrl_data()
{
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("normalized");
    QTest::newRow("slash added") << "http://127.0.0.1:8765" << "http://127.0.0.1:8765/";
    QTest::newRow("kept") << "https://exam.example/orax/" << "https://exam.example/orax/";
    QTest::newRow("folder without slash") << "http://host/orax" << "http://host/orax/";
    // Rejected inputs give nullopt, shown here as an empty string through value_or. They are
    // non-http schemes, relative text, a missing host and any query.
    QTest::newRow("not http") << "ftp://host/" << "";
    QTest::newRow("relative") << "orax/" << "";
    QTest::newRow("no host") << "http:///x" << "";
    QTest::newRow("with query") << "http://host/?a=1" << "";
}

void VocabularyTest::baseUrl()
{
    QFETCH(QString, configured);
    QFETCH(QString, normalized);
    const std::optional<QString> url = service::normalizeBaseUrl(configured);
    QCOMPARE(url.value_or(QString()), normalized);
}

void VocabularyTest::baseUrlChoice()
{
    // The first non-empty argument wins. With both empty, the fallback is the loopback address on
    // port 8765.
    QCOMPARE(service::chooseBaseUrl("http://a/", "http://b/"), QStringLiteral("http://a/"));
    QCOMPARE(service::chooseBaseUrl({}, "http://b/"), QStringLiteral("http://b/"));
    QCOMPARE(service::chooseBaseUrl({}, {}), QStringLiteral("http://127.0.0.1:8765/"));
}

void VocabularyTest::requestPaths_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QueryKeys>("keys");
    QTest::addColumn<QString>("path");
    // requestPath keeps the keys in the order given and joins them with "&" after a single "?".
    // With no keys there is no "?" at all.
    QTest::newRow("no keys") << "show.asp" << QueryKeys{} << "show.asp";
    QTest::newRow("keys in order, as typed") << "start_app.asp" << QueryKeys{{"Uname", "ann@box"}, {"pass", "abc"}}
                                             << "start_app.asp?Uname=ann@box&pass=abc";
    // Text already passed through Escape_Text changes only at the space, so the tildes and the
    // doubled apostrophe reach the service intact.
    QTest::newRow("escaped text passes") << "set_question.asp" << QueryKeys{{"answer", "What''s 2~0382~063"}}
                                         << "set_question.asp?answer=What''s%202~0382~063";
    // Each of "&", "=", "+", "#", "%" and the space is percent-encoded. Left raw, they would end
    // the value, start a key, read as a space, cut off the URL or start an escape.
    QTest::newRow("characters that would change the query")
        << "x.asp" << QueryKeys{{"v", "a&b=c+d#e%f g"}} << "x.asp?v=a%26b%3Dc%2Bd%23e%25f%20g";
    // Non-ASCII letters are encoded as their UTF-8 bytes, so "ü" gives %C3%BC.
    QTest::newRow("non-ASCII as UTF-8") << "x.asp" << QueryKeys{{"us", "J\u00fcrg"}} << "x.asp?us=J%C3%BCrg";
    // An empty value still writes "a=", so the key is sent.
    QTest::newRow("empty value") << "x.asp" << QueryKeys{{"a", ""}, {"b", "1"}} << "x.asp?a=&b=1";
}

void VocabularyTest::requestPaths()
{
    QFETCH(QString, script);
    QFETCH(QueryKeys, keys);
    QFETCH(QString, path);
    QCOMPARE(service::requestPath(script, keys), path);
}

QTEST_GUILESS_MAIN(VocabularyTest)
#include "tst_vocabulary.moc"
