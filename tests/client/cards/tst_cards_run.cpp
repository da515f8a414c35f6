// The memory-card viewer's run against a recording view: the view answers
// step requests from a small deck the way the service does (or from a
// script), and keeps a clock of its own so that a slide show runs without
// waiting.
#include "cards/core/CardRules.h"
#include "cards/core/MemoryCardRun.h"
#include "core/Texts.h"

#include <QHash>
#include <QUrlQuery>
#include <QtTest>

#include <functional>
#include <map>

namespace {

class RecordingCardView final : public MemoryCardView
{
public:
    // What the slide show painted and when, in milliseconds of the view's clock.
    struct Painted {
        qint64 at;
        QString picture;
    };

    void setHubEnabled(bool enabled) override { hubEnabled = enabled; }
    void setLoaderShown(bool shown) override { loaderShown = shown; }
    // Keeps the last visibility set for each control; a control never set is absent from the map,
    // and isShown reads it as hidden.
    void showControl(CardControl control, bool visible) override { shown[control] = visible; }
    // As the hub's page reset: the card area's own controls are hidden (the
    // buttons in the bar go with the bar), and the timer stops.
    void showCenterPage() override
    {
        for (CardControl control : {CardControl::Tmp_Img, CardControl::Tmp_Img2, CardControl::Frame4_1,
                                    CardControl::MC_Flip})
            shown[control] = false;
        // Stopping the timer here also ends any loop in advance, so a page reset in the middle of
        // a show lets no further tick through.
        stopShowTimer();
    }
    void showCardBackground() override {}
    // Each paint is stamped with the view's clock, so the slide-show test can check which face
    // appeared at which moment.
    void paintCard(const QString &pictureName) override { painted.push_back({now, pictureName}); }
    void setCardTitle(const QString &text) override { title = text; }

    // Arms the timer one interval after the view's current time. For example, started at now = 0
    // with 5000, the first tick falls due at 5000. A restart from inside a tick moves due on by
    // one interval from that tick's time.
    void startShowTimer(int milliseconds) override
    {
        timerRunning = true;
        interval = milliseconds;
        due = now + milliseconds;
    }
    void stopShowTimer() override { timerRunning = false; }
    bool showTimerRunning() const override { return timerRunning; }

    // Every request is recorded first. Scripted replies are handed out in order and take priority;
    // once the script is used up, replies come from answer over the deck.
    QString openUrl(const QString &path)
    {
        requests << path;
        if (!scripted.isEmpty())
            return scripted.takeFirst();
        return answer(path);
    }
    // The run's transport: every request is answered by openUrl.
    service::Fetch fetch()
    {
        // The lambda captures this, so the view must outlive the run. Each test declares the view
        // before the run, so the run is destroyed first.
        return [this](const QString &path) { return openUrl(path); };
    }
    void reportProblem(const QString &text) override
    {
        problems << text;
        // Fails the test if the hub is already enabled when a problem is reported. The run must
        // report before it gives the hub back; the tests check hubEnabled afterwards.
        QVERIFY2(!hubEnabled, "a problem is reported while the hub waits");
    }
    void showAlert(const QString &text) override { alerts << text; }
    void openShowTimeDialog() override
    {
        // Runs the hook in place of a modal dialog. The hook answers through Set_MC_Time_OK or
        // Set_MC_Time_Cancel before VelImgBoutton13_Click returns.
        if (onShowTimeDialog)
            onShowTimeDialog();
    }
    void openGoToCardDialog() override
    {
        if (onGoToDialog)
            onGoToDialog();
    }

    // Lets time pass; every tick due meanwhile reaches the run.
    void advance(qint64 milliseconds, MemoryCardRun &run)
    {
        // Each tick sets now to its due time before calling the run, so paints carry exact tick
        // times. Each tick must restart the timer, which moves due on, or stop it; otherwise the
        // loop repeats at the same moment. For example, with due = 5000 and now = 0, advance(4999)
        // fires nothing and leaves now at 4999; advance(1) then fires at 5000.
        const qint64 end = now + milliseconds;
        while (timerRunning && due <= end) {
            now = due;
            run.MC_Timer_Timer();
        }
        now = end;
    }

    bool isShown(CardControl control) const
    {
        const auto it = shown.find(control);
        return it != shown.end() && it->second;
    }

    // Each category's question faces; My Cards is its own list of
    // (picture, category).
    QHash<QString, QStringList> deck{{QStringLiteral("Quantitative"), {"sum_q.gif", "area_q.gif", "mean_q.gif"}},
                                     {QStringLiteral("Verbal"), {"who_q.gif", "less_q.gif"}},
                                     {QStringLiteral("General"), {"pace_q.gif"}}};
    // Card 1 of My Cards is a Verbal face, so My Cards titles carry the category from the reply,
    // not the one chosen.
    QList<QPair<QString, QString>> myCards{{"less_q.gif", "Verbal"}};
    // Replies returned before any deck answer, one per request, in order. Assigning a new list
    // discards any reply left over.
    QStringList scripted;

    // Starts enabled, like a hub that is idle before any step.
    bool hubEnabled = true;
    bool loaderShown = false;
    std::map<CardControl, bool> shown;
    QString title;
    std::vector<Painted> painted;
    QStringList requests;
    QStringList problems;
    QStringList alerts;
    std::function<void()> onShowTimeDialog;
    std::function<void()> onGoToDialog;
    // Only startShowTimer, stopShowTimer and showCenterPage change this; advance ticks only while
    // it is true.
    bool timerRunning = false;
    int interval = 0;
    qint64 now = 0;
    // Absolute time of the next tick on the view's clock; it is meaningful only while timerRunning
    // is set.
    qint64 due = 0;

private:
    // Reads the query after '?'. q is a 1-based card number, and anything out of range answers
    // "EMPTY". A save request always gets "OK" before q is looked at. The My Cards table ignores
    // cat. For example, "get_mc_question.asp?free=F&q=2&cat=Quantitative" gives
    // "RESULT:area_q.gif:Quantitative", and q=4 in that category gives "EMPTY".
    QString answer(const QString &path) const
    {
        const QUrlQuery query(path.section(QLatin1Char('?'), 1));
        const int number = query.queryItemValue(QStringLiteral("q")).toInt();
        if (path.startsWith(QLatin1String("save_mc_question.asp")))
            return QStringLiteral("OK");
        if (query.queryItemValue(QStringLiteral("table")) == QLatin1String("mymemory_cards")) {
            if (number < 1 || number > myCards.size())
                return QStringLiteral("EMPTY");
            return QStringLiteral("RESULT:%1:%2").arg(myCards.at(number - 1).first, myCards.at(number - 1).second);
        }
        const QString category = query.queryItemValue(QStringLiteral("cat"));
        const QStringList faces = deck.value(category);
        if (number < 1 || number > faces.size())
            return QStringLiteral("EMPTY");
        return QStringLiteral("RESULT:%1:%2").arg(faces.at(number - 1), category);
    }
};

} // namespace

// The first three tests check the card rules on their own. The rest drive MemoryCardRun through
// its click handlers against the recording view.
class CardsRun final : public QObject
{
    Q_OBJECT
private slots:

    void stepReplies_data();
    void stepReplies();
    void faceNames();
    void showIntervals_data();
    void showIntervals();

    void choosingASetShowsCardOne_data();
    void choosingASetShowsCardOne();
    void myCardsAsksForTheStudentsTable();
    void backOnCardOneAsksForCardOneAgain();
    void nextPastTheLastCardWrapsToCardOne();
    void flipShowsTheAnswerFace();
    void failedStepsAreBoundedAndGiveTheHubBack();
    void slideShowPhasesOnTheViewsClock();
    void refusedIntervalLeavesTheShowStopped_data();
    void refusedIntervalLeavesTheShowStopped();
    void addToMyCards_data();
    void addToMyCards();
    void goToCard();

private:
    // Appears in requests as user=42 and u=42, and as free=F.
    UserIdentity m_user{42, QStringLiteral("F")};
};

void CardsRun::stepReplies_data()
{
    QTest::addColumn<QString>("reply");
    // Stored as an int because QTest data columns here take the enum's integer value.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("category");
    using Kind = cards::CardStep::Kind;
    QTest::newRow("card") << "RESULT:area_q.gif:Quantitative" << int(Kind::Card) << "area_q.gif" << "Quantitative";
    // Every "RESULT:" goes, then the first two pieces are taken.
    QTest::newRow("tag repeated, extra piece") << "RESULT:a_qRESULT::Verbal:x" << int(Kind::Card) << "a_q" << "Verbal";
    // One piece after the tag is not enough, because a card needs both a picture and a category.
    QTest::newRow("no category piece") << "RESULT:a_q.gif" << int(Kind::Unreadable) << "" << "";
    QTest::newRow("no card") << "EMPTY" << int(Kind::NoCard) << "" << "";
    // The reply is matched exactly, so a trailing line break turns "EMPTY" into an unreadable
    // reply rather than a missing card.
    QTest::newRow("EMPTY with a line break") << "EMPTY\n" << int(Kind::Unreadable) << "" << "";
    QTest::newRow("shorter than the tag") << "RESULT" << int(Kind::Unreadable) << "" << "";
    // An empty reply is its own kind, NoReply, which the run reports as a failed connection rather
    // than an unreadable reply.
    QTest::newRow("no reply") << "" << int(Kind::NoReply) << "" << "";
}

void CardsRun::stepReplies()
{
    QFETCH(QString, reply);
    QFETCH(int, kind);
    const cards::CardStep step = cards::readCardStep(reply);
    QCOMPARE(int(step.kind), kind);
    QTEST(step.picture, "picture");
    QTEST(step.category, "category");
}

void CardsRun::faceNames()
{
    struct Case {
        QString sent, afterNext, afterBack, answer;
    };
    const Case cases[] = {
        {"area_q", "area_q.gif", "area_q.gif", "area_a.gif"},
        {"area_q.gif", "area_q.gif", "area_q.gif", "area_a.gif"},
        // Next compares without case, Back and Flip with it.
        {"area_q.GIF", "area_q.GIF", "area_q.GIF.gif", "area_a.GIF.gif"},
        {"area_q.gif.gif", "area_q.gif.gif", "area_q.gif", "area_a.gif.gif"},
    };
    // answerFace is applied to the name after Next, as a Flip after a Next would see it. For
    // example, "area_q" becomes "area_q.gif", whose answer face is "area_a.gif".
    for (const Case &c : cases) {
        QCOMPARE(cards::questionFaceAfterNext(c.sent), c.afterNext);
        QCOMPARE(cards::questionFaceAfterBack(c.sent), c.afterBack);
        QCOMPARE(cards::answerFace(c.afterNext), c.answer);
    }
}

void CardsRun::showIntervals_data()
{
    QTest::addColumn<QString>("text");
    // The rounded value decides whether the interval is accepted (1 to 20), but the accepted
    // interval keeps its fraction. For example, 0.6 rounds to 1 and gives 600 ms, 0.5 rounds to 0
    // and is refused, and 20.5 rounds to 20 and gives 20500 ms.
    QTest::addColumn<int>("milliseconds"); // 0: refused
    QTest::newRow("5") << "5" << 5000;
    QTest::newRow("1") << "1" << 1000;
    QTest::newRow("20") << "20" << 20000;
    QTest::newRow("0.6 rounds to 1") << "0.6" << 600;
    QTest::newRow("0.5 rounds to 0") << "0.5" << 0;
    QTest::newRow("1.5 rounds to 2") << "1.5" << 1500;
    QTest::newRow("20.5 rounds to 20") << "20.5" << 20500;
    QTest::newRow("21") << "21" << 0;
    QTest::newRow("25") << "25" << 0;
    QTest::newRow("x") << "x" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("negative") << "-3" << 0;
}

void CardsRun::showIntervals()
{
    QFETCH(QString, text);
    QFETCH(int, milliseconds);
    // value_or(0) folds a refusal, which is an empty optional, into the 0 the data column uses.
    QCOMPARE(cards::slideShowInterval(text).value_or(0), milliseconds);
}

void CardsRun::choosingASetShowsCardOne_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("category");
    QTest::newRow("Quantitative") << 0 << "Quantitative";
    QTest::newRow("Verbal") << 1 << "Verbal";
    QTest::newRow("General") << 2 << "General";
}

void CardsRun::choosingASetShowsCardOne()
{
    QFETCH(int, index);
    QFETCH(QString, category);
    RecordingCardView view;
    MemoryCardRun run(view, view.fetch(), m_user);
    // Two cards on in the set before.
    run.Info4_Click(0);
    // The set is moved off card 1 first, so the checks below prove that choosing a set restarts at
    // q=1 instead of keeping the old number.
    run.MC_Next_Click();
    QCOMPARE(run.CardNumber(), 2);
    view.requests.clear();
    run.Info4_Click(index);

    // Exactly one request: choosing a set fetches card 1 and nothing else.
    QCOMPARE(view.requests, QStringList{QStringLiteral("get_mc_question.asp?free=F&q=1&cat=") + category});
    QCOMPARE(view.title, QStringLiteral("1 - ") + category);
    QCOMPARE(view.painted.back().picture, view.deck.value(category).first());
    QCOMPARE(run.cardPicture(), view.deck.value(category).first());
    // After a set is chosen, its card area and steps are shown, the stop button is hidden, and the
    // hub is usable again.
    for (CardControl control : {CardControl::Tmp_Img, CardControl::Frame4_1, CardControl::Tmp_Img2,
                                CardControl::MC_Flip, CardControl::VelImgBoutton13, CardControl::VelImgBoutton14,
                                CardControl::MC_GOTO})
        QVERIFY(view.isShown(control));
    QVERIFY(!view.isShown(CardControl::stop_mc_show));
    QVERIFY(view.hubEnabled);
    QVERIFY(!view.loaderShown);
}

void CardsRun::myCardsAsksForTheStudentsTable()
{
    RecordingCardView view;
    MemoryCardRun run(view, view.fetch(), m_user);
    // A category is chosen first, yet the My Cards request below carries an empty cat.
    run.Info4_Click(0);
    run.Info4_Click(3);
    QCOMPARE(view.requests.last(), QStringLiteral("get_mc_question.asp?free=F&q=1&cat=&table=mymemory_cards&user=42"));
    // The title carries the category the service sent with the card.
    QCOMPARE(view.title, QStringLiteral("1 - Verbal"));
    // Add (VelImgBoutton14) and Go To are hidden for My Cards, since those cards are already the
    // student's.
    QVERIFY(!view.isShown(CardControl::VelImgBoutton14));
    QVERIFY(!view.isShown(CardControl::MC_GOTO));
    // The category is emptied before every request of the set.
    run.MC_Next_Click();
    QCOMPARE(view.requests.last(), QStringLiteral("get_mc_question.asp?free=F&q=2&cat=&table=mymemory_cards&user=42"));
    QVERIFY(!view.isShown(CardControl::VelImgBoutton14));
}

void CardsRun::backOnCardOneAsksForCardOneAgain()
{
    RecordingCardView view;
    MemoryCardRun run(view, view.fetch(), m_user);
    run.Info4_Click(0);
    // Back on card 1 does not go below 1; it asks for card 1 again and keeps the number at 1.
    run.MC_Back_Click();
    QCOMPARE(view.requests.last(), QStringLiteral("get_mc_question.asp?free=F&q=1&cat=Quantitative"));
    QCOMPARE(run.CardNumber(), 1);
    QCOMPARE(view.title, QStringLiteral("1 - Quantitative"));
    run.MC_Next_Click();
    run.MC_Back_Click();
    QCOMPARE(view.requests.last(), QStringLiteral("get_mc_question.asp?free=F&q=1&cat=Quantitative"));
}

void CardsRun::nextPastTheLastCardWrapsToCardOne()
{
    RecordingCardView view;
    MemoryCardRun run(view, view.fetch(), m_user);
    // Verbal has two cards in the deck. The third Next asks for q=3, the view answers "EMPTY", and
    // the run hides the card area and sets the number to 0 without reporting a problem. The fourth
    // Next then asks for q=1.
    run.Info4_Click(1); // two cards
    run.MC_Next_Click();
    QCOMPARE(view.title, QStringLiteral("2 - Verbal"));
    run.MC_Next_Click();
    QVERIFY(!view.isShown(CardControl::Tmp_Img2));
    QCOMPARE(run.CardNumber(), 0);
    run.MC_Next_Click();
    QCOMPARE(view.requests.last(), QStringLiteral("get_mc_question.asp?free=F&q=1&cat=Verbal"));
    QCOMPARE(view.title, QStringLiteral("1 - Verbal"));
    QVERIFY(view.isShown(CardControl::Tmp_Img2));
    QVERIFY(view.problems.isEmpty());
}

void CardsRun::flipShowsTheAnswerFace()
{
    RecordingCardView view;
    MemoryCardRun run(view, view.fetch(), m_user);
    run.Info4_Click(0);
    run.MC_Flip_Click();
    QCOMPARE(view.painted.back().picture, QStringLiteral("sum_a.gif"));
    QCOMPARE(view.title, QStringLiteral("1 - Quantitative"));
    run.MC_Flip_Click();
    // A second flip goes back from the answer face to the question face.
    QCOMPARE(view.painted.back().picture, QStringLiteral("sum_q.gif"));
    // Stepping always shows the question face, so the next flip shows an answer.
    run.MC_Flip_Click();
    run.MC_Next_Click();
    QCOMPARE(view.painted.back().picture, QStringLiteral("area_q.gif"));
    run.MC_Flip_Click();
    QCOMPARE(view.painted.back().picture, QStringLiteral("area_a.gif"));
}

void CardsRun::failedStepsAreBoundedAndGiveTheHubBack()
{
    RecordingCardView view;
    MemoryCardRun run(view, view.fetch(), m_user);
    // Starts on card 1 of Quantitative, which has three cards in the deck.
    run.Info4_Click(0);

    // No reply: told at once, no second request.
    view.requests.clear();
    // One empty reply is scripted, so this step gets no reply.
    view.scripted = {QString()};
    run.MC_Next_Click();
    QCOMPARE(view.requests.size(), 1);
    QCOMPARE(view.problems, QStringList{texts::cannotConnect});
    QVERIFY(view.hubEnabled);
    QVERIFY(!view.loaderShown);
    // The card area is hidden after a failed step, and the number is not advanced.
    QVERIFY(!view.isShown(CardControl::Tmp_Img2));
    // The same click asks for the same card again.
    QCOMPARE(run.CardNumber(), 1);
    run.MC_Next_Click();
    QCOMPARE(view.requests.last(), QStringLiteral("get_mc_question.asp?free=F&q=2&cat=Quantitative"));
    QCOMPARE(view.title, QStringLiteral("2 - Quantitative"));

    // Unreadable replies are asked again up to the bound, then told.
    view.requests.clear();
    view.problems.clear();
    view.scripted = {"RESULT", "<html>", "Error", "RESULT:a_q.gif:Verbal"};
    run.MC_Back_Click();
    // Only three of the four scripted replies are used: three unreadable answers reach the bound,
    // the problem is reported once, and the card stays at 2.
    QCOMPARE(view.requests.size(), 3);
    QCOMPARE(view.problems, QStringList{texts::unrecognisedReply});
    QCOMPARE(run.CardNumber(), 2);
    QVERIFY(view.hubEnabled);
    QVERIFY(!view.loaderShown);

    // Two unreadable replies and then a card: nobody is told.
    view.requests.clear();
    view.problems.clear();
    // The third reply is readable, so the step succeeds within the bound. Back from 2 lands on
    // card 1 with the category sent in that reply.
    view.scripted = {"RESULT", "<html>", "RESULT:a_q.gif:Verbal"};
    run.MC_Back_Click();
    QCOMPARE(view.requests.size(), 3);
    QVERIFY(view.problems.isEmpty());
    QCOMPARE(view.title, QStringLiteral("1 - Verbal"));
}

void CardsRun::slideShowPhasesOnTheViewsClock()
{
    RecordingCardView view;
    MemoryCardRun run(view, view.fetch(), m_user);
    run.Info4_Click(0);
    // The hook accepts 5 seconds, giving an interval of 5000 ms.
    view.onShowTimeDialog = [&] { QVERIFY(run.Set_MC_Time_OK(QStringLiteral("5"))); };
    view.painted.clear();
    // The painted list was cleared first, so the timeline below starts with the step the show
    // makes at once, from card 1 to card 2 (area_q at 0).
    run.VelImgBoutton13_Click();

    // The show moves on at once, then alternates answer and next question.
    QVERIFY(view.timerRunning);
    QCOMPARE(view.interval, 5000);
    for (CardControl control : {CardControl::VelImgBoutton13, CardControl::VelImgBoutton14, CardControl::MC_Next,
                                CardControl::MC_Back, CardControl::MC_GOTO})
        QVERIFY(!view.isShown(control));
    QVERIFY(view.isShown(CardControl::stop_mc_show));
    // At 4999 ms no tick is due yet; only the immediate step has painted.
    view.advance(4999, run);
    QCOMPARE(view.painted.size(), size_t(1));
    bool addShown = false;
    // The loop runs 26 times of 1000 ms from 4999, ending at 30999. That covers the ticks at 5000
    // through 30000. The add button is sampled after each tick and must stay hidden throughout the
    // show.
    for (int second = 0; second < 26; ++second) {
        view.advance(1, run);
        view.advance(999, run);
        addShown = addShown || view.isShown(CardControl::VelImgBoutton14);
    }
    QVERIFY(!addShown);
    QStringList timeline;
    for (const RecordingCardView::Painted &paint : view.painted)
        timeline << QStringLiteral("%1 %2").arg(paint.at).arg(paint.picture);
    // Three cards: past the last the area stays blank for two intervals
    // (the flip paints the hidden canvas), then card 1 comes round again.
    QCOMPARE(timeline, (QStringList{"0 area_q.gif", "5000 area_a.gif", "10000 mean_q.gif", "15000 mean_a.gif",
                                    "25000 mean_q.gif", "30000 sum_q.gif"}));
    QVERIFY(view.hubEnabled);

    run.stop_mc_show_Click();
    QVERIFY(!view.timerRunning);
    for (CardControl control : {CardControl::VelImgBoutton13, CardControl::VelImgBoutton14, CardControl::MC_Next,
                                CardControl::MC_Back, CardControl::MC_GOTO})
        QVERIFY(view.isShown(control));
    QVERIFY(!view.isShown(CardControl::stop_mc_show));
    // Once the show is stopped, a card can be added again.
    QVERIFY(run.addCardAllowed());

    // A step that fails during the show ends the show instead of failing at every tick.
    view.onShowTimeDialog = [&] { QVERIFY(run.Set_MC_Time_OK(QStringLiteral("0.6"))); };
    run.VelImgBoutton13_Click();
    QCOMPARE(view.interval, 600);
    // With 600 ms, the first tick flips and the second steps; the empty scripted reply makes that
    // step fail.
    view.advance(600, run); // flips
    view.scripted = {QString()};
    view.advance(600, run); // steps, and fails
    QCOMPARE(view.problems, QStringList{texts::cannotConnect});
    QVERIFY(!view.timerRunning);
    QVERIFY(view.isShown(CardControl::MC_Next));
    QVERIFY(!view.isShown(CardControl::stop_mc_show));

    // Another set chosen while a show runs stops it and gives the steps back.
    view.onShowTimeDialog = [&] { QVERIFY(run.Set_MC_Time_OK(QStringLiteral("5"))); };
    run.VelImgBoutton13_Click();
    QVERIFY(!view.isShown(CardControl::MC_Next));
    // Choosing Verbal in the middle of a show must stop the timer and restore the step buttons.
    run.Info4_Click(1);
    QVERIFY(!view.timerRunning);
    for (CardControl control : {CardControl::MC_Next, CardControl::MC_Back, CardControl::VelImgBoutton13})
        QVERIFY(view.isShown(control));
    QVERIFY(!view.isShown(CardControl::stop_mc_show));
}

void CardsRun::refusedIntervalLeavesTheShowStopped_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("a category") << 0;
    // Index 3 is My Cards, whose card area has no Go To or Add buttons; see the checks below.
    QTest::newRow("My Cards") << 3;
}

void CardsRun::refusedIntervalLeavesTheShowStopped()
{
    QFETCH(int, index);
    RecordingCardView view;
    MemoryCardRun run(view, view.fetch(), m_user);
    run.Info4_Click(index);
    // A refused interval must send no request, so the count before the dialog is kept for the
    // comparison below.
    const int requests = int(view.requests.size());
    view.onShowTimeDialog = [&] {
        // The dialog stays on refused texts until Cancel.
        QVERIFY(!run.Set_MC_Time_OK(QStringLiteral("25")));
        QVERIFY(!run.Set_MC_Time_OK(QStringLiteral("x")));
        QVERIFY(!view.timerRunning);
        run.Set_MC_Time_Cancel();
    };
    run.VelImgBoutton13_Click();
    QVERIFY(!view.timerRunning);
    QCOMPARE(view.requests.size(), requests);
    QVERIFY(view.isShown(CardControl::VelImgBoutton13));
    QVERIFY(!view.isShown(CardControl::stop_mc_show));
    QVERIFY(view.isShown(CardControl::MC_Next));
    // Go To and Add return only for a category; My Cards never shows them.
    QCOMPARE(view.isShown(CardControl::MC_GOTO), index != 3);
    QCOMPARE(view.isShown(CardControl::VelImgBoutton14), index != 3);
}

void CardsRun::addToMyCards_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("alert");
    QTest::addColumn<QString>("problem");
    // "OK" and "exist" each raise one alert, while an empty reply is reported as a problem with no
    // alert.
    QTest::newRow("added") << "OK" << "Card Added to `My Cards`" << "";
    QTest::newRow("collected before") << "exist" << "Card already in `My Cards`" << "";
    QTest::newRow("no reply") << "" << "" << texts::cannotConnect;
}

void CardsRun::addToMyCards()
{
    QFETCH(QString, reply);
    QFETCH(QString, alert);
    QFETCH(QString, problem);
    RecordingCardView view;
    MemoryCardRun run(view, view.fetch(), m_user);

    // Before any card has been shown nothing is sent.
    run.VelImgBoutton14_Click();
    QVERIFY(view.requests.isEmpty());

    // A picture name that would break a raw query goes encoded.
    view.deck[QStringLiteral("Verbal")][1] = QStringLiteral("less & more_q.gif");
    run.Info4_Click(1);
    // Verbal card 2 is now the changed face, "less & more_q.gif".
    run.MC_Next_Click();
    // Set after the steps, so the scripted reply answers the save request and not a card request.
    view.scripted = {reply};
    run.VelImgBoutton14_Click();
    // The space is sent as %20 and the ampersand as %26, so the name cannot split the query.
    QCOMPARE(view.requests.last(), QStringLiteral("save_mc_question.asp?q=less%20%26%20more_q.gif&cat=Verbal&u=42"));
    QCOMPARE(view.alerts, alert.isEmpty() ? QStringList() : QStringList{alert});
    QCOMPARE(view.problems, problem.isEmpty() ? QStringList() : QStringList{problem});
    QVERIFY(view.hubEnabled);
    QVERIFY(!view.loaderShown);
}

void CardsRun::goToCard()
{
    RecordingCardView view;
    MemoryCardRun run(view, view.fetch(), m_user);
    run.Info4_Click(0);
    view.requests.clear();

    struct Case {
        QString text;
        bool closes;
        QString error;
        QStringList requests;
    };
    const QString noSuchCard = QStringLiteral("No Such Card Number Exists !");
    const Case cases[] = {
        {"x", false, noSuchCard, {}},
        {"", false, noSuchCard, {}},
        {"40000", false, noSuchCard, {}},
        {"4", false, noSuchCard, {"get_mc_question.asp?q=4&cat=Quantitative"}},
        {"3", true, {}, {"get_mc_question.asp?q=3&cat=Quantitative", "get_mc_question.asp?free=F&q=3&cat=Quantitative"}},
    };
    for (const Case &c : cases) {
        view.requests.clear();
        const MemoryCardRun::GoToResult result = run.MC_Goto_Card_OK(c.text);
        QCOMPARE(result.closeDialog, c.closes);
        QCOMPARE(result.error, c.error);
        QCOMPARE(view.requests, c.requests);
        QVERIFY(view.hubEnabled);
    }
    QCOMPARE(view.title, QStringLiteral("3 - Quantitative"));
    QCOMPARE(run.CardNumber(), 3);
}

// No GUI is needed, because the recording view stands in for every widget.
QTEST_GUILESS_MAIN(CardsRun)
#include "tst_cards_run.moc"
