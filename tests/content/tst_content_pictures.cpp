// The pack's pictures: every recipe in content/demo/pictures makes a picture
// that some question shows, every picture a question names has a recipe, and
// the pack keeps at least one picture (the client cannot tell an empty
// picture list from a service that is down). The client draws a picture
// word "img:NAME " as NAME.gif.

#include "ContentSource.h"

#include <QSet>
#include <QTest>

namespace {

QSet<QString> picturesShown(const QList<content::Question> &questions)
{
    static const QRegularExpression pictureWord(QStringLiteral("(?:^|\\s)img:(\\S+)"),
                                                QRegularExpression::CaseInsensitiveOption);
    QSet<QString> shown;
    for (const content::Question &question : questions) {
        for (const QString &text : content::textsOf(question)) {
            QRegularExpressionMatchIterator match = pictureWord.globalMatch(text);
            while (match.hasNext())
                shown.insert(match.next().captured(1) + QStringLiteral(".gif"));
        }
    }
    return shown;
}

QStringList pictureProblems(const QStringList &recipes, const QList<content::Question> &questions)
{
    QStringList problems;
    const QSet<QString> shown = picturesShown(questions);
    if (recipes.isEmpty())
        problems << QStringLiteral("the pack has no picture");
    for (const QString &picture : recipes) {
        if (!shown.contains(picture))
            problems << QStringLiteral("no question shows %1").arg(picture);
    }
    for (const QString &picture : shown) {
        if (!recipes.contains(picture))
            problems << QStringLiteral("a question shows %1, which has no recipe").arg(picture);
    }
    return problems;
}

} // namespace

class ContentPicturesTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyPictureIsShownAndEveryShownPictureExists();
    void theCheckCatchesUnusedAndMissingPictures();

private:
    QList<content::Question> m_questions;
};

void ContentPicturesTest::initTestCase()
{
    QStringList problems;
    m_questions = content::questions(problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void ContentPicturesTest::everyPictureIsShownAndEveryShownPictureExists()
{
    const QStringList problems = pictureProblems(content::pictures(), m_questions);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void ContentPicturesTest::theCheckCatchesUnusedAndMissingPictures()
{
    QStringList recipes = content::pictures();
    QVERIFY(!recipes.isEmpty());
    const QString shown = recipes.takeFirst();
    recipes << QStringLiteral("shaded_square.jpg");
    const QStringList problems = pictureProblems(recipes, m_questions);
    QVERIFY(problems.contains("no question shows shaded_square.jpg"));
    QVERIFY(problems.contains(QStringLiteral("a question shows %1, which has no recipe").arg(shown)));
    QVERIFY(pictureProblems({}, {}).contains("the pack has no picture"));
}

QTEST_GUILESS_MAIN(ContentPicturesTest)
#include "tst_content_pictures.moc"
