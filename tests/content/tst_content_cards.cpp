// The memory cards of the demo pack: every category has its deck with at
// least 25 cards, names are unique over the pack, and the built pack holds
// both faces of every card as pictures the viewer can show.
#include "ContentSource.h"

#include <QImage>
#include <QSet>
#include <QtTest>

namespace {

// One card: the category of its deck and the name its pictures are made from.
struct DeckCard {
    QString category;
    QString name;
};

// Reads every *.json deck under cards in name order, taking the category from the deck's root and
// a name from each entry. If a file cannot be opened, it sets error and returns an empty list,
// dropping the cards already read. A file that does not parse yields an empty object, so it adds
// no cards and no error.
QList<DeckCard> sourceCards(QString *error)
{
    QList<DeckCard> cards;
    const QDir folder(content::sourceDir() + QStringLiteral("/cards"));
    for (const QFileInfo &file : folder.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile deck(file.filePath());
        if (!deck.open(QIODevice::ReadOnly)) {
            *error = file.filePath() + QStringLiteral(" cannot be read");
            return {};
        }
        const QJsonObject root = QJsonDocument::fromJson(deck.readAll()).object();
        for (const QJsonValue &card : root.value(QStringLiteral("cards")).toArray())
            cards << DeckCard{root.value(QStringLiteral("category")).toString(),
                              card.toObject().value(QStringLiteral("name")).toString()};
    }
    return cards;
}

} // namespace

class ContentCardsTest final : public QObject
{
    Q_OBJECT
private slots:
    void everyCategoryHasItsCards();
    void everyCardHasBothFacesRendered();
};

// Card names must be unique over all decks, not just within one.
void ContentCardsTest::everyCategoryHasItsCards()
{
    QString error;
    const QList<DeckCard> cards = sourceCards(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QMap<QString, int> perCategory;
    QSet<QString> names;
    for (const DeckCard &card : cards) {
        ++perCategory[card.category];
        QVERIFY2(!names.contains(card.name), qPrintable(card.name + QStringLiteral(" is used twice")));
        names.insert(card.name);
    }
    // QMap keeps its keys sorted, so the expected list must be in alphabetical order.
    QCOMPARE(perCategory.keys(), (QStringList{"General", "Quantitative", "Verbal"}));
    for (auto it = perCategory.cbegin(); it != perCategory.cend(); ++it)
        QVERIFY2(it.value() >= 25, qPrintable(QStringLiteral("%1 has %2 cards").arg(it.key()).arg(it.value())));
}

// Each card needs two pictures in the built content folder, name_q.gif and name_a.gif. All
// problems are gathered first so that a single run reports every bad face.
void ContentCardsTest::everyCardHasBothFacesRendered()
{
    QString error;
    const QList<DeckCard> cards = sourceCards(&error);
    // The error is not checked here, so an empty list is what catches a failed read.
    QVERIFY(!cards.isEmpty());
    QStringList problems;
    for (const DeckCard &card : cards) {
        for (const char *suffix : {"_q.gif", "_a.gif"}) {
            const QString picture = card.name + QLatin1String(suffix);
            // A QImage is null when the file is missing or cannot be decoded, and both cases give
            // the same problem.
            const QImage face(QStringLiteral(ORAX_CONTENT_DIR "/gifs/") + picture);
            // The viewer's card canvas is 400 x 393 pixels.
            if (face.isNull())
                problems << picture + QStringLiteral(" is missing or not a picture");
            else if (face.width() > 400 || face.height() > 393)
                problems << picture + QStringLiteral(" is larger than the card canvas");
        }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// No window is shown, so the test runs without a widget application.
QTEST_GUILESS_MAIN(ContentCardsTest)
#include "tst_content_cards.moc"
