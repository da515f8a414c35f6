#pragma once

#include <QString>

#include <chrono>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

// Slows password guessing, per user name and per client address, without
// ever turning the right password away.
//
// Every password check counts as a failure from the moment it begins, so
// checks started side by side cannot slip past the count; a check that
// proves right takes its count back. After each counted check the name (and,
// past a few free checks, the address) is given a time before which no
// further check starts, doubling with the count up to a cap. The counts
// decay with time, so an old run of typing mistakes is forgotten.
//
// A sign-in that comes too early is not refused: it is told when to come
// back, and its password is checked then. The wait comes before the check
// for right and wrong passwords alike, or a guesser would learn the answer
// at full speed by looking at the reply.
//
// Nothing is written to the database: a failure for a name that has no
// account must not grow it, and a write per guess would make guessing cost
// the database too. The state lives in memory, bounded by maxTracked names
// and as many addresses (the least recently seen are forgotten first), and
// starts empty when the service does.
class SignInSlowing final {
public:
    using Clock = std::chrono::steady_clock;

    // A name has no free guesses. Many people may sign in from one address
    // (a school behind one router), so an address is slowed only past this
    // many counted checks.
    static constexpr double freeChecksPerName = 0;
    static constexpr double freeChecksPerAddress = 10;
    // The first wait, and the longest: below the client's 30 s time-out, so
    // a waiting sign-in is still answered.
    static constexpr std::chrono::milliseconds firstWait{500};
    static constexpr std::chrono::milliseconds longestWait{10000};
    // Counts halve in this time.
    static constexpr std::chrono::minutes halfLife{15};
    static constexpr size_t defaultTracked = 20000;

    explicit SignInSlowing(size_t maxTracked = defaultTracked);

    struct Admission {
        bool checkNow = false;
        Clock::time_point comeBackAt{}; // when checkNow is false
    };
    // Whether the password of a sign-in may be checked now. When it may, the
    // check is counted as a failure until finish() says it was right.
    Admission admit(const QString &userName, const std::string &address, Clock::time_point now);
    void finish(const QString &userName, const std::string &address, bool accepted, Clock::time_point now);

    // How long after its last counted check a key is held, for a count that
    // is allowed `free` checks without a wait.
    static Clock::duration waitFor(double count, double free);

private:
    struct Entry {
        double count = 0;
        Clock::time_point countedAt{};
        Clock::time_point nextCheckAt{};
    };
    // Entries by key, the most recently used at the front of `order`.
    class Table final {
    public:
        explicit Table(size_t maxEntries)
            : m_maxEntries(maxEntries)
        {
        }
        Entry *find(const std::string &key);
        Entry &findOrAdd(const std::string &key);
        void erase(const std::string &key);

    private:
        size_t m_maxEntries;
        std::list<std::pair<std::string, Entry>> m_order;
        std::unordered_map<std::string, std::list<std::pair<std::string, Entry>>::iterator> m_byKey;
    };

    static double decayed(const Entry &entry, Clock::time_point now);

    std::mutex m_lock;
    Table m_names;
    Table m_addresses;
};
