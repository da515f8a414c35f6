// The games of the demo pack (content/demo/games): enough of each game, every
// picture drawn by a recipe of its own that shows the text games.json gives
// it and no recipe left over, comparisons whose signs are spread over the
// four and each with an explanation, and sets and decks in which no two
// cards can be mistaken for each other.

#include "ContentSource.h"

#include <QSet>
#include <QTest>

namespace {

QString gamesDir()
{
    return content::sourceDir() + QStringLiteral("/games");
}

struct Picture {
    QString file;
    QString text;
};

Picture pictureOf(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    return {object.value(QLatin1String("file")).toString(), object.value(QLatin1String("text")).toString()};
}

// The cards of one set or deck: each pair as its two pictures.
QList<QPair<Picture, Picture>> pairsOf(const QJsonObject &set)
{
    QList<QPair<Picture, Picture>> pairs;
    for (const QJsonValue &pair : set.value(QLatin1String("pairs")).toArray())
        pairs.append({pictureOf(pair.toArray().at(0)), pictureOf(pair.toArray().at(1))});
    return pairs;
}

// Every picture of the games, with where it is used.
QList<QPair<QString, Picture>> allPictures(const QJsonObject &games)
{
    QList<QPair<QString, Picture>> pictures;
    for (const QJsonValue &comparison : games.value(QLatin1String("comparisons")).toArray()) {
        const QString where = QStringLiteral("comparison %1").arg(comparison[QLatin1String("number")].toInt());
        for (const char *side : {"left", "right", "info"})
            pictures.append({where, pictureOf(comparison[QLatin1String(side)])});
    }
    for (const char *kind : {"matchups", "decks"}) {
        for (const QJsonValue &set : games.value(QLatin1String(kind)).toArray()) {
            const QString where = QStringLiteral("%1 %2").arg(QLatin1String(kind)).arg(set[QLatin1String("number")].toInt());
            for (const auto &pair : pairsOf(set.toObject()))
                pictures << QPair<QString, Picture>{where, pair.first} << QPair<QString, Picture>{where, pair.second};
        }
    }
    return pictures;
}

// The text a recipe draws, all its text shapes in order.
QString recipeText(const QJsonObject &recipe)
{
    QStringList texts;
    for (const QJsonValue &shape : recipe.value(QLatin1String("shapes")).toArray()) {
        if (shape[QLatin1String("shape")].toString() == QLatin1String("text"))
            texts << shape[QLatin1String("text")].toString();
    }
    return texts.join(QLatin1Char('\n'));
}

// recipes: file name of the picture -> the recipe.
QStringList recipeProblems(const QJsonObject &games, const QMap<QString, QJsonObject> &recipes)
{
    QStringList problems;
    QSet<QString> used;
    for (const auto &[where, picture] : allPictures(games)) {
        used.insert(picture.file);
        if (picture.text.trimmed().isEmpty())
            problems << QStringLiteral("%1: %2 has no text").arg(where, picture.file);
        if (!recipes.contains(picture.file))
            problems << QStringLiteral("%1: %2 has no recipe").arg(where, picture.file);
        else if (recipeText(recipes.value(picture.file)) != picture.text)
            problems << QStringLiteral("%1: the recipe of %2 does not draw its text").arg(where, picture.file);
    }
    for (const QString &file : recipes.keys()) {
        if (!used.contains(file))
            problems << QStringLiteral("no game shows %1").arg(file);
    }
    return problems;
}

// A match-up set is unambiguous when no two upper cards and no two lower
// cards read the same; a deck when all twelve cards differ.
QStringList cardProblems(const QJsonObject &games)
{
    QStringList problems;
    for (const QJsonValue &set : games.value(QLatin1String("matchups")).toArray()) {
        QSet<QString> upper;
        QSet<QString> lower;
        for (const auto &pair : pairsOf(set.toObject())) {
            upper.insert(pair.first.text);
            lower.insert(pair.second.text);
        }
        if (upper.size() != 4 || lower.size() != 4)
            problems << QStringLiteral("match-up %1 has two cards that read the same")
                            .arg(set[QLatin1String("number")].toInt());
    }
    for (const QJsonValue &deck : games.value(QLatin1String("decks")).toArray()) {
        QSet<QString> cards;
        for (const auto &pair : pairsOf(deck.toObject()))
            cards << pair.first.text << pair.second.text;
        if (cards.size() != 12)
            problems << QStringLiteral("deck %1 has two cards that read the same")
                            .arg(deck[QLatin1String("number")].toInt());
    }
    return problems;
}

} // namespace

class ContentGamesTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void enoughOfEachGame();
    void signsAreSpreadAndExplained();
    void everyPictureHasItsRecipe();
    void cardsCannotBeMistaken();
    void theChecksCatchBadGames();

private:
    QJsonObject m_games;
    QMap<QString, QJsonObject> m_recipes;
};

void ContentGamesTest::initTestCase()
{
    QStringList problems;
    const auto games = content::readJson(gamesDir() + QStringLiteral("/games.json"), problems);
    QVERIFY2(games && games->isObject(), qPrintable(problems.join('\n')));
    m_games = games->object();
    const QDir folder(gamesDir() + QStringLiteral("/pictures"));
    for (const QString &name : folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        const auto recipe = content::readJson(folder.filePath(name), problems);
        QVERIFY2(recipe, qPrintable(problems.join('\n')));
        m_recipes.insert(name.chopped(int(qstrlen(".json"))), recipe->object());
    }
}

void ContentGamesTest::enoughOfEachGame()
{
    QVERIFY(m_games.value("comparisons").toArray().size() >= 20);
    QVERIFY(m_games.value("matchups").toArray().size() >= 12);
    QVERIFY(m_games.value("decks").toArray().size() >= 6);
}

void ContentGamesTest::signsAreSpreadAndExplained()
{
    // Guessing one sign throughout should not pay: no sign is the answer of
    // more than a third of the comparisons, and each is the answer of at least
    // one in six.
    const QJsonArray comparisons = m_games.value("comparisons").toArray();
    QMap<QString, int> counts;
    for (const QJsonValue &comparison : comparisons) {
        counts[comparison["sign"].toString()] += 1;
        QVERIFY2(comparison["explanation"].toString().size() >= 40,
                 qPrintable(QStringLiteral("comparison %1 is hardly explained").arg(comparison["number"].toInt())));
    }
    for (const char *sign : {">", "<", "=", "?"}) {
        QVERIFY2(counts.value(sign) * 6 >= comparisons.size() && counts.value(sign) * 3 <= comparisons.size(),
                 qPrintable(QStringLiteral("sign %1 is the answer %2 times").arg(sign).arg(counts.value(sign))));
    }
}

void ContentGamesTest::everyPictureHasItsRecipe()
{
    const QStringList problems = recipeProblems(m_games, m_recipes);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void ContentGamesTest::cardsCannotBeMistaken()
{
    const QStringList problems = cardProblems(m_games);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void ContentGamesTest::theChecksCatchBadGames()
{
    // A recipe that draws another text, one taken away, and a deck whose last
    // card reads as its first.
    QMap<QString, QJsonObject> recipes = m_recipes;
    const QString changed = recipes.firstKey();
    QJsonObject recipe = recipes.value(changed);
    recipe.insert("shapes", QJsonArray{QJsonObject{{"shape", "text"}, {"text", "something else"}}});
    recipes.insert(changed, recipe);
    const QString removed = recipes.lastKey();
    recipes.remove(removed);
    const QStringList problems = recipeProblems(m_games, recipes);
    QVERIFY2(problems.size() == 2, qPrintable(problems.join('\n')));
    QVERIFY(problems.at(0).contains(changed) || problems.at(1).contains(changed));
    QVERIFY(problems.at(0).contains(removed + " has no recipe") || problems.at(1).contains(removed + " has no recipe"));

    QJsonObject games = m_games;
    QJsonArray decks = games.value("decks").toArray();
    QJsonObject deck = decks.at(0).toObject();
    QJsonArray pairs = deck.value("pairs").toArray();
    QJsonArray last = pairs.last().toArray();
    last[1] = pairs.first().toArray().at(0);
    pairs[pairs.size() - 1] = last;
    deck.insert("pairs", pairs);
    decks[0] = deck;
    games.insert("decks", decks);
    QCOMPARE(cardProblems(games), QStringList{QStringLiteral("deck 1 has two cards that read the same")});
}

QTEST_GUILESS_MAIN(ContentGamesTest)
#include "tst_content_games.moc"
