// A reply to the memory-card viewer's step request, and the face names the
// viewer makes of the picture it names.

#include "FuzzInput.h"

#include "cards/core/CardRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString reply = replyText(data, size);
    const cards::CardStep step = cards::readCardStep(reply);
    if (step.kind == cards::CardStep::Kind::Card) {
        const QString next = cards::questionFaceAfterNext(step.picture);
        cards::answerFace(next);
        cards::answerFace(cards::questionFaceAfterBack(step.picture));
        cards::missingCardPictureText(step.picture);
    }
    // The two dialogs read what the student types with the same care.
    cards::slideShowInterval(reply);
    cards::goToCardNumber(reply);
    return 0;
}
