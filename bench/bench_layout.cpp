// Layout speed: a 2,000-word reading passage beside its question, and a
// question with markup and five choices.
#include "render/ChoiceLayout.h"
#include "render/PassageLayout.h"
#include "render/TextLayout.h"

#include <benchmark/benchmark.h>

#include <QStringList>

namespace {

// A passage of the given number of words, a paragraph break every 90 words,
// with words of varied length so lines break at different places.
QString passageOfWords(int count)
{
    // Sixteen words of different lengths, some carrying punctuation, repeated in order.
    const QStringList vocabulary{QStringLiteral("the"),         QStringLiteral("committee"),
                                 QStringLiteral("argued"),      QStringLiteral("that"),
                                 QStringLiteral("irrigation"),  QStringLiteral("of"),
                                 QStringLiteral("northern"),    QStringLiteral("valleys"),
                                 QStringLiteral("would"),       QStringLiteral("lift"),
                                 QStringLiteral("harvests"),    QStringLiteral("considerably,"),
                                 QStringLiteral("although"),    QStringLiteral("critics"),
                                 QStringLiteral("doubted"),     QStringLiteral("it.")};
    QString text;
    for (int i = 0; i < count; ++i) {
        // No separator goes before the first word. Every 90th word starts a new paragraph with
        // "\r\n"; for 2000 words that makes 22 breaks, at words 90, 180 and so on up to 1980.
        if (i > 0)
            text += (i % 90 == 0) ? QStringLiteral("\r\n") : QStringLiteral(" ");
        // Word i is vocabulary entry i % 16, so the text repeats every sixteen words.
        text += vocabulary.at(i % vocabulary.size());
    }
    return text;
}

// The correct choice is "3". The choice texts use the "@+" and "@-" forms, a "\r\n" line break and
// an "img:" entry, so choice layout meets each of them.
render::ChoiceFields fiveChoices()
{
    render::ChoiceFields fields;
    fields.ChoiceCount = QStringLiteral("5");
    fields.CorrectChoice = QStringLiteral("3");
    fields.ChoiceText = {QStringLiteral("x@+2 + 3x - 4"), QStringLiteral("The ratio cannot be determined from the data"),
                         QStringLiteral("H@-2O is heavier than air at room temperature\r\nby a small margin"),
                         QStringLiteral("img:graph1"), QStringLiteral("None of the above")};
    return fields;
}

// The passage and choices are built before the loop, so only layout is timed.
void BM_PassageSet2000Words(benchmark::State &state)
{
    const QString passage = passageOfWords(2000);
    const QString question =
        QStringLiteral("According to the passage, the @@ committee @@ believed which of the following?");
    const render::ChoiceFields choices = fiveChoices();
    // Each iteration lays out the passage set, then the choices placed from the question's and the
    // set's bottoms.
    for (auto _ : state) {
        const render::PassageSetLayout set = render::Draw_Passage_Set(question, passage, false, false);
        const render::ChoiceLayout laid =
            render::Draw_Set_Choices(choices, set.question.TextBottom, set.SetTextBottom, {}, 0);
        // DoNotOptimize on the laid-out operations keeps the layout work from being discarded as
        // unused.
        benchmark::DoNotOptimize(set.passage.ops.data());
        benchmark::DoNotOptimize(laid.ops.data());
    }
    // kIsIterationInvariantRate multiplies 2000 by the iteration count and divides by the time,
    // giving words laid out per second.
    state.counters["words"] = benchmark::Counter(2000, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PassageSet2000Words)->Unit(benchmark::kMicrosecond);

void BM_QuestionWithFiveChoices(benchmark::State &state)
{
    const QString question = QStringLiteral(
        "If x@+2 = 16 and @@key words@@ are @$bold@$ here,\r\nwhich of the following must be true? img:figure1 "
        "Consider the figure above, where the area of the shaded region is 3y@-1 square units.");
    // Picture sizes keyed by file name, for the pictures the question and the choices refer to.
    const render::MapPictureSizes pictures{{QStringLiteral("figure1.gif"), QSize(200, 120)},
                                           {QStringLiteral("graph1.gif"), QSize(160, 90)}};
    const render::ChoiceFields choices = fiveChoices();
    const render::ChoiceSetting setting{false, false, 195};
    for (auto _ : state) {
        // The question is laid out first because the choices start at its TextBottom.
        const render::TextLayout text = render::Draw_Question_Text(question, false, pictures);
        const render::ChoiceLayout laid = render::Draw_Choices(choices, text.TextBottom, setting, pictures);
        benchmark::DoNotOptimize(text.ops.data());
        benchmark::DoNotOptimize(laid.ops.data());
    }
}
BENCHMARK(BM_QuestionWithFiveChoices)->Unit(benchmark::kMicrosecond);

} // namespace

// Supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
