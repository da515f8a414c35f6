// Bringing the question picture folder up to date with the service's list.
#include "core/ServiceAddress.h"
#include "core/ServiceRequest.h"
#include "shell/core/PictureUpdate.h"
#include "support/FakeService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Returns the file's bytes, or an empty array when it cannot be opened, so a missing file compares
// unequal to expected content.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates or overwrites the file with exactly the given bytes.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class PictureUpdateTest final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void fetchesOnlyMissingPicturesByteExact();
    void counterWalksTheList();
    void allPresentDownloadsNothing();
    void refusedNamesAreNeverWritten();
    void emptyListIsAFailure();
    void unwritablePictureIsReported();
    void failedFetchLeavesNoFile();

private:
    QStringList fetchedNames() const;

    std::unique_ptr<FakeService> m_service;
    std::unique_ptr<QTemporaryDir> m_folder;
};

// Each test gets a new scripted service and a new empty temporary folder as the picture folder.
void PictureUpdateTest::init()
{
    m_service = std::make_unique<FakeService>();
    service::setBaseUrl(m_service->baseUrl());
    m_folder = std::make_unique<QTemporaryDir>();
}

// Keeps only picture fetches, dropping the list request, and strips the 11-character "tests/gifs/"
// prefix; names stay as sent, so "c d.gif" appears as "c%20d.gif".
QStringList PictureUpdateTest::fetchedNames() const
{
    QStringList names;
    for (const QString &target : m_service->requests()) {
        if (target.startsWith("tests/gifs/"))
            names << target.mid(11);
    }
    return names;
}

void PictureUpdateTest::fetchesOnlyMissingPicturesByteExact()
{
    // The explicit length 12 keeps the bytes after the zero byte; the line-end and high bytes
    // check that the picture is stored unaltered.
    const QByteArray second("GIF89a\x00\x01\r\n\x1a\xff", 12);
    // a.gif already exists, so it must be neither fetched nor rewritten.
    writeFile(m_folder->filePath("a.gif"), "kept as it was");
    m_service->script("check_files_to_dl.asp", QByteArray("a.gif,b.gif,c d.gif"));
    m_service->script("tests/gifs/b.gif", second);
    m_service->script("tests/gifs/c%20d.gif", QByteArray("third"));

    ServiceRequest request;
    PictureUpdate update(request, m_folder->path());
    int repaints = 0;
    update.setRepaint([&repaints] { ++repaints; });
    QCOMPARE(update.run(), PictureUpdate::Outcome::Done);

    QCOMPARE(fetchedNames(), (QStringList{"b.gif", "c%20d.gif"}));
    QCOMPARE(readFile(m_folder->filePath("a.gif")), QByteArray("kept as it was"));
    QCOMPARE(readFile(m_folder->filePath("b.gif")), second);
    QCOMPARE(readFile(m_folder->filePath("c d.gif")), QByteArray("third"));
    // Two pictures were fetched and two repaints were asked for.
    QCOMPARE(repaints, 2);
    // Nothing but the pictures themselves is left in the folder.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files).size(), 3);
}

// With three names and y.gif present, last is 2, the index of the last item: x gives File-1 and
// counter 0, y only counter 1, z File-3 and counter 2.
void PictureUpdateTest::counterWalksTheList()
{
    m_service->script("check_files_to_dl.asp", QByteArray("x.gif,y.gif,z.gif"));
    for (const char *name : {"tests/gifs/x.gif", "tests/gifs/y.gif", "tests/gifs/z.gif"})
        m_service->script(name, QByteArray("GIF"));
    writeFile(m_folder->filePath("y.gif"), "GIF");

    ServiceRequest request;
    PictureUpdate update(request, m_folder->path());
    QStringList events;
    connect(&update, &PictureUpdate::downloading, this,
            [&events](int i, int last) { events << QString("Downloading: File-%1 (%2)").arg(i + 1).arg(last); });
    connect(&update, &PictureUpdate::downloaded, this, [&events] { events << "Downloaded !"; });
    connect(&update, &PictureUpdate::counter, this,
            [&events](int i, int last) { events << QString("%1 out of %2").arg(i).arg(last); });
    QCOMPARE(update.run(), PictureUpdate::Outcome::Done);
    QCOMPARE(events, (QStringList{"Downloading: File-1 (2)", "Downloaded !", "0 out of 2", "1 out of 2",
                                  "Downloading: File-3 (2)", "Downloaded !", "2 out of 2"}));
}

void PictureUpdateTest::allPresentDownloadsNothing()
{
    writeFile(m_folder->filePath("a.gif"), "A");
    writeFile(m_folder->filePath("b.gif"), "B");
    // The trailing "," yields an empty last item, which names no file.
    m_service->script("check_files_to_dl.asp", QByteArray("a.gif,b.gif,"));
    ServiceRequest request;
    PictureUpdate update(request, m_folder->path());
    QStringList counters;
    connect(&update, &PictureUpdate::downloading, this, [&counters] { counters << "downloading"; });
    connect(&update, &PictureUpdate::counter, this,
            [&counters](int i, int last) { counters << QString("%1 out of %2").arg(i).arg(last); });
    QCOMPARE(update.run(), PictureUpdate::Outcome::Done);
    // Three items give last index 2; the empty one is still counted, but nothing is fetched.
    QCOMPARE(counters, (QStringList{"0 out of 2", "1 out of 2", "2 out of 2"}));
    QCOMPARE(fetchedNames(), QStringList());
}

// Names that climb out of the folder or reach into a subfolder are skipped; only ok.gif is
// fetched.
void PictureUpdateTest::refusedNamesAreNeverWritten()
{
    QTemporaryDir outer;
    const QString folder = outer.filePath("gifs");
    QVERIFY(QDir().mkpath(folder));
    m_service->script("check_files_to_dl.asp", QByteArray("../escape.gif,sub/x.gif,..,ok.gif"));
    m_service->script("tests/gifs/ok.gif", QByteArray("fine"));
    // A reply exists for the escaping name too, so its absence from the fetches shows it was
    // refused, not that its fetch failed.
    m_service->script("tests/gifs/..%2Fescape.gif", QByteArray("bad"));

    ServiceRequest request;
    PictureUpdate update(request, folder);
    QCOMPARE(update.run(), PictureUpdate::Outcome::Done);
    QCOMPARE(fetchedNames(), QStringList{"ok.gif"});
    QVERIFY(!QFile::exists(outer.filePath("escape.gif")));
    // Nothing escaped to the outer folder and no subfolder was made.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"ok.gif"});
}

// An empty list reply ends the run as ListUnavailable before any picture is asked for.
void PictureUpdateTest::emptyListIsAFailure()
{
    m_service->script("check_files_to_dl.asp", QByteArray(""));
    ServiceRequest request;
    PictureUpdate update(request, m_folder->path());
    QCOMPARE(update.run(), PictureUpdate::Outcome::ListUnavailable);
}

void PictureUpdateTest::unwritablePictureIsReported()
{
    // A regular file where the folder should be: nothing can be created in it,
    // whatever the user's rights.
    const QString notAFolder = m_folder->filePath("gifs");
    writeFile(notAFolder, "");
    m_service->script("check_files_to_dl.asp", QByteArray("a.gif"));
    m_service->script("tests/gifs/a.gif", QByteArray("GIF"));
    ServiceRequest request;
    PictureUpdate update(request, notAFolder);
    // The run stops with WriteFailed and reports the picture's name and a non-empty reason.
    QCOMPARE(update.run(), PictureUpdate::Outcome::WriteFailed);
    QCOMPARE(update.failedName(), QStringLiteral("a.gif"));
    QVERIFY(!update.failure().isEmpty());
}

// A 404 for one picture leaves no file for it, yet the run goes on to b.gif and still ends Done.
void PictureUpdateTest::failedFetchLeavesNoFile()
{
    m_service->script("check_files_to_dl.asp", QByteArray("gone.gif,b.gif"));
    m_service->script("tests/gifs/gone.gif", {FakeService::answer("", 404)});
    m_service->script("tests/gifs/b.gif", QByteArray("B"));
    ServiceRequest request;
    PictureUpdate update(request, m_folder->path());
    QCOMPARE(update.run(), PictureUpdate::Outcome::Done);
    QVERIFY(!QFile::exists(m_folder->filePath("gone.gif")));
    QCOMPARE(readFile(m_folder->filePath("b.gif")), QByteArray("B"));
}

QTEST_MAIN(PictureUpdateTest)
#include "tst_picture_update.moc"
