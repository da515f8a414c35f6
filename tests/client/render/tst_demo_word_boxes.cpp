// Every text of the demo pack laid out as the windows lay it out, measured
// in the surfaces' font: no word's drawn box may reach into the next word's
// on its line. The width model alone lets some do ("memo" into "from").
#include "render/ChoiceLayout.h"
#include "render/PassageLayout.h"
#include "render/PictureSizes.h"
#include "render/TextLayout.h"
#include "render/surface/SurfaceMeasure.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace render;

namespace {

// The demo pack keeps question JSON files under questions/ and passages as numbered text files
// under passages/.
const QString demo = QStringLiteral(ORAX_SOURCE_DIR "/content/demo");

// Turns the files' line feeds into the "\r\n" pairs that the layouts treat as line breaks.
QString asSent(const QString &text)
{
    return QString(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// A file that cannot be opened, or whose JSON is not an array, gives an empty list, so it adds no
// texts.
QJsonArray questionsOf(const QString &file)
{
    QFile in(demo + QStringLiteral("/questions/") + file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(in.readAll()).array();
}

// A missing passage file gives an empty passage, not a failure.
QString passage(int number)
{
    QFile in(demo + QStringLiteral("/passages/%1.txt").arg(number));
    return in.open(QIODevice::ReadOnly) ? asSent(QString::fromUtf8(in.readAll())) : QString();
}

// "where: a|b" for each pair of neighbouring body-text words on one line
// whose drawn boxes overlap or touch. Raised and lowered runs are meant to
// hug the word before them and are left out.
QStringList touching(const QString &where, const DrawOps &ops, const TextMeasure &measure)
{
    QStringList found;
    const TextOp *previous = nullptr;
    for (const DrawOp &op : ops) {
        const auto *text = std::get_if<TextOp>(&op);
        if (!text)
            continue;
        if (text->sizePt != bodySize) {
            // A raised, lowered or other non-body-size run breaks the chain, so the word after it
            // is never compared with the word before it. Non-text ops such as pictures are skipped
            // without breaking the chain.
            previous = nullptr;
            continue;
        }
        // A gap of zero counts: a word at 2000 whose measured width is 450 ends at 2450 and is
        // reported against a next word at 2450.
        if (previous && previous->y == text->y && text->x > previous->x
            && previous->x + measure.widthTwips(previous->text, previous->sizePt, previous->bold) >= text->x)
            found << QStringLiteral("%1: %2|%3").arg(where, previous->text, text->text);
        previous = text;
    }
    return found;
}

// Every question, choice, explanation, passage and essay topic of the pack.
QStringList touchingInPack(const TextMeasure *measure, const TextMeasure &check)
{
    // Picture sizes are read from the built program's content folder, not the source tree.
    const FolderPictureSizes pictures(QStringLiteral(ORAX_PROGRAM_DIR "/../content/demo/gifs"));
    QStringList found;
    const QStringList files = QDir(demo + QStringLiteral("/questions")).entryList({QStringLiteral("*.json")});
    for (const QString &file : files) {
        for (const QJsonValue &value : questionsOf(file)) {
            const QJsonObject question = value.toObject();
            const QString id = QString::number(question.value(QStringLiteral("number")).toInt());
            const QString text = asSent(question.value(QStringLiteral("text")).toString());
            const QString explanation = asSent(question.value(QStringLiteral("explanation")).toString());
            // Section "a" questions are essay topics. They are laid out in both window styles and
            // have no choices or explanation checked.
            if (question.value(QStringLiteral("section")).toString() == QLatin1String("a")) {
                for (const EssayTopicStyle style : {EssayTopicStyle::TestWindow, EssayTopicStyle::PracticeWindow})
                    found << touching(id + " topic", Draw_Essay_Topic(text, false, style, surfaceWidth::awaArea,
                                                                     measure).ops,
                                      check);
                continue;
            }
            ChoiceFields fields;
            const QJsonArray choices = question.value(QStringLiteral("choices")).toArray();
            for (int i = 0; i < choices.size() && i < maxChoices; ++i)
                fields.ChoiceText[i] = asSent(choices.at(i).toString());
            // The count is the JSON's own number of choices, even above five, where only the first
            // five texts were copied.
            fields.ChoiceCount = QString::number(choices.size());
            const ChoiceSetting setting{false, false, 195, measure};
            // Passage questions go through the set layout, whose question and set bottoms then
            // place the column of choices.
            if (question.contains(QStringLiteral("passage"))) {
                const PassageSetLayout set =
                    Draw_Passage_Set(text, passage(question.value(QStringLiteral("passage")).toInt()), false, false,
                                     surfaceWidth::setQuestion, surfaceWidth::passage, measure);
                found << touching(id + " set question", set.question.ops, check)
                      << touching(id + " passage", set.passage.ops, check)
                      << touching(id + " set choices",
                                  Draw_Set_Choices(fields, set.question.TextBottom, set.SetTextBottom, setting).ops,
                                  check);
            } else {
                const TextLayout laid = Draw_Question_Text(text, false, pictures, surfaceWidth::testArea, measure);
                found << touching(id + " question", laid.ops, check)
                      << touching(id + " choices", Draw_Choices(fields, laid.TextBottom, setting, pictures).ops, check);
            }
            found << touching(id + " explanation",
                              Render_Explanation(explanation, false, pictures, surfaceWidth::explanation, measure).ops,
                              check);
        }
    }
    return found;
}

// Words as wide as the model's room for them or narrower: nothing moves.
class NarrowMeasure final : public TextMeasure
{
public:
    // At 100 twips a character, no word is measured wider than the model's room for it.
    int widthTwips(const QString &text, int, bool) const override { return 100 * int(text.size()); }
};

} // namespace

class DemoWordBoxes final : public QObject
{
    Q_OBJECT
private slots:
    void noWordsTouchInThePack();
    void linesThatFitKeepTheModelsPositions();
};

void DemoWordBoxes::noWordsTouchInThePack()
{
    const SurfaceMeasure &measure = SurfaceMeasure::instance();
    // The model alone: the fault this guards against is there to be seen.
    QVERIFY(!touchingInPack(nullptr, measure).isEmpty());
    const QStringList found = touchingInPack(&measure, measure);
    // On failure the message lists the first 20 touching pairs.
    QVERIFY2(found.isEmpty(), qPrintable(found.mid(0, 20).join(QLatin1Char('\n'))));
}

void DemoWordBoxes::linesThatFitKeepTheModelsPositions()
{
    const MapPictureSizes pictures;
    const NarrowMeasure narrow;
    const QString text = QStringLiteral("Which of the @@ following @@ is x @+ 2 greater than @$ nine @$ ?\r\nNone.");
    // Laying out with the narrow measure must give exactly the ops of the default call, so
    // positions move only when a measured word is wider.
    QCOMPARE(Draw_Question_Text(text, false, pictures, surfaceWidth::testArea, &narrow).ops,
             Draw_Question_Text(text, false, pictures).ops);
    QCOMPARE(Draw_Essay_Topic(text, false, EssayTopicStyle::TestWindow, surfaceWidth::awaArea, &narrow).ops,
             Draw_Essay_Topic(text, false).ops);
}

// Uses QTEST_MAIN rather than the guiless main of the other files, so a full application object
// exists when the surface measure is used.
QTEST_MAIN(DemoWordBoxes)
#include "tst_demo_word_boxes.moc"
