#include "core/Retry.h"

namespace retry {

bool untilRead(const std::function<Read()> &attempt, const AskAgain &askAgain)
{
    int unreadableInARow = 0;
    for (;;) {
        switch (attempt()) {
        case Read::Done:
            return true;
        case Read::NoReply:
            // A reply that did not come says nothing about the service's
            // replies, so the unreadable count starts again.
            unreadableInARow = 0;
            if (!askAgain(Trouble::NoReply))
                return false;
            break;
        case Read::Unreadable:
            if (++unreadableInARow < unreadableRepliesAllowed)
                break;
            unreadableInARow = 0;
            if (!askAgain(Trouble::Unreadable))
                return false;
            break;
        }
    }
}

} // namespace retry
