// Refusing a second running copy, but not the leftover of a crashed one.
#include "core/SingleInstance.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class SingleInstanceTest final : public QObject
{
    Q_OBJECT
private slots:
    void secondCopyIsRefused();
    void staleLockDoesNotBlock();
};

void SingleInstanceTest::secondCopyIsRefused()
{
    QTemporaryDir folder;
    SingleInstance first(folder.path());
    QVERIFY(first.acquire());
    SingleInstance second(folder.path());
    QVERIFY(!second.acquire());
    first.release();
    QVERIFY(second.acquire());
}

void SingleInstanceTest::staleLockDoesNotBlock()
{
    QTemporaryDir folder;
    SingleInstance crashed(folder.path());
    // The lock a crashed copy leaves: the id of a process that no longer runs.
    QFile lock(crashed.lockPath());
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write("2147483000\norax\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();

    SingleInstance next(folder.path());
    QVERIFY(next.acquire());
}

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_single_instance.moc"
