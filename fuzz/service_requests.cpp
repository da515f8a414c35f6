// Whole request texts, as a client would send them on a connection, handed to
// the service's scripts: cpp-httplib's request reading, the routing, the
// query and form decoding of ScriptRequest and every script behind it, against
// a SQLite database holding the demo content pack. No socket is opened: the
// request is read from memory and the reply written to memory.
//
// In a request, "{session}" stands for the demo user's session token and
// "{user}" for its account number, so the scripts behind the sign-in check
// are reached; the seed corpus uses both.
//
// The sign-in and registration scripts are taken out of the routing: each
// costs an Argon2id hash, and a failed sign-in waits on purpose (up to
// seconds) before the next one, which would make every later run slow. Their
// requests are decoded by the same ScriptRequest as every other script's.

#include "accounts/sessions.h"
#include "orax_service.h"
#include "storage/accounts_store.h"
#include "storage/storage.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <httplib.h>

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace {

const QString demoName = QStringLiteral("demo");

// A connection whose client has sent the request and nothing more.
class MemoryStream final : public httplib::Stream {
public:
    explicit MemoryStream(std::string_view request)
        : m_request(request)
    {
    }

    bool is_readable() const override { return m_offset < m_request.size(); }
    bool is_writable() const override { return true; }

    ssize_t read(char *into, size_t size) override
    {
        const size_t taken = std::min(size, m_request.size() - m_offset);
        std::copy_n(m_request.data() + m_offset, taken, into);
        m_offset += taken;
        return ssize_t(taken);
    }

    ssize_t write(const char *from, size_t size) override
    {
        m_reply.append(from, size);
        return ssize_t(size);
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        ip = "127.0.0.1";
        port = 40000;
    }
    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        ip = "127.0.0.1";
        port = 8765;
    }
    socket_t socket() const override { return INVALID_SOCKET; }

    const std::string &reply() const { return m_reply; }

private:
    std::string_view m_request;
    size_t m_offset = 0;
    std::string m_reply;
};

// The library's server with its request processing opened to memory streams.
class MemoryServer final : public httplib::Server {
public:
    // Answers the requests of one connection; false when the library gave up
    // on the connection.
    bool answer(MemoryStream &stream)
    {
        bool closed = false;
        bool answered = true;
        // At most a few pipelined requests, as a connection might carry.
        for (int request = 0; request < 4 && answered && !closed && stream.is_readable(); ++request)
            answered = process_request(stream, request == 3, closed, skipCostlyScripts);
        return answered;
    }

private:
    static void skipCostlyScripts(httplib::Request &request)
    {
        if (request.path == "/start_app.asp" || request.path == "/create_orax_logon.asp")
            request.path = "/not-fuzzed";
    }
};

struct Service {
    QTemporaryDir folder;
    std::unique_ptr<OraxService> service;
    MemoryServer server;
    QByteArray session;
    QByteArray user;
};

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "service_requests: %s\n", qPrintable(why));
    std::abort();
}

// The service lives on a thread of its own, as on a worker of the real
// server. libFuzzer ends with exit(), which destroys the main thread's
// thread-local data before the exit handlers run, and the storage keeps its
// prepared statements there: it has to be closed on a thread that is still
// whole, and before the application object goes.
class ServiceThread final {
public:
    ServiceThread()
        : m_thread([this] { serve(); })
    {
    }

    // Runs the job on the service's thread and returns once it has run.
    void run(std::function<void()> job)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_job = std::move(job);
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_job; });
    }

    void stop()
    {
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            m_stopping = true;
            m_changed.notify_all();
        }
        m_thread.join();
    }

private:
    void serve()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        for (;;) {
            m_changed.wait(lock, [this] { return m_stopping || m_job; });
            if (!m_job)
                return;
            m_job();
            m_job = nullptr;
            m_changed.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::function<void()> m_job;
    bool m_stopping = false;
    std::thread m_thread;
};

Service *service = nullptr;
ServiceThread *serviceThread = nullptr;

QByteArray sessionToken(const QByteArray &setCookie)
{
    const QByteArray pair = setCookie.left(setCookie.indexOf(';'));
    return pair.mid(pair.indexOf('=') + 1);
}

// Opens the service on a fresh database and starts a session for the demo user.
void openService()
{
    service = new Service;
    if (!service->folder.isValid())
        fail(QStringLiteral("no temporary folder"));
    ServiceOptions options;
    options.storage = StorageUrl{StorageUrl::Kind::Sqlite, service->folder.filePath(QStringLiteral("orax.db"))};
    options.contentDir = QStringLiteral(ORAX_CONTENT_DIR);
    options.demoUser = DemoUser{demoName, QStringLiteral("demo")};
    options.port = 0;
    service->service = std::make_unique<OraxService>(options);
    if (const std::optional<QString> error = service->service->prepareStorage())
        fail(*error);
    Storage &storage = service->service->storage();
    service->service->addScripts(service->server, [] {});

    const Outcome<std::optional<StoredAccount>> demo = storage.accounts().find(demoName);
    if (!demo.ok() || !demo.value())
        fail(QStringLiteral("the demo account is missing"));
    const Outcome<QByteArray> cookie = startSession(storage, demo.value()->id);
    if (!cookie.ok())
        fail(QStringLiteral("no session for the demo account"));
    service->session = sessionToken(cookie.value());
    service->user = QByteArray::number(demo.value()->id);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    serviceThread = new ServiceThread;
    serviceThread->run(openService);
    // Registered after the application object, so run before it goes.
    std::atexit([] {
        serviceThread->run([] {
            delete service;
            service = nullptr;
        });
        serviceThread->stop();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray request(reinterpret_cast<const char *>(data), qsizetype(size));
    request.replace("{session}", service->session);
    request.replace("{user}", service->user);
    MemoryStream stream(std::string_view(request.constData(), size_t(request.size())));
    serviceThread->run([&stream] { service->server.answer(stream); });
    // Whatever the request, a reply the library wrote is an HTTP reply.
    if (!stream.reply().empty() && stream.reply().rfind("HTTP/1.1 ", 0) != 0)
        fail(QStringLiteral("a reply that is not HTTP: %1").arg(QString::fromStdString(stream.reply().substr(0, 40))));
    return 0;
}
