// The comparisons game's rules through a recording view: the requests in
// number order with "EMPTY" wrapping to 0, the signs' looks and the tick or
// cross for every choice, Show solution, New Game's reset, the explanation,
// and what a silent or confused service leaves behind.

#include "core/TestRunState.h"
#include "core/Texts.h"
#include "core/UserIdentity.h"
#include "games/core/ComparionsRun.h"

#include <QQueue>
#include <QTest>

namespace {

// Records what the game asks for instead of drawing it. openUrl serves as the service through
// m_fetch.
class RecordingView final : public ComparionsView
{
public:
    QQueue<QString> replies; // answered in turn; none left is no reply
    QStringList requests;
    QStringList errors;
    QString instructions;
    // The current image of each sign, indexed 0 to 3 like the clicks.
    int signs[4] = {0, 0, 0, 0};
    int mark = 0;
    bool explanationButton = false;
    bool enabled = true;
    QStringList question; // left, right, info
    int explanationsOpened = 0;

    void setWindowEnabled(bool on) override { enabled = on; }
    // Not an override: the test reaches it through m_fetch. No reply left yields an empty string.
    QString openUrl(const QString &path)
    {
        requests << path;
        return replies.isEmpty() ? QString() : replies.dequeue();
    }
    void showError(const QString &text) override { errors << text; }
    void showInstructions(const QString &text) override { instructions = text; }
    void showSign(int index, int image) override { signs[index] = image; }
    void showMark(int image) override { mark = image; }
    void setExplanationButtonShown(bool shown) override { explanationButton = shown; }
    void showQuestion(const QString &left, const QString &right, const QString &info) override
    {
        question = {left, right, info};
    }
    void openExplanation() override { ++explanationsOpened; }

    QList<int> signLooks() const { return {signs[0], signs[1], signs[2], signs[3]}; }
};

QString question(int sign, const QString &reference = QStringLiteral("12"))
{
    // Fields are left picture, right picture, correct sign, info picture, an empty field and a
    // reference. The reference ends up as LastQuestionId.
    return QStringLiteral("RESULT:l.gif;r.gif;%1;i.gif;;%2").arg(sign).arg(reference);
}

// The looks of the four signs when none is selected.
const QList<int> allNormal = {4, 2, 6, 8};

} // namespace

class GamesComparisonsTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void loadAsksForQuestionOneThenTwo();
    void eachChoiceIsJudged_data();
    void eachChoiceIsJudged();
    void aWrongThenARightSign();
    void showSolutionSelectsTheServiceSign_data();
    void showSolutionSelectsTheServiceSign();
    void newGameResets();
    void emptyWrapsToTheFirstQuestion();
    void explanationIsForTheQuestionShown();
    void troubleEndsAskingAndLeavesTheWindowUsable_data();
    void troubleEndsAskingAndLeavesTheWindowUsable();

private:
    RecordingView m_view;
    // Declared after m_view, so the lambda's target exists before it can be called.
    const service::Fetch m_fetch = [this](const QString &path) { return m_view.openUrl(path); };
    TestRunState m_run;
    UserIdentity m_identity;
};

void GamesComparisonsTest::init()
{
    // Each test gets a new view and run state. FreeTag "0" shows up as free=0 in every request.
    m_view = RecordingView();
    m_run = TestRunState();
    m_identity.FreeTag = QStringLiteral("0");
}

void GamesComparisonsTest::loadAsksForQuestionOneThenTwo()
{
    // Only the first reply is used by Form_Load. The second waits for New Game.
    m_view.replies << QStringLiteral("RESULT:cg01_left.gif;cg01_right.gif;3;cg01_info.gif;;41") << question(1);
    ComparionsRun game(m_view, m_fetch, m_run, m_identity);
    game.Form_Load();
    QCOMPARE(m_view.requests, QStringList{"get_cg_question.asp?q=1&free=0"});
    QCOMPARE(m_view.instructions.split("\r\n").size(), 3);
    QVERIFY(m_view.instructions.startsWith("Which of the following is greater?"));
    QCOMPARE(m_view.question, QStringList({"cg01_left.gif", "cg01_right.gif", "cg01_info.gif"}));
    QCOMPARE(game.CorrectSign(), qint16(3));
    QCOMPARE(m_run.LastQuestionId, QStringLiteral("41"));
    QCOMPARE(m_view.signLooks(), allNormal);
    QVERIFY(m_view.enabled);

    game.VelImgBoutton2_Click();
    QCOMPARE(m_view.requests.last(), QStringLiteral("get_cg_question.asp?q=2&free=0"));
    // After the second question the counter stands at 3, the number of the next one to ask.
    QCOMPARE(game.GameQuestionNumber(), qint16(3));
}

void GamesComparisonsTest::eachChoiceIsJudged_data()
{
    QTest::addColumn<int>("correctSign");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QList<int>>("looks");
    QTest::addColumn<int>("mark");
    // Click index i chooses sign i+1. A selected sign shows its normal image minus one (3, 1, 5,
    // 7), and mark 9 means right while 10 means wrong; for example, < chosen while = is right
    // gives mark 10.
    QTest::newRow("> chosen, > right") << 1 << 0 << QList<int>{3, 2, 6, 8} << 9;
    QTest::newRow("< chosen, = right") << 3 << 1 << QList<int>{4, 1, 6, 8} << 10;
    QTest::newRow("= chosen, = right") << 3 << 2 << QList<int>{4, 2, 5, 8} << 9;
    QTest::newRow("? chosen, > right") << 1 << 3 << QList<int>{4, 2, 6, 7} << 10;
    QTest::newRow("? chosen, ? right") << 4 << 3 << QList<int>{4, 2, 6, 7} << 9;
}

void GamesComparisonsTest::eachChoiceIsJudged()
{
    QFETCH(int, correctSign);
    QFETCH(int, clicked);
    QFETCH(QList<int>, looks);
    QFETCH(int, mark);
    m_view.replies << question(correctSign);
    ComparionsRun game(m_view, m_fetch, m_run, m_identity);
    game.Form_Load();
    QVERIFY(!m_view.explanationButton);
    game.pic1_Click(clicked);
    QCOMPARE(m_view.signLooks(), looks);
    QCOMPARE(m_view.mark, mark);
    QVERIFY(m_view.explanationButton);
}

void GamesComparisonsTest::aWrongThenARightSign()
{
    m_view.replies << question(2);
    ComparionsRun game(m_view, m_fetch, m_run, m_identity);
    game.Form_Load();
    game.pic1_Click(0);
    QCOMPARE(m_view.mark, ComparionsRun::wrongImage);
    QVERIFY(m_view.explanationButton);
    game.pic1_Click(1);
    QCOMPARE(m_view.mark, ComparionsRun::rightImage);
    // Only the sign chosen last looks selected.
    QCOMPARE(m_view.signLooks(), QList<int>({4, 1, 6, 8}));
}

void GamesComparisonsTest::showSolutionSelectsTheServiceSign_data()
{
    QTest::addColumn<int>("correctSign");
    QTest::addColumn<QList<int>>("looks");
    QTest::newRow(">") << 1 << QList<int>{3, 2, 6, 8};
    QTest::newRow("<") << 2 << QList<int>{4, 1, 6, 8};
    QTest::newRow("=") << 3 << QList<int>{4, 2, 5, 8};
    QTest::newRow("?") << 4 << QList<int>{4, 2, 6, 7};
}

void GamesComparisonsTest::showSolutionSelectsTheServiceSign()
{
    QFETCH(int, correctSign);
    QFETCH(QList<int>, looks);
    m_view.replies << question(correctSign);
    ComparionsRun game(m_view, m_fetch, m_run, m_identity);
    game.Form_Load();
    // Index correctSign % 4 is sign correctSign % 4 + 1, which is never correctSign: sign 1 clicks
    // index 1 (<), and sign 4 clicks index 0 (>).
    game.pic1_Click(correctSign % 4); // a wrong sign first
    game.VelImgBoutton3_Click();
    QCOMPARE(m_view.signLooks(), looks);
    QCOMPARE(m_view.mark, ComparionsRun::rightImage);
    QVERIFY(m_view.explanationButton);
}

void GamesComparisonsTest::newGameResets()
{
    m_view.replies << question(1) << question(2);
    ComparionsRun game(m_view, m_fetch, m_run, m_identity);
    game.Form_Load();
    game.pic1_Click(2);
    // New Game takes question(2), so all selection marks go and the correct sign becomes 2.
    game.VelImgBoutton2_Click();
    QCOMPARE(m_view.signLooks(), allNormal);
    QCOMPARE(m_view.mark, 0);
    QVERIFY(!m_view.explanationButton);
    QVERIFY(m_view.enabled);
    QCOMPARE(game.CorrectSign(), qint16(2));
}

void GamesComparisonsTest::emptyWrapsToTheFirstQuestion()
{
    // q=1 gets reference 5. q=2 answers EMPTY, so the game asks q=0 and gets reference "1". The
    // last reply waits for the next New Game.
    m_view.replies << question(1, "5") << QStringLiteral("EMPTY") << question(3, "1") << question(2, "6");
    ComparionsRun game(m_view, m_fetch, m_run, m_identity);
    game.Form_Load();
    game.VelImgBoutton2_Click();
    QCOMPARE(m_view.requests, QStringList({"get_cg_question.asp?q=1&free=0", "get_cg_question.asp?q=2&free=0",
                                           "get_cg_question.asp?q=0&free=0"}));
    QVERIFY(m_view.errors.isEmpty());
    QCOMPARE(m_run.LastQuestionId, QStringLiteral("1"));
    // Place 0 was the first: the next is the second, not the first again.
    QCOMPARE(game.GameQuestionNumber(), qint16(2));
    game.VelImgBoutton2_Click();
    QCOMPARE(m_view.requests.last(), QStringLiteral("get_cg_question.asp?q=2&free=0"));
}

void GamesComparisonsTest::explanationIsForTheQuestionShown()
{
    m_view.replies << question(1, "17");
    ComparionsRun game(m_view, m_fetch, m_run, m_identity);
    game.Form_Load();
    game.pic1_Click(0);
    game.CmdExp_Click();
    QCOMPARE(m_view.explanationsOpened, 1);
    // LastQuestionId holds the shown question's reference, so the explanation opens for question
    // 17.
    QCOMPARE(m_run.LastQuestionId, QStringLiteral("17"));
    QCOMPARE(ComparionsRun::explanationSource(), QStringLiteral("comparisons"));
}

void GamesComparisonsTest::troubleEndsAskingAndLeavesTheWindowUsable_data()
{
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("error");
    // An empty reply stops after one request. Unrecognised replies are tried three times before
    // one error is shown.
    QTest::newRow("no reply") << QStringList{} << 1 << texts::cannotConnect;
    QTest::newRow("unknown words") << QStringList{"BAD", "DENIED", "<html>"} << 3 << texts::unrecognisedReply;
    QTest::newRow("no questions at all") << QStringList{"EMPTY", "EMPTY", "EMPTY"} << 3 << texts::unrecognisedReply;
    // Signs 5, 0 and a non-number all count as unrecognised.
    QTest::newRow("a sign out of range") << QStringList{"RESULT:l.gif;r.gif;5;i.gif;;1", "RESULT:l.gif;r.gif;0;i.gif;;1",
                                                       "RESULT:l.gif;r.gif;x;i.gif;;1"}
                                         << 3 << texts::unrecognisedReply;
    // A picture name with a path or a reply missing its last field is refused.
    QTest::newRow("a path for a picture") << QStringList{"RESULT:../l.gif;r.gif;1;i.gif;;1", "RESULT:l.gif;r/x.gif;1;i.gif;;1",
                                                         "RESULT:l.gif;r.gif;1;i.gif;"}
                                          << 3 << texts::unrecognisedReply;
}

void GamesComparisonsTest::troubleEndsAskingAndLeavesTheWindowUsable()
{
    QFETCH(QStringList, replies);
    QFETCH(int, requests);
    QFETCH(QString, error);
    for (const QString &reply : replies)
        m_view.replies << reply;
    ComparionsRun game(m_view, m_fetch, m_run, m_identity);
    game.Form_Load();
    QCOMPARE(m_view.requests.size(), requests);
    QCOMPARE(m_view.errors, QStringList{error});
    QVERIFY(m_view.enabled);
    QVERIFY(!game.hasQuestion());
    QVERIFY(m_view.question.isEmpty());
    // Nothing to judge: the signs stay as they were.
    game.pic1_Click(0);
    game.VelImgBoutton3_Click();
    QCOMPARE(m_view.signLooks(), allNormal);
    QCOMPARE(m_view.mark, 0);
    // New Game asks again, still for question 1 unless "EMPTY" moved it.
    m_view.replies << question(2);
    game.VelImgBoutton2_Click();
    QVERIFY(game.hasQuestion());
    QVERIFY(m_view.requests.last().startsWith("get_cg_question.asp?q="));
    QVERIFY(m_view.enabled);
}

QTEST_GUILESS_MAIN(GamesComparisonsTest)
#include "tst_games_comparisons.moc"
