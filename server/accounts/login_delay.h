#pragma once

#include <chrono>

// How long a sign-in for a user name waits before it is answered, given the
// failed attempts recorded for that name since its last success. The first
// few mistakes cost nothing; guessing gets slow. Capped well below the
// client's 30 s time-out so a real user is never locked out.
std::chrono::milliseconds loginDelay(int previousFailures);
