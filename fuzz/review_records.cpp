// The review scripts' replies: the records of a finished test, the jump
// lists and the full lists, and what the review windows build from them.

#include "FuzzInput.h"

#include "core/TestRunState.h"
#include "review/core/QuestionLists.h"
#include "review/core/ReviewRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString reply = replyText(data, size);

    const review::ReviewReply records = review::readReviewReply(reply);
    review::bankReviewRows(records.records);
    review::bankReviewRun(records.records);
    for (const review::ReviewRecord &record : records.records)
        record.countsForScore();

    for (const review::JumpList list : {review::JumpList::Questions, review::JumpList::Databank}) {
        const review::JumpListReply jump = review::readJumpList(reply, list);
        const review::FullListReply full = review::readFullList(reply);
        review::jumpRun(full.records, list);
        if (!jump.rows.isEmpty()) {
            TestRunState run;
            review::beginPick(run, jump.rows.first().questionId, jump.rows.first().number);
        }
    }
    return 0;
}
