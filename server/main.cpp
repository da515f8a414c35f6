// orax-service: the reference exam service the ORAX client talks to.

#include "mail/mail_message.h"
#include "orax_service.h"
#include "service_options.h"
#include "storage/outbox_store.h"
#include "storage/storage.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>

namespace {

constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

void complain(const QString &text)
{
    std::fprintf(stderr, "orax-service: %s\n", qPrintable(text));
}

// Blocked in every thread (workers inherit the mask) and taken by sigwait()
// on the main thread, so shutting down never runs inside a signal handler.
sigset_t stopSignals()
{
    sigset_t stopSet;
    sigemptyset(&stopSet);
    sigaddset(&stopSet, SIGINT);
    sigaddset(&stopSet, SIGTERM);
    return stopSet;
}

// Each open connection is a descriptor; the usual soft limit of 1024 would
// turn clients away long before memory or threads run short.
void allowManyConnections()
{
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
}

// The operator's view of mail that has not gone out: one line per mail,
// nothing when the outbox is empty.
int listOutbox(const StorageUrl &url)
{
    // Opening would create an empty database, which would hide a mistyped path.
    if (url.kind == StorageUrl::Kind::Sqlite && !QFileInfo::exists(url.location)) {
        complain(QStringLiteral("there is no database at %1").arg(url.location));
        return exitFailure;
    }
    const Storage::Opening opening = Storage::open(url);
    if (!opening.storage) {
        complain(opening.error);
        return exitFailure;
    }
    const Outcome<std::vector<QueuedMail>> mails = opening.storage->outbox().unsent();
    if (!mails.ok()) {
        complain(QStringLiteral("cannot read the outbox of %1").arg(url.shown()));
        return exitFailure;
    }
    for (const QueuedMail &mail : mails.value())
        std::printf("%s\n", outboxLine(mail).toUtf8().constData());
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orax-service"));

    const OptionsResult parsed = parseServiceOptions(app.arguments());
    if (!parsed.helpText.isEmpty()) {
        std::fputs(qPrintable(parsed.helpText), stdout);
        return 0;
    }
    if (!parsed.options) {
        complain(parsed.error);
        return exitUsage;
    }
    if (parsed.options->listOutbox)
        return listOutbox(parsed.options->storage);

    const sigset_t stopSet = stopSignals();
    pthread_sigmask(SIG_BLOCK, &stopSet, nullptr);
    allowManyConnections();

    OraxService service(*parsed.options);
    if (const auto error = service.prepare()) {
        complain(*error);
        return exitFailure;
    }

    std::atomic<bool> serverEnded = false;
    bool serverFailed = false;
    const pthread_t mainThread = pthread_self();
    std::thread server([&] {
        serverFailed = !service.serve();
        serverEnded = true;
        // Wakes the main thread's sigwait when the server stops by itself.
        pthread_kill(mainThread, SIGTERM);
    });
    while (!service.isServing() && !serverEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    std::printf("orax-service listening on %s\n", qPrintable(service.address()));
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSet, &received);
    service.stop();
    server.join();
    if (serverFailed) {
        complain(QStringLiteral("the HTTP server stopped unexpectedly"));
        return exitFailure;
    }
    return 0;
}
