// A reply to a question request, read into the question record and laid out
// as the test window would: question text, choices, explanation, essay topic
// and passage set all go through the layout engine.

#include "FuzzInput.h"

#include "exam/core/PassageSet.h"
#include "exam/core/QuestionList.h"
#include "exam/core/QuestionRecord.h"
#include "render/ChoiceLayout.h"
#include "render/PassageLayout.h"
#include "render/TextLayout.h"

#include <QSize>

namespace {

// Every picture has a size except those with an odd-length name, so that
// both the drawn picture and the skipped one are reached.
class InventedPictureSizes final : public render::PictureSizes {
public:
    std::optional<QSize> pixelSize(const QString &fileName) const override
    {
        if (fileName.size() % 2 == 1)
            return std::nullopt;
        return QSize(int(fileName.size()) * 7 % 400 + 1, int(fileName.size()) * 3 % 300 + 1);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const ParsedQuestionReply parsed = parseQuestionReply(replyText(data, size));
    if (!parsed.reply)
        return 0;
    const QuestionRecord &record = parsed.reply->record;
    const InventedPictureSizes pictures;

    const render::TextLayout text = render::Draw_Question_Text(record.QuestionText, false, pictures);
    render::ChoiceFields choices{record.ChoiceText, record.ChoiceCount, record.CorrectChoice, record.Answer};
    for (const bool review : {false, true}) {
        const render::ChoiceLayout laid =
            render::Draw_Choices(choices, text.TextBottom, render::ChoiceSetting{review, false, 240}, pictures);
        render::hitChoice(laid, 300, text.TextBottom + 200);
    }
    render::Render_Explanation(record.Explanation, false, pictures);
    render::Draw_Essay_Topic(record.QuestionText, false);
    render::Draw_Essay_Topic(record.QuestionText, true, render::EssayTopicStyle::PracticeWindow);
    const render::PassageSetLayout passage = render::Draw_Passage_Set(record.QuestionText, record.PassageText, false, false);
    render::Draw_Set_Choices(choices, passage.question.TextBottom, passage.SetTextBottom,
                             render::ChoiceSetting{false, false, 240});

    PassageSetState state;
    const std::optional<qint16> ordinal = questionList::readNumber(record.Ordinal);
    applyPassageFields(state, record.BatchMark, parsed.reply->passageSetId, ordinal.value_or(1));
    return 0;
}
