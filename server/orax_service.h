#pragma once

#include "service_options.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace httplib {
class Server;
}
class MailSender;
class ScriptServer;
struct ScriptLimits;
class SignInSlowing;
class Storage;

// The whole service without its process: storage, content and the HTTP front.
// main() runs one; tests run one in-process on a free port.
class OraxService final {
public:
    explicit OraxService(ServiceOptions options);
    ~OraxService();
    OraxService(const OraxService &) = delete;
    OraxService &operator=(const OraxService &) = delete;

    // Opens the storage, loads the content pack, creates the demo account,
    // starts the mail sender when a relay is set and binds the listening
    // socket. Returns an error text on failure.
    std::optional<QString> prepare();
    // The storage part of prepare() alone: storage, content pack and demo
    // account, for callers that hand requests to the scripts without a socket.
    std::optional<QString> prepareStorage();

    // Puts every script on the server, answering from this service's storage
    // (prepareStorage() first), with its limits, its sign-in slowing and its
    // reply to a script that fails. mailQueued is called after a mail is stored.
    void addScripts(httplib::Server &server, std::function<void()> mailQueued);
    int port() const { return m_port; }
    QString address() const;
    Storage &storage() { return *m_storage; }

    // Answers requests until stop(); false when the server failed.
    bool serve();
    bool isServing() const;
    void stop();

private:
    std::optional<QString> ensureDemoUser();
    void configureServer();

    ServiceOptions m_options;
    std::unique_ptr<Storage> m_storage;
    std::unique_ptr<ScriptLimits> m_limits;
    std::unique_ptr<SignInSlowing> m_signInSlowing;
    // Declared after the storage so that their threads end before the storage goes.
    std::unique_ptr<MailSender> m_mailSender;
    std::unique_ptr<ScriptServer> m_server;
    int m_port = -1;
};
