// The demo pack's questions: every generated answer recomputed here from the
// generator's recorded parameters with code of its own, every correct choice
// and picture checked through the pack reader, and enough questions for the
// demo tests, every level and the question bank.

#include "content/content_loader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <numeric>

namespace {

// An exact fraction, so no answer is compared through floating point.
struct Ratio {
    qint64 num = 0;
    qint64 den = 1;
    // Kept in lowest terms with the sign on the numerator, so for any nonzero denominator two
    // equal values hold the same fields and operator== compares them field by field. For example,
    // Ratio(6, -4) gives a gcd of 2, which becomes -2 because the denominator is negative, so the
    // fields are num -3 and den 2.
    Ratio(qint64 n = 0, qint64 d = 1)
    {
        const qint64 g = std::gcd(n, d) * (d < 0 ? -1 : 1);
        num = n / g;
        den = d / g;
    }
    bool operator==(const Ratio &other) const { return num == other.num && den == other.den; }
    // Compares by cross-multiplying, which keeps the order only because both denominators are
    // positive. For 1/2 < 2/3 it compares 1*3 = 3 with 2*2 = 4.
    bool operator<(const Ratio &other) const { return num * other.den < other.num * den; }
};

// The value a choice text states: "$216", "2.25 hours", "81/7", "25π", "35 percent".
std::optional<Ratio> choiceValue(const QString &choice)
{
    // Matches an optional dollar sign, then a signed whole number, then either decimal digits or a
    // slash and a denominator, then an optional unit. The unit is matched but never read, so "25π"
    // and "35 percent" read as 25 and 35.
    static const QRegularExpression number(QStringLiteral("^\\$?(-?\\d+)(?:\\.(\\d+)|/(\\d+))?( hours?| percent|π)?$"));
    const QRegularExpressionMatch match = number.match(choice);
    if (!match.hasMatch())
        return std::nullopt;
    const qint64 whole = match.captured(1).toLongLong();
    // A fraction such as "81/7" goes straight to Ratio, which reduces it.
    if (!match.captured(3).isEmpty())
        return Ratio(whole, match.captured(3).toLongLong());
    // For a decimal, the digits after the point become the numerator over a power of ten. For
    // "2.25", whole is 2, scale is 100 and the result is 225/100, reduced to 9/4.
    const QString decimals = match.captured(2);
    qint64 scale = 1;
    for (int digit = 0; digit < decimals.size(); ++digit)
        scale *= 10;
    return Ratio(whole * scale + (decimals.isEmpty() ? 0 : decimals.toLongLong()), scale);
}

// Builds C(n, k) one factor at a time. After step i the result is C(n-k+i, i), so every division
// is exact. For C(5, 2), step 1 gives 1*4/1 = 4 and step 2 gives 4*5/2 = 10. When k is 0 the
// result is 1.
qint64 binomial(qint64 n, qint64 k)
{
    qint64 result = 1;
    for (qint64 i = 1; i <= k; ++i)
        result = result * (n - k + i) / i;
    return result;
}

using Params = QJsonObject;
// JSON numbers arrive as doubles and are truncated to whole numbers here. A missing key reads as
// 0.
qint64 p(const Params &params, const char *key)
{
    return qint64(params.value(QLatin1String(key)).toDouble());
}

// Problem solving: each template's answer, worked out again.
const QMap<QString, std::function<Ratio(const Params &)>> &problemSolving()
{
    // Maps each template name to its own formula, built once. For percent_chain with price 200, up
    // 10 and down 20, the value is 200*110*80/10000 = 176. For average_needed with 4 tests, mean
    // 80 and target 82, it is 82*5 - 4*80 = 90. For round_trip_speed with out 40 and back 60, it
    // is 2*40*60/100 = 48. For rectangle_area, the width is perimeter/2 minus length.
    static const QMap<QString, std::function<Ratio(const Params &)>> answers = {
        {"percent_chain", [](const Params &q) { return Ratio(p(q, "price") * (100 + p(q, "up")) * (100 - p(q, "down")), 10000); }},
        {"average_needed", [](const Params &q) { return Ratio(p(q, "target") * (p(q, "tests") + 1) - p(q, "tests") * p(q, "mean")); }},
        {"linear_equation", [](const Params &q) { return Ratio(p(q, "c") - p(q, "b"), p(q, "a")); }},
        {"work_together", [](const Params &q) { return Ratio(p(q, "first") * p(q, "second"), p(q, "first") + p(q, "second")); }},
        {"rectangle_area", [](const Params &q) { return Ratio(p(q, "length") * (p(q, "perimeter") / 2 - p(q, "length"))); }},
        {"round_trip_speed", [](const Params &q) { return Ratio(2 * p(q, "out") * p(q, "back"), p(q, "out") + p(q, "back")); }},
        {"exponent_product", [](const Params &q) { return Ratio(p(q, "a") + p(q, "b") - p(q, "c")); }},
        {"ratio_share", [](const Params &q) { return Ratio(p(q, "total") * std::max(p(q, "first"), p(q, "second")), p(q, "first") + p(q, "second")); }},
        {"median_list", [](const Params &q) {
             // The median sorts the values and takes the middle one, or for an even count the two
             // around the middle over 2. For [7, 1, 5, 3], middle is 2 and the result is (3+5)/2 =
             // 4.
             QList<qint64> values;
             for (const QJsonValue &value : q.value("values").toArray())
                 values << qint64(value.toDouble());
             std::sort(values.begin(), values.end());
             const qsizetype middle = values.size() / 2;
             return values.size() % 2 ? Ratio(values[middle]) : Ratio(values[middle - 1] + values[middle], 2);
         }},
        {"sequence_term", [](const Params &q) { return Ratio(p(q, "first") + (p(q, "term") - 1) * p(q, "step")); }},
        {"circle_area", [](const Params &q) { return Ratio(p(q, "circumference") * p(q, "circumference"), 4); }},
        {"simple_interest", [](const Params &q) { return Ratio(p(q, "principal") * (100 + p(q, "rate") * p(q, "years")), 100); }},
        {"consecutive_sum", [](const Params &q) {
             const qint64 count = p(q, "count");
             // Solves sum = count*smallest + count*(count-1)/2 for the smallest term, and returns
             // the largest. With count 5 and sum 40, smallest is (40-10)/5 = 6 and the answer is
             // 10.
             const qint64 smallest = (p(q, "sum") - count * (count - 1) / 2) / count;
             return Ratio(smallest + count - 1);
         }},
        {"mixture", [](const Params &q) {
             return Ratio(p(q, "firstLitres") * p(q, "firstPercent") + p(q, "secondLitres") * p(q, "secondPercent"),
                          p(q, "firstLitres") + p(q, "secondLitres"));
         }},
        {"committees", [](const Params &q) { return Ratio(binomial(p(q, "people"), p(q, "chosen"))); }},
        {"root_difference", [](const Params &q) {
             // x^2 - s x + p = 0: the roots differ by the square root of s^2 - 4p.
             const qint64 discriminant = p(q, "sum") * p(q, "sum") - 4 * p(q, "product");
             // Finds the square root by counting up from 0, and gives -1 when the discriminant is
             // not a perfect square. With sum 7 and product 12, the discriminant is 49-48 = 1, so
             // the root is 1.
             qint64 root = 0;
             while (root * root < discriminant)
                 ++root;
             return root * root == discriminant ? Ratio(root) : Ratio(-1);
         }},
    };
    return answers;
}

// Data sufficiency: a brute force over the values each question allows.
using Point = std::array<qint64, 3>;
// Holds one data-sufficiency question as a search space. The domain lists every candidate point,
// question maps a point to its answer, and first and second are the two statements as tests on a
// point.
struct Sufficiency {
    std::vector<Point> domain;
    std::function<qint64(const Point &)> question; // answers are whole numbers (a yes is 1)
    std::function<bool(const Point &)> first;
    std::function<bool(const Point &)> second;
};

// Each used coordinate runs over low..high inclusive, and unused coordinates stay at 0. So grid(1,
// 60, 1) gives 60 points of the form {x, 0, 0}, and grid(-60, 60, 2) gives 121*121 points.
std::vector<Point> grid(qint64 low, qint64 high, int dimensions)
{
    std::vector<Point> points;
    for (qint64 x = low; x <= high; ++x)
        for (qint64 y = dimensions > 1 ? low : 0; y <= (dimensions > 1 ? high : 0); ++y)
            for (qint64 z = dimensions > 2 ? low : 0; z <= (dimensions > 2 ? high : 0); ++z)
                points.push_back({x, y, z});
    return points;
}

// Declared ahead so that dataSufficiency, which applies the swapped order to every template, can
// come first.
std::optional<Sufficiency> dataSufficiencyAsListed(const QString &name, const Params &q);

// A variant may print its two statements the other way round ("order": "swapped").
std::optional<Sufficiency> dataSufficiency(const QString &name, const Params &q)
{
    std::optional<Sufficiency> sufficiency = dataSufficiencyAsListed(name, q);
    if (sufficiency && q.value(QLatin1String("order")).toString() == QLatin1String("swapped"))
        std::swap(sufficiency->first, sufficiency->second);
    return sufficiency;
}

std::optional<Sufficiency> dataSufficiencyAsListed(const QString &name, const Params &q)
{
    // The shared two-value domain, holding negatives as well as positives.
    const std::vector<Point> pairs = grid(-60, 60, 2);
    if (name == "ds_sum_difference")
        return Sufficiency{pairs, [](const Point &v) { return v[0]; },
                           [s = p(q, "sum")](const Point &v) { return v[0] + v[1] == s; },
                           [d = p(q, "difference")](const Point &v) { return v[0] - v[1] == d; }};
    // Only x from 1 to 60 is tried, so a square statement picks out one x rather than a positive
    // and negative pair.
    if (name == "ds_square_or_linear")
        return Sufficiency{grid(1, 60, 1), [](const Point &v) { return v[0]; },
                           [a = p(q, "a"), b = p(q, "b"), c = p(q, "c")](const Point &v) { return a * v[0] + b == c; },
                           [s = p(q, "square")](const Point &v) { return v[0] * v[0] == s; }};
    if (name == "ds_product_or_linear")
        return Sufficiency{pairs, [](const Point &v) { return v[0]; },
                           [m = p(q, "product")](const Point &v) { return v[0] * v[1] == m; },
                           [a = p(q, "add"), t = p(q, "total")](const Point &v) { return v[0] + a == t; }};
    if (name == "ds_is_greater")
        return Sufficiency{pairs, [](const Point &v) { return qint64(v[0] > v[1]); },
                           [d = p(q, "difference")](const Point &v) { return v[0] - v[1] == d; },
                           [s = p(q, "sum")](const Point &v) { return v[0] + v[1] == s; }};
    if (name == "ds_same_equation")
        return Sufficiency{pairs, [](const Point &v) { return v[0]; },
                           [s = p(q, "sum")](const Point &v) { return v[0] + v[1] == s; },
                           [s = p(q, "sum"), k = p(q, "factor")](const Point &v) { return k * v[0] + k * v[1] == k * s; }};
    // Only pairs whose first age exceeds the second, each from 1 to 100, are kept.
    if (name == "ds_ages") {
        std::vector<Point> ages;
        for (const Point &v : grid(1, 100, 2))
            if (v[0] > v[1])
                ages.push_back(v);
        return Sufficiency{ages, [](const Point &v) { return v[0]; },
                           [k = p(q, "times")](const Point &v) { return v[0] == k * v[1]; },
                           [t = p(q, "total")](const Point &v) { return v[0] + v[1] == t; }};
    }
    // The question asks for the remainder by 6. Because 6 divides 12, a known remainder by 12
    // fixes it, while a remainder by 4 alone does not have to.
    if (name == "ds_remainder")
        return Sufficiency{grid(1, 99, 1), [](const Point &v) { return v[0] % 6; },
                           [r = p(q, "byTwelve")](const Point &v) { return v[0] % 12 == r; },
                           [r = p(q, "byFour")](const Point &v) { return v[0] % 4 == r; }};
    if (name == "ds_mean")
        // The sum stands for the mean: one decides the other.
        return Sufficiency{grid(0, 40, 3), [](const Point &v) { return v[0] + v[1] + v[2]; },
                           [s = p(q, "sum")](const Point &v) { return v[0] + v[1] == s; },
                           [z = p(q, "z")](const Point &v) { return v[2] == z; }};
    // An unknown template gives no checker, and checkGenerated reports it.
    return std::nullopt;
}

// 1: (1) alone, 2: (2) alone, 3: both together, 4: each alone, 5: not even together; 0: contradictory.
int sufficiencyChoice(const Sufficiency &s)
{
    // Collects the distinct answers over the points where a condition holds. A condition is
    // sufficient exactly when the set has one member.
    const auto answers = [&](const std::function<bool(const Point &)> &holds) {
        QSet<qint64> found;
        for (const Point &point : s.domain)
            if (holds(point))
                found.insert(s.question(point));
        return found;
    };
    const QSet<qint64> together = answers([&](const Point &v) { return s.first(v) && s.second(v); });
    // No point satisfies both statements, so the statements contradict each other.
    if (together.isEmpty())
        return 0;
    // A statement that no point satisfies gives an empty set here, and counts as not sufficient.
    const bool first = answers(s.first).size() == 1;
    const bool second = answers(s.second).size() == 1;
    // Both statements sufficient alone is tested before either one alone, so that choice 4 wins
    // over choices 1 and 2.
    if (first && second)
        return 4;
    if (first || second)
        return first ? 1 : 2;
    return together.size() == 1 ? 3 : 5;
}

// A file that cannot be opened gives an empty array, which fails the size check in
// everyGeneratedAnswerIsRecomputed.
QJsonArray generatedQuestions()
{
    QFile file(QStringLiteral(ORAX_SOURCE_DIR "/content/demo/questions/quantitative_generated.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).array();
}

} // namespace

class ServerDemoQuestionsTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyGeneratedAnswerIsRecomputed();
    void recomputingCatchesAWrongMark();
    void packReadsWithEveryPictureAndChoice();
    void demoTestsHaveTheirSections();
    void levelsSubjectsAndBankAreCovered();

private:
    // Filled once by initTestCase, and every later slot reads it through ->.
    std::optional<ContentPack> m_pack;
};

void ServerDemoQuestionsTest::initTestCase()
{
    // The reader refuses a pack whose correct choice lies outside its choices,
    // whose picture words name a picture the pack lacks, or whose tests list
    // unknown questions; reading the built pack checks all of that.
    PackReading reading = readContentPack(QStringLiteral(ORAX_CONTENT_DIR));
    // When reading fails, the error text is printed and the remaining slots do not run.
    QVERIFY2(reading.pack, qPrintable(reading.error));
    m_pack = std::move(reading.pack);
}

// Checks one generated question; an empty text when it holds.
QString checkGenerated(const QJsonObject &question)
{
    // Data-sufficiency questions compare the recomputed choice number with the marked one. Other
    // questions need a formula in problemSolving.
    const QString name = question.value("template").toString();
    const Params params = question.value("params").toObject();
    const QJsonArray choices = question.value("choices").toArray();
    const int correct = question.value("correct").toInt();
    if (question.value("type").toString() == "ds") {
        const auto sufficiency = dataSufficiency(name, params);
        if (!sufficiency)
            return "no checker for " + name;
        const int expected = sufficiencyChoice(*sufficiency);
        return expected == correct ? QString() : QStringLiteral("marked %1, recomputed %2").arg(correct).arg(expected);
    }
    if (!problemSolving().contains(name))
        return "no checker for " + name;
    const Ratio answer = problemSolving().value(name)(params);
    int matching = 0;
    // Every choice must parse. Exactly one choice may equal the recomputed value, and its 1-based
    // position must be the marked one.
    for (qsizetype index = 0; index < choices.size(); ++index) {
        const auto value = choiceValue(choices.at(index).toString());
        if (!value)
            return "cannot read the choice " + choices.at(index).toString();
        if (*value == answer) {
            ++matching;
            if (index + 1 != correct)
                return QStringLiteral("the value is choice %1, not the marked %2").arg(index + 1).arg(correct);
        }
    }
    return matching == 1 ? QString() : QStringLiteral("%1 choices have the recomputed value").arg(matching);
}

void ServerDemoQuestionsTest::everyGeneratedAnswerIsRecomputed()
{
    const QJsonArray questions = generatedQuestions();
    // Also catches an empty array from a missing or unreadable file.
    QVERIFY(questions.size() >= 60);
    for (const QJsonValue &value : questions) {
        const QJsonObject question = value.toObject();
        const QString problem = checkGenerated(question);
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("question %1 (%2): %3")
                                                   .arg(question.value("number").toInt())
                                                   .arg(question.value("template").toString(), problem)));
    }
}

void ServerDemoQuestionsTest::recomputingCatchesAWrongMark()
{
    // The checks must be able to fail: move each kind's mark by one.
    QSet<QString> tried;
    // Tries one question per template, taking the first that uses it.
    for (const QJsonValue &value : generatedQuestions()) {
        QJsonObject question = value.toObject();
        if (tried.contains(question.value("template").toString()))
            continue;
        tried.insert(question.value("template").toString());
        // Maps a mark of 1..5 to 2, 3, 4, 5 and 1, so the new mark always differs from the old.
        question.insert("correct", question.value("correct").toInt() % 5 + 1);
        QVERIFY2(!checkGenerated(question).isEmpty(), qPrintable(question.value("template").toString()));
    }
    // The 8 counts the data-sufficiency templates in dataSufficiencyAsListed. So every checker
    // must be used by some generated question, and no other template may appear.
    QCOMPARE(tried.size(), problemSolving().size() + 8);
}

void ServerDemoQuestionsTest::packReadsWithEveryPictureAndChoice()
{
    int withPictures = 0;
    for (const ContentQuestion &question : m_pack->questions) {
        // Section "a" questions, which are counted as essays in levelsSubjectsAndBankAreCovered,
        // are left out of the choice range check.
        if (question.section == "a")
            continue;
        QVERIFY(question.correct >= 1 && question.correct <= question.choices.size());
        if (question.text.contains("img:"))
            ++withPictures;
    }
    QVERIFY(withPictures >= 5);
    // Each kind of markup is used somewhere.
    const auto used = [&](const char *marker) {
        return std::any_of(m_pack->questions.begin(), m_pack->questions.end(),
                           [marker](const ContentQuestion &q) { return q.text.contains(QLatin1String(marker)); });
    };
    // Each marker must appear in at least one question's text.
    for (const char *marker : {"@@", "@$", "@+", "@-", "img:"})
        QVERIFY2(used(marker), marker);
}

void ServerDemoQuestionsTest::demoTestsHaveTheirSections()
{
    // Maps a test's name to its comma-separated list of entries such as "q:12".
    QMap<QString, QString> listOf;
    for (const ContentTest &test : m_pack->tests)
        listOf.insert(test.name, test.questionList);
    // Counts the entries whose prefix is the given letter and a colon. For "a:9001,a:9002" and
    // "a", the count is 2.
    const auto count = [](const QString &list, const char *letter) {
        return list.split(',').filter(QRegularExpression(QStringLiteral("^%1:").arg(letter))).size();
    };
    for (const char *name : {"Full Simulation 1", "Full Simulation 2"}) {
        const QString simulation = listOf.value(name);
        QCOMPARE(count(simulation, "a"), 2);
        QCOMPARE(count(simulation, "q"), 37);
        QCOMPARE(count(simulation, "v"), 41);
    }
    const QString diagnostic = listOf.value("Diagnostic Test");
    QCOMPARE(count(diagnostic, "a"), 0);
    QCOMPARE(count(diagnostic, "q"), 20);
    QCOMPARE(count(diagnostic, "v"), 20);
    QCOMPARE(listOf.value("Issue"), QString("a:9001,a:9002"));
    QCOMPARE(listOf.value("Argument"), QString("a:9003,a:9004"));
}

void ServerDemoQuestionsTest::levelsSubjectsAndBankAreCovered()
{
    QMap<QString, QSet<int>> levelsOfSection;
    QMap<QString, int> bankQuestionsOfSubject;
    QMap<QString, int> essaysOfType;
    int passages = 0;
    for (const ContentQuestion &question : m_pack->questions) {
        levelsOfSection[question.section].insert(question.level);
        // Bank questions exclude type "rc" and section "a".
        if (question.type != "rc" && question.section != "a")
            ++bankQuestionsOfSubject[question.subject];
        if (question.section == "a")
            ++essaysOfType[question.type];
        // Each question at position 1 is counted as one passage.
        if (question.position == 1)
            ++passages;
    }
    QCOMPARE(levelsOfSection.value("q"), (QSet<int>{1, 2, 3, 4, 5}));
    QCOMPARE(levelsOfSection.value("v"), (QSet<int>{1, 2, 3, 4, 5}));
    QCOMPARE(essaysOfType, (QMap<QString, int>{{"Issue", 2}, {"Argument", 2}}));
    QVERIFY(passages >= 3);
    // Several quantitative subjects, each with questions to practise beyond one test.
    for (const char *subject : {"Arithmetic", "Algebra", "Geometry", "Statistics", "Word Problems"})
        QVERIFY2(bankQuestionsOfSubject.value(subject) >= 8, subject);
    QVERIFY(m_pack->questions.size() >= 80);
}

QTEST_GUILESS_MAIN(ServerDemoQuestionsTest)
#include "tst_server_demo_questions.moc"
