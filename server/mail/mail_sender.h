#pragma once

#include "mail/smtp_client.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class Storage;

// How patient the sender is. The defaults suit a real relay; tests shorten them.
struct MailSenderTiming {
    std::chrono::milliseconds firstRetry{60'000};   // doubles with every failed attempt...
    std::chrono::milliseconds longestRetry{3'600'000}; // ...up to this
    int maxAttempts = 8;                            // then the mail is given up
    std::chrono::milliseconds idleCheck{30'000};    // looks for due mail at least this often
    std::chrono::milliseconds stepTimeout{30'000};  // per SMTP exchange
};

// Delivers the outbox on a thread of its own: mail queued by the script is
// stored first and sent afterwards, so a slow or absent relay never delays a
// reply and a restart loses nothing.
class MailSender final {
public:
    MailSender(Storage &storage, SmtpRelay relay, MailSenderTiming timing);
    ~MailSender();
    MailSender(const MailSender &) = delete;
    MailSender &operator=(const MailSender &) = delete;

    void start();
    // Looks at the outbox now instead of at the next regular check.
    void wake();
    // Ends the thread; an exchange under way is abandoned and tried again later.
    void stop();

private:
    void run();
    void deliverDueMail();
    bool stopping();

    Storage &m_storage;
    const SmtpRelay m_relay;
    const MailSenderTiming m_timing;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_stopping = false;
    bool m_woken = false;
    std::thread m_thread;
};

// The wait before attempt number failedAttempts + 1.
std::chrono::milliseconds retryDelay(const MailSenderTiming &timing, int failedAttempts);
