#pragma once

#include <functional>

// The one rule for a request the service may fail: with no reply at all the
// student is told at once; unreadable replies are asked again silently up to
// a bound, and only then does the student hear of them. After telling, the
// window decides whether the request is made again.
namespace retry {

// How many unreadable replies in a row are taken before the student is told.
inline constexpr int unreadableRepliesAllowed = 3;

// What one attempt made of its reply.
enum class Read { Done, NoReply, Unreadable };

// Why the student is being told.
enum class Trouble { NoReply, Unreadable };

// Tells the student about the trouble; true to make the request again.
using AskAgain = std::function<bool(Trouble)>;

// Makes attempts until one reads its reply (true) or askAgain declines (false).
bool untilRead(const std::function<Read()> &attempt, const AskAgain &askAgain);

} // namespace retry
