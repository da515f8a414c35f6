#include "orax_service.h"

#include "accounts/credentials.h"
#include "accounts/registration.h"
#include "accounts/sign_in_slowing.h"
#include "content/content_loader.h"
#include "http/script_router.h"
#include "http/script_server.h"
#include "http/service_error.h"
#include "mail/mail_sender.h"
#include "scripts/script_limits.h"
#include "scripts/scripts.h"
#include "storage/accounts_store.h"
#include "storage/allowances_store.h"
#include "storage/content_store.h"
#include "storage/owned_tests_store.h"
#include "storage/storage.h"

namespace {

// Requests one kept-alive connection may carry.
constexpr size_t keepAliveRequests = 100000;

// The demo account can try the whole question bank's dial range.
constexpr int demoOwnedQuestions = 711;
// Large enough for the feedback form's longest message, fully percent-encoded.
constexpr size_t maxRequestBody = 128 * 1024;

// Reads the pack and stores it, replacing what the database held. Loading the
// same pack twice leaves the database unchanged. Returns an error text on failure.
std::optional<QString> loadContentPack(const QString &dir, Storage &storage)
{
    PackReading reading = readContentPack(dir);
    if (!reading.pack)
        return reading.error;
    if (!storage.content().replaceWith(*reading.pack).ok())
        return QStringLiteral("cannot store the content of %1 in the database").arg(dir);
    return std::nullopt;
}

void replyInternalError(const httplib::Request &request, httplib::Response &response, std::exception_ptr)
{
    // Only the path: the query may hold a password.
    qWarning("orax-service: internal error while answering %s", request.path.c_str());
    replyError(response, ServiceError::Storage, ReplyKind::Script);
}

} // namespace

OraxService::OraxService(ServiceOptions options)
    : m_options(std::move(options))
    , m_limits(std::make_unique<ScriptLimits>(m_options.limits))
    , m_signInSlowing(std::make_unique<SignInSlowing>())
    , m_server(std::make_unique<ScriptServer>(size_t(m_options.threads)))
{
}

OraxService::~OraxService()
{
    stop();
}

std::optional<QString> OraxService::prepare()
{
    if (auto error = prepareStorage())
        return error;
    if (m_options.smtp) {
        m_mailSender = std::make_unique<MailSender>(*m_storage, *m_options.smtp, m_options.mailTiming);
        m_mailSender->start();
    }

    configureServer();
    m_port = m_options.port == 0 ? m_server->bind_to_any_port(m_options.host.toStdString())
                                 : (m_server->bind_to_port(m_options.host.toStdString(), m_options.port)
                                        ? m_options.port
                                        : -1);
    if (m_port < 0)
        return QStringLiteral("cannot listen on %1 (is the port in use?)")
            .arg(serviceAddress(m_options.host, m_options.port));
    m_server->widenBacklog();
    return std::nullopt;
}

std::optional<QString> OraxService::prepareStorage()
{
    if (!sodiumReady())
        return QStringLiteral("libsodium cannot be initialised");
    Storage::Opening opening = Storage::open(m_options.storage);
    if (!opening.storage)
        return opening.error;
    m_storage = std::move(opening.storage);
    m_storage->setSessionRules(m_options.sessions);
    if (auto error = loadContentPack(m_options.contentDir, *m_storage))
        return error;
    // The pack may have brought tests that every account owns.
    if (!m_storage->ownedTests().grantFreeTestsToEveryone().ok())
        return QStringLiteral("cannot give the accounts the tests of the content pack");
    return ensureDemoUser();
}

std::optional<QString> OraxService::ensureDemoUser()
{
    if (!m_options.demoUser)
        return std::nullopt;
    const Outcome<AccountCreation> created =
        registerAccount(*m_storage, WorkTurns::passwords().take(), m_options.demoUser->name,
                        m_options.demoUser->password);
    if (created.ok() && created.value() == AccountCreation::NameRefused)
        return QStringLiteral("--demo-user: this name cannot be an account's (control characters, or too long)");
    if (!created.ok() || created.value() == AccountCreation::Full)
        return QStringLiteral("cannot create the demo account");
    const Outcome<std::optional<StoredAccount>> account = m_storage->accounts().find(m_options.demoUser->name);
    if (!account.ok() || !account.value()
        || !m_storage->allowances().setOwned(account.value()->id, demoOwnedQuestions).ok())
        return QStringLiteral("cannot set the demo account's question allowance");
    if (!m_storage->ownedTests().grantEveryTest(account.value()->id).ok())
        return QStringLiteral("cannot give the demo account the tests of the content pack");
    return std::nullopt;
}

void OraxService::configureServer()
{
    // Without TCP_NODELAY small replies wait for the peer's delayed ACK.
    m_server->set_tcp_nodelay(true);
    // A client keeps its connection for as many requests as it likes (the
    // library's default of 5 made every fifth request pay for a new
    // connection); an idle one is closed after the keep-alive time-out.
    m_server->set_keep_alive_max_count(keepAliveRequests);
    addScripts(*m_server, [this] {
        if (m_mailSender)
            m_mailSender->wake();
    });
}

void OraxService::addScripts(httplib::Server &server, std::function<void()> mailQueued)
{
    server.set_exception_handler(replyInternalError);
    server.set_payload_max_length(maxRequestBody);

    ScriptRouter router(server, *m_storage, m_options.trustedProxies);
    addStartupScripts(router);
    addAccountScripts(router, *m_limits, *m_signInSlowing);
    addPageScripts(router);
    addFeedbackScripts(router, *m_limits);
    addBankScripts(router);
    addCardScripts(router);
    addQuestionScripts(router);
    addTestCenterScripts(router);
    addGameScripts(router);
    addAnswerScripts(router);
    addReviewScripts(router);
    addMailScripts(router, *m_limits, std::move(mailQueued));
}

QString OraxService::address() const
{
    return serviceAddress(m_options.host, m_port);
}

bool OraxService::serve()
{
    return m_server->listen_after_bind();
}

bool OraxService::isServing() const
{
    return m_server->is_running();
}

void OraxService::stop()
{
    m_server->stop();
    if (m_mailSender)
        m_mailSender->stop();
}
