#include "accounts/login_delay.h"

#include <algorithm>

namespace {

constexpr int freeFailures = 3;
constexpr std::chrono::milliseconds firstDelay{1000};
constexpr std::chrono::milliseconds maxDelay{5000};

} // namespace

std::chrono::milliseconds loginDelay(int previousFailures)
{
    if (previousFailures <= freeFailures)
        return std::chrono::milliseconds{0};
    // Doubles with each further failure: 1 s, 2 s, 4 s, then the cap.
    const int doublings = std::min(previousFailures - freeFailures - 1, 8);
    return std::min(firstDelay * (1 << doublings), maxDelay);
}
