// The one rule for file names that cross the wire, as the picture update, the
// layout engine, the painting surface and the service's picture script use it.
#include "protocol/SafeFileName.h"

#include <QtTest>

class SafeFileNameTest final : public QObject
{
    Q_OBJECT
private slots:
    void plainFileNames_data();
    void plainFileNames();
};

void SafeFileNameTest::plainFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    // Plain names may contain spaces, dots, dashes, underscores and non-ASCII letters, and may
    // begin with a dot.
    QTest::newRow("picture") << "q305_1.gif" << true;
    QTest::newRow("space, dot and dash inside") << "fig 1.b-2.jpg" << true;
    QTest::newRow("letters beyond ASCII") << QStringLiteral("Zoë_ü.gif") << true;
    QTest::newRow("hidden-looking name") << ".gif" << true;
    // Rejected: empty, "." and "..", any ".." inside, any path separator or drive colon, and any
    // control character.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("dot dot inside") << "a..b" << false;
    QTest::newRow("climbs out") << "../x.gif" << false;
    QTest::newRow("sub folder") << "a/b" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("drive") << "c:x" << false;
    QTest::newRow("line break") << "a\nb.gif" << false;
    // The NUL is appended as a QChar because a C string literal would end at it.
    QTest::newRow("NUL") << QString("a") + QChar(0) + "b" << false;
    QTest::newRow("control") << QString("a") + QChar(1) + "b" << false;
    QTest::newRow("DEL") << QString("a") + QChar(0x7f) + "b" << false;
    // U+0085 lies in the C1 control range, rejected like the ASCII controls and DEL.
    QTest::newRow("C1 control") << QString("a") + QChar(0x85) + "b" << false;
}

void SafeFileNameTest::plainFileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    // Each name is checked on its own; the result must equal the plain flag exactly.
    QCOMPARE(protocol::isPlainFileName(name), plain);
}

QTEST_APPLESS_MAIN(SafeFileNameTest)
#include "tst_safe_file_name.moc"
