#pragma once

#include "http/rate_limiter.h"

#include <chrono>

// How often the scripts that cost lasting resources may be used: account
// ids (32,767 in all, never given back), stored feedback, and mail to any
// address. The defaults sit far above what students do, so only a script
// meets them:
// - registration: 40 at once from one address (a classroom behind one
//   router), then one every 2 minutes; and 300 at once from everyone
//   together, then one every 10 seconds, so that even a flood from many
//   addresses needs days, not minutes, to use the ids up;
// - feedback: 10 messages at once from one account, then one every 6
//   minutes; 40 from one address, then one a minute;
// - tell-a-friend: 20 mails from one address, then one every 30 minutes
//   (each account may also send only a few a day, see mail_scripts.cpp).
struct ScriptLimitRules {
    RateRule registrationsPerAddress{40, std::chrono::minutes(2)};
    RateRule registrationsOverall{300, std::chrono::seconds(10)};
    RateRule feedbackPerAccount{10, std::chrono::minutes(6)};
    RateRule feedbackPerAddress{40, std::chrono::minutes(1)};
    RateRule mailPerAddress{20, std::chrono::minutes(30)};
};

// Keys each limiter holds at most; beyond that the quietest are forgotten.
inline constexpr qsizetype rateLimiterKeys = 20000;

// The limiters of the scripts, shared by all workers.
struct ScriptLimits {
    explicit ScriptLimits(const ScriptLimitRules &rules, const RateLimiter::Clock &clock = &std::chrono::steady_clock::now)
        : registrationsPerAddress(rules.registrationsPerAddress, rateLimiterKeys, clock)
        , registrationsOverall(rules.registrationsOverall, 1, clock)
        , feedbackPerAccount(rules.feedbackPerAccount, rateLimiterKeys, clock)
        , feedbackPerAddress(rules.feedbackPerAddress, rateLimiterKeys, clock)
        , mailPerAddress(rules.mailPerAddress, rateLimiterKeys, clock)
    {
    }

    RateLimiter registrationsPerAddress;
    RateLimiter registrationsOverall;
    RateLimiter feedbackPerAccount;
    RateLimiter feedbackPerAddress;
    RateLimiter mailPerAddress;
};
