/*
 * Runs outbox delivery on one thread. In each round, run sends up to 20 due mails through
 * sendSmtpMail and records success or failure in storage. It then sleeps until the idle check
 * elapses or wake or stop is called. The mutex guards only the two flags, and delivery runs
 * unlocked, so wake and stop never wait on a relay.
 */
#include "mail/mail_sender.h"

#include "mail/mail_message.h"
#include "storage/outbox_store.h"
#include "storage/storage.h"

#include <QDateTime>

#include <algorithm>

namespace {

constexpr int mailsPerRound = 20;

} // namespace

std::chrono::milliseconds retryDelay(const MailSenderTiming &timing, int failedAttempts)
{
    // Example with the defaults: the first failure waits 60 s, the third 240 s, and the seventh
    // 3840 s, which is cut to 3600 s. The clamp keeps the shift far below overflow.
    const int doublings = std::clamp(failedAttempts - 1, 0, 20);
    const std::chrono::milliseconds delay{timing.firstRetry.count() * (qint64(1) << doublings)};
    return std::min(delay, timing.longestRetry);
}

MailSender::MailSender(Storage &storage, SmtpRelay relay, MailSenderTiming timing)
    : m_storage(storage)
    , m_relay(std::move(relay))
    , m_timing(timing)
{
}

MailSender::~MailSender()
{
    stop();
}

void MailSender::start()
{
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
}

void MailSender::wake()
{
    const std::lock_guard locker(m_lock);
    m_woken = true;
    m_changed.notify_all();
}

void MailSender::stop()
{
    {
        const std::lock_guard locker(m_lock);
        m_stopping = true;
        m_changed.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
}

bool MailSender::stopping()
{
    const std::lock_guard locker(m_lock);
    return m_stopping;
}

void MailSender::run()
{
    std::unique_lock locker(m_lock);
    while (!m_stopping) {
        // Cleared before the round, so a wake that arrives during delivery makes the wait below
        // return at once and start another round.
        m_woken = false;
        locker.unlock();
        deliverDueMail();
        locker.lock();
        m_changed.wait_for(locker, m_timing.idleCheck, [this] { return m_stopping || m_woken; });
    }
}

void MailSender::deliverDueMail()
{
    const Outcome<std::vector<QueuedMail>> due = m_storage.outbox().due(QDateTime::currentDateTimeUtc(), mailsPerRound);
    if (!due.ok())
        return; // the database said why in the log; the next round tries again
    const std::function<bool()> cancelled = [this] { return stopping(); };
    for (const QueuedMail &mail : due.value()) {
        if (stopping())
            return;
        const QByteArray message = composeRecommendation(mail, QDateTime::currentDateTimeUtc());
        const std::optional<SmtpFailure> failure = sendSmtpMail(m_relay, QLatin1String(serviceMailSender),
                                                                mail.mail.toAddress, message, m_timing.stepTimeout,
                                                                cancelled);
        if (!failure) {
            m_storage.outbox().markSent(mail.id);
            continue;
        }
        // A permanent refusal or the last allowed try leaves nextAttempt empty, so the failure is
        // recorded with no time for another attempt.
        const int failedAttempts = mail.attempts + 1;
        std::optional<QDateTime> nextAttempt;
        if (!failure->permanent && failedAttempts < m_timing.maxAttempts)
            nextAttempt = QDateTime::currentDateTimeUtc().addMSecs(retryDelay(m_timing, failedAttempts).count());
        m_storage.outbox().recordFailure(mail.id, failure->error, nextAttempt);
        qWarning("orax-service: mail #%lld not delivered: %s", mail.id, qPrintable(failure->error));
    }
}
