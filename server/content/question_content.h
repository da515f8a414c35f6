#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// One question of a content pack, as the pack's questions/ files give it.
// Texts are in the client's question markup; line breaks are already CR LF,
// which is what the client turns into new lines.
struct ContentQuestion {
    int number = 0;   // stable id, 1..32767: the client holds it in 16 bits
    QString section;  // "q", "v" or "a"
    QString type;     // ps, ds, cr, rc, sc, or Issue / Argument for essays
    QString subject;
    int level = 0;    // difficulty 1..5
    QString text;
    QStringList choices; // none for essays, else 2..5
    int correct = 0;     // 1-based; 0 for essays
    QString explanation;
    int passage = 0;  // rc: the passage set it belongs to
    int position = 0; // rc: its place in the set, 1..4
};

// The correct choice as the client and the answer records write it: its
// number, "1" to "5"; empty for an essay.
QString correctChoiceText(const ContentQuestion &question);

// "C" when the chosen answer is the correct choice, else "N" (always "N"
// for an essay, which has none).
QString answerVerdict(const QString &correctChoice, const QString &chosen);

// A reading passage; its id is also the passage set id the client echoes
// back as batchid.
struct ContentPassage {
    int id = 0;
    QString text;
};

// The type codes of the kinds of test, as the client sends them in type_.
inline constexpr char fullSimulationType[] = "0";
inline constexpr char diagnosticType[] = "3";
inline constexpr char essayPracticeType[] = "4";

// A test of the test center: its name as listed, its kind's type code and
// the question list the client runs ("a:9001,q:1001,...").
struct ContentTest {
    int id = 0;
    QString name;
    QString typeCode; // one of the type codes above
    QString questionList;
};

inline constexpr int passageSetSize = 4;

// The difficulty levels a question-bank level digit stands for: "1" easy
// (levels 1-2), "2" medium (3), "3" difficult (4-5), "4" all. Empty for
// anything else. The subject counts of the bank use the same bands.
struct LevelBand {
    int lowest = 1;
    int highest = 5;
};
std::optional<LevelBand> levelBand(const QString &digit);
