#include "exam/core/TestRun.h"

#include "core/ServiceAddress.h"
#include "core/UserIdentity.h"
#include "exam/core/AnswerSubmission.h"
#include "exam/core/AnswerTracking.h"
#include "exam/core/QuestionFetch.h"
#include "exam/core/QuestionList.h"
#include "exam/core/QuestionRequest.h"

#include <QDebug>

namespace {

constexpr int initialSetTextBottom = 3000;

QString field(const QStringList &fields, int i)
{
    return i < fields.size() ? fields.at(i) : QString();
}

// The section an entry's letter names. Lists carry the letter in lower case;
// an entry in any other case names none, and the window shows nothing for it.
std::optional<protocol::Section> entrySection(const QString &letter)
{
    if (letter != letter.toLower())
        return std::nullopt;
    return protocol::sectionOfLetter(letter);
}

bool isEssayLetter(const QString &letter)
{
    return entrySection(letter) == protocol::Section::Essay;
}

void warnAbout(const QStringList &problems)
{
    for (const QString &problem : problems)
        qWarning().noquote() << "test window:" << problem;
}

} // namespace

TestRun::TestRun(TestRunView &view, service::Fetch fetch, TestRunState &run, QuestionRecord &current,
                 const TestDrawing &drawing)
    : m_view(view)
    , m_fetch(std::move(fetch))
    , m_run(run)
    , m_current(current)
    , m_drawing(drawing)
{
}

int TestRun::entryCount() const
{
    return Count_Questions(QStringLiteral("*"));
}

int TestRun::Count_Questions(const QString &key) const
{
    return questionList::Count_Questions(m_run.RunQuestionList, key, sectionCode(m_run.CurrentSection));
}

void TestRun::Form_Load()
{
    if (bankRun())
        m_view.showControl(TestControl::QuitSection, false);
    m_view.showControl(TestControl::Loading, true);
    m_w.passage.BatchPosition.clear();
    m_w.passage.BatchId.clear();
    m_run.RunEndRequest = RunEnd::GoOn;

    // A jump number names the list position and the shown ordinal of the
    // question a review opens on; anything but a positive number starts at
    // the first entry.
    const std::optional<qint16> jumpNumber = questionList::readNumber(m_run.RunJumpQuestionNumber);
    const bool jumps = jumpNumber && *jumpNumber > 0;
    m_view.showControl(TestControl::Clock, false);
    m_run.BreakPending = false;
    m_w.EssayCounter = 1;
    m_w.PassageMode = false;
    m_w.LastSectionLetter.clear();
    m_w.RunFinished = false;
    m_w.SectionOrdinal = jumps ? *jumpNumber : 1;
    m_w.Position = jumps ? *jumpNumber : 1;
    m_current = QuestionRecord{};
    m_w.SetTextBottom = initialSetTextBottom;
    m_w.NextPosition = 1;

    if (reviewing()) {
        m_view.showControl(TestControl::Next, true);
        m_view.showControl(TestControl::Explanation, m_run.CurrentSection != protocol::Section::Essay);
        m_view.setClockRunning(false);
        m_view.showControl(TestControl::ShowTime, false);
        m_view.showControl(TestControl::HideTime, false);
        m_view.showControl(TestControl::Clock, false);
        m_view.showControl(TestControl::QuitTest, true);
        if (!m_run.RunJumpQuestionId.isEmpty())
            placeAtJump();
    } else {
        m_view.showControl(TestControl::ShowTime, true);
        if (m_run.DatabankTimeLimit != 0)
            loadClock(m_run.DatabankTimeLimit);
    }
    m_view.showControl(TestControl::Loading, false);
}

// A review opened on a particular question starts at the first entry that
// carries its id; without one it starts at the first entry.
void TestRun::placeAtJump()
{
    const std::optional<int> position = questionList::jumpPosition(m_run.RunQuestionList, m_run.RunJumpQuestionId,
                                                                   bankRun());
    if (!position)
        return;
    m_w.NextPosition = *position;
    m_w.Position = *position;
    // From the second entry on there is a question to go back to.
    if (*position >= 2)
        m_view.showControl(TestControl::Back, true);
}

void TestRun::Start_Up()
{
    if (entryCount() < m_w.SectionOrdinal) {
        // Nothing could be shown; leaving an empty window open would trap the
        // student, since a run shows no Quit Test button yet.
        leaveRun(QStringLiteral("There are no questions to show."));
        return;
    }
    if (m_run.RunEndRequest == RunEnd::Test)
        return;
    if (!reviewing()) {
        // A resumed run was begun before: its student has read the page on
        // starting and answered, so the page is not shown again and Quit
        // Test is there from the first question shown.
        const bool resumed = startJournal();
        m_run.BreakPending = false;
        m_run.AlerterContent = QLatin1String(alerter::introPage);
        m_view.setClockRunning(false);
        m_view.showControl(TestControl::Clock, false);
        m_view.showControl(TestControl::Caption, false);
        if (!bankRun() && !resumed)
            m_view.showPageAlert();
        if (resumed)
            m_view.showControl(TestControl::QuitTest, true);
        m_view.setClockRunning(true);
        m_view.showControl(TestControl::Clock, true);
        m_view.showControl(TestControl::Caption, true);
    }
    Show_Position();
    resumeClockAndDraft();
    if (!closing())
        m_view.setClockRunning(true);
}

void TestRun::attachJournal(AnswerJournal &journal, const JournalStart &start)
{
    m_journal = &journal;
    m_journalStart = start;
}

// A run gets its journal record when it starts; a resumed one takes up its
// record and is placed at its first unanswered entry (true).
bool TestRun::startJournal()
{
    if (!m_journal)
        return false;
    const std::optional<ResumePoint> &resume = m_journalStart.resume;
    if (m_journalStart.resumeRunId != 0 && resume) {
        // Placed even when the journal has failed since the offer: the
        // answered questions must not be asked again.
        m_w.NextPosition = resume->finished ? entryCount() + 1 : resume->position;
        m_w.Position = m_w.NextPosition;
        m_w.SectionOrdinal = resume->sectionOrdinal;
        m_w.LastSectionLetter = resume->sectionLetter;
        m_w.EssayCounter = resume->essayCounter;
        if (m_journal->usable())
            m_runId = m_journalStart.resumeRunId;
        return true;
    }
    if (!m_journal->usable())
        return false;
    JournalRun record;
    record.userId = userIdentity().UserId;
    record.kind = bankRun() ? JournalRunKind::QuestionBank : JournalRunKind::Test;
    record.testName = m_journalStart.testName;
    record.testId = m_run.RunTestId;
    record.questionList = m_run.RunQuestionList;
    record.diagnosticFlag = m_run.DiagnosticFlag;
    record.checkpoint = {m_w.NextPosition, m_clock.secondsLeft()};
    m_runId = m_journal->startRun(record);
    return false;
}

// After the display step has loaded the entry's usual clock, a resumed run
// gets the clock it had left, and an essay its draft.
void TestRun::resumeClockAndDraft()
{
    if (m_journalStart.resumeRunId == 0 || !m_journalStart.resume || closing())
        return;
    const ResumePoint point = *std::exchange(m_journalStart.resume, std::nullopt);
    if (point.finished)
        return;
    m_clock.resume(point.secondsLeft);
    m_view.Set_Clock(point.secondsLeft);
    if (inEssay() && !point.draft.isEmpty())
        m_view.restoreEssay(point.draft);
}

void TestRun::saveEssayDraft()
{
    if (m_runId == 0 || reviewing() || closing() || !inEssay())
        return;
    m_journal->saveDraft(m_runId, m_w.NextPosition, m_view.essayText(), m_clock.secondsLeft());
}

void TestRun::endJournalRun()
{
    if (m_runId != 0)
        m_journal->endRun(std::exchange(m_runId, 0));
}

// The page alert between the clock's stop and start. The clock's label comes
// back with it, even when the student had hidden the time; a review has no
// clock to show.
void TestRun::alertDisplay()
{
    m_view.setClockRunning(false);
    m_view.showControl(TestControl::Clock, false);
    m_view.showControl(TestControl::Caption, false);
    m_view.showPageAlert();
    m_view.setClockRunning(true);
    m_view.showControl(TestControl::Clock, !reviewing());
    m_view.showControl(TestControl::Caption, true);
}

void TestRun::announceBreak()
{
    m_run.BreakPending = true;
    m_run.AlerterContent = alerter::breakText();
    alertDisplay();
}

void TestRun::Show_Position()
{
    if (closing())
        return;
    if (m_w.NextPosition > entryCount())
        endOfList();
    if (m_run.RunEndRequest == RunEnd::Test) {
        Quit_Test_Click();
        return;
    }

    const QStringList fields = questionList::entryFields(m_run.RunQuestionList, m_w.NextPosition);
    const QString letter = field(fields, 0);
    updateStaffNumber(fields);
    if (letter != m_w.LastSectionLetter)
        changeSection(letter);
    if (closing())
        return;

    if (const std::optional<protocol::Section> section = entrySection(letter)) {
        switch (*section) {
        case protocol::Section::Essay:
            showEssay();
            break;
        case protocol::Section::Quantitative:
            showQuantitative();
            break;
        case protocol::Section::Verbal:
            showVerbal();
            break;
        }
    }
    if (closing())
        return;

    if (m_w.SectionOrdinal == 0)
        m_w.SectionOrdinal = Count_Questions(sectionCode(m_run.CurrentSection));
    if (!isEssayLetter(letter))
        m_view.setCaption(QStringLiteral("Question %1 of %2").arg(m_w.SectionOrdinal).arg(Count_Questions(sectionCode(m_run.CurrentSection))));
    if (reviewing())
        m_view.showControl(TestControl::Next, true);
}

void TestRun::endOfList()
{
    if (reviewing()) {
        m_view.announceReviewEnd();
        m_w.RunFinished = true;
    }
    if (m_run.CurrentSection == protocol::Section::Essay) {
        m_w.QuitAtEnd = true;
        Quit_Section();
    }
    m_view.setClockRunning(false);
    m_view.showControl(TestControl::Clock, false);
    m_view.showControl(TestControl::Caption, false);
    m_run.BreakPending = false;
    m_run.AlerterContent = QLatin1String(alerter::endOfExam);
    m_view.showPageAlert();
    m_view.setClockRunning(false);
    m_view.showControl(TestControl::Clock, false);
    m_view.showControl(TestControl::Caption, false);
    ++m_w.SectionOrdinal;
    m_run.RunEndRequest = RunEnd::Test;
    m_w.RunFinished = true;
}

void TestRun::updateStaffNumber(const QStringList &fields)
{
    if (!m_view.staffAidsWanted())
        return;
    m_view.showControl(TestControl::StaffNumber, true);
    if (m_run.DatabankFlag == Databank::Test)
        m_view.setStaffNumber(field(fields, 1));
    else
        m_view.setStaffNumber(fields.size() == 5 ? field(fields, 4) : QString());
}

void TestRun::changeSection(const QString &letter)
{
    if (!reviewing()) {
        if (!m_w.LastSectionLetter.isEmpty()) {
            announceBreak();
            loadClock(sectionAllowance);
        } else if (!isEssayLetter(letter) && m_run.DatabankTimeLimit == 0) {
            // The first section of a run that does not open with an essay
            // would otherwise start with an unloaded clock.
            loadClock(sectionAllowance);
        }
        m_w.LastSectionLetter = letter;
        m_w.SectionOrdinal = 1;
        return;
    }
    if (!m_w.LastSectionLetter.isEmpty()) {
        m_run.BreakPending = true;
        m_run.AlerterContent = alerter::breakText();
        if (m_run.RunJumpQuestionId.isEmpty())
            alertDisplay();
        // Stepping back across a section leaves the ordinal at 0; the display
        // step then counts it as the section's last question.
        if (m_w.SectionOrdinal != 0)
            m_w.SectionOrdinal = 1;
    }
    m_w.LastSectionLetter = letter;
}

void TestRun::showQuantitative()
{
    m_w.PassageMode = false;
    m_view.showBanner(Banner::Quantitative);
    m_run.CurrentSection = protocol::Section::Quantitative;
    m_view.showQuestionFrame();
    if (!Fetch_Question())
        return;
    drawQuestion();
    if (reviewing())
        m_view.showControl(TestControl::Explanation, true);
}

void TestRun::showVerbal()
{
    m_view.showBanner(Banner::Verbal);
    m_run.CurrentSection = protocol::Section::Verbal;
    m_view.showQuestionFrame();
    if (!Fetch_Question())
        return;
    if (m_w.PassageMode)
        drawPassageSet();
    else
        drawQuestion();
    if (reviewing())
        m_view.showControl(TestControl::Explanation, true);
}

bool TestRun::Fetch_Question()
{
    m_view.showControl(TestControl::Loading, true);
    m_w.PassageMode = false;
    const QStringList fields = questionList::entryFields(m_run.RunQuestionList, m_w.NextPosition);
    const QuestionRequestPlan plan = planQuestionRequests(
        fields, {m_run.DatabankFlag, m_run.DiagnosticFlag, reviewing(), m_run.RunJumpQuestionId,
                 m_w.passage.BatchPosition, m_w.passage.BatchId, userIdText(userIdentity())});
    if (!plan.problem.isEmpty()) {
        leaveRun(plan.problem + QStringLiteral("\nThis question cannot be shown."));
        return false;
    }
    if (!plan.lastQuestionId.isEmpty())
        m_run.LastQuestionId = plan.lastQuestionId;
    if (plan.leavesPassageSet) {
        m_w.passage.BatchPosition.clear();
        m_w.passage.BatchId.clear();
    }

    std::optional<QuestionReply> reply = fetchQuestionReply(
        plan.requests, m_fetch,
        [this](retry::Trouble trouble) { return m_view.askRetryOrLeave(trouble, questionTroubleMessage(trouble)); });
    if (!reply) {
        leaveRun({});
        return false;
    }
    m_current = reply->record;
    m_current.Ordinal = QString::number(m_w.SectionOrdinal);
    m_current.SectionLetter = sectionCode(m_run.CurrentSection);
    if (reviewing())
        m_current.Answer = m_run.reviewAnswerAt(m_w.NextPosition);

    const PassageSetStep set = applyPassageFields(m_w.passage, m_current.BatchMark, reply->passageSetId,
                                                  m_w.SectionOrdinal);
    m_w.PassageMode = set.passageMode;
    m_w.passageCaption = set.caption;

    if (m_run.CurrentSection == protocol::Section::Essay)
        m_view.showControl(TestControl::Next, true);
    m_view.showControl(TestControl::Loading, false);
    return true;
}

render::ChoiceFields TestRun::choiceFields() const
{
    return {m_current.ChoiceText, m_current.ChoiceCount, m_current.CorrectChoice, m_current.Answer};
}

render::ChoiceSetting TestRun::choiceSetting(bool surfaceBold) const
{
    return {reviewing(), surfaceBold, m_drawing.radioWidth, m_drawing.measure};
}

void TestRun::storeChoiceTexts(const render::ChoiceLayout &layout)
{
    m_current.ChoiceText = layout.rewrittenText;
    warnAbout(layout.problems);
    m_w.choices = layout;
    m_w.radios.clear();
    for (const render::DrawOp &op : layout.ops) {
        if (const auto *radio = std::get_if<render::RadioOp>(&op))
            m_w.radios.push_back(radio->picture);
    }
}

void TestRun::drawQuestion()
{
    if (closing())
        return;
    const render::TextLayout text =
        render::Draw_Question_Text(m_current.QuestionText, m_w.testAreaBold, m_drawing.questionPictures,
                                   render::surfaceWidth::testArea, m_drawing.measure);
    m_current.QuestionText = text.rewrittenText;
    m_w.testAreaBold = text.boldAfter;
    m_w.TextBottom = text.TextBottom;
    warnAbout(text.problems);

    const render::ChoiceLayout choices = render::Draw_Choices(choiceFields(), m_w.TextBottom,
                                                              choiceSetting(m_w.testAreaBold),
                                                              m_drawing.questionPictures);
    m_w.testAreaBold = choices.boldAfter;
    storeChoiceTexts(choices);
    m_w.choicesBesidePassage = false;
    m_view.showControl(TestControl::Caption, true);
    m_view.showQuestion(text, choices);
    afterChoicesDrawn();
}

void TestRun::drawPassageSet()
{
    if (closing())
        return;
    const render::PassageSetLayout set =
        render::Draw_Passage_Set(m_current.QuestionText, m_current.PassageText, m_w.picture2Bold, m_w.picture3Bold,
                                 render::surfaceWidth::setQuestion, render::surfaceWidth::passage, m_drawing.measure);
    m_current.QuestionText = set.question.rewrittenText;
    m_current.PassageText = set.passage.rewrittenText;
    m_w.picture2Bold = set.question.boldAfter;
    m_w.picture3Bold = set.passage.boldAfter;
    m_w.TextBottom = set.question.TextBottom;
    m_w.SetTextBottom = set.SetTextBottom;

    const render::ChoiceLayout choices = render::Draw_Set_Choices(choiceFields(), m_w.TextBottom, m_w.SetTextBottom,
                                                                  choiceSetting(m_w.picture2Bold));
    m_w.picture2Bold = choices.boldAfter;
    storeChoiceTexts(choices);
    m_w.choicesBesidePassage = true;
    m_view.showControl(TestControl::Caption, true);
    m_view.showPassageSet(set, choices, m_w.passageCaption);
    afterChoicesDrawn();
}

// Every drawn question starts with nothing selected and nothing changed, its
// seconds counted from zero, and the keyboard on the choices.
void TestRun::afterChoicesDrawn()
{
    m_w.PreviousAnswer = unchangedAnswer();
    m_run.CurrentAnswer.clear();
    m_w.QuestionSeconds = 0;
    m_view.setQuestionTimerRunning(true);
    if (!reviewing() && m_view.controlShown(TestControl::HideTime))
        ShowTime_Click();
    m_view.focusKeyboardSink();
}

// An essay entry: its intro page and a fresh clock in a run, the topic, and
// the essay box (the stored essay, read-only, in review).
void TestRun::showEssay()
{
    if (!reviewing() && (m_w.EssayCounter == 1 || m_w.EssayCounter == 2)) {
        m_run.AlerterContent = m_w.EssayCounter == 1 ? QStringLiteral("html:awa1") : QStringLiteral("html:awa2");
        alertDisplay();
        loadClock(essayAllowance);
    }
    ++m_w.EssayCounter;
    if (m_w.Position <= 2 && !reviewing())
        loadClock(essayAllowance);
    m_w.PassageMode = false;
    m_view.showBanner(Banner::Essay);
    m_run.CurrentSection = protocol::Section::Essay;
    m_view.showEssayEntry();
    if (!Fetch_Question())
        return;
    const render::TextLayout topic =
        render::Draw_Essay_Topic(m_current.QuestionText, false, render::EssayTopicStyle::TestWindow,
                                 render::surfaceWidth::awaArea, m_drawing.measure);
    m_current.QuestionText = topic.rewrittenText;
    m_w.TextBottom = topic.TextBottom;
    m_view.showControl(TestControl::Caption, false);
    m_view.showEssayTopic(topic);
    // The essay has no choices: "0" stands for the essay in the answer tracking.
    m_w.radios.clear();
    m_w.choices = {};
    m_w.PreviousAnswer = unchangedAnswer();
    m_run.CurrentAnswer.clear();
    Select_Choice(0);
    m_w.QuestionSeconds = 0;
    m_view.setQuestionTimerRunning(true);
    m_view.focusEssaySoon();
    if (reviewing()) {
        m_view.showStoredEssay(m_current.Answer);
    } else if (m_view.controlShown(TestControl::HideTime)) {
        ShowTime_Click();
    }
    m_view.showControl(TestControl::Next, true);
    m_view.showControl(TestControl::Explanation, false);
}

void TestRun::selectOn(int choice)
{
    // A review shows the stored answer; nothing there can choose another.
    if (reviewing())
        return;
    m_view.showControl(TestControl::Next, true);
    for (std::size_t i = 0; i < m_w.radios.size(); ++i) {
        m_w.radios[i] = static_cast<int>(i) + 1 == choice ? render::RadioPicture::Selected
                                                          : render::RadioPicture::Unselected;
    }
    m_view.showRadioPictures(m_w.radios);
    // Picking the choice already selected changes nothing, so it is not
    // counted as a change of answer.
    if (choice != 0 && m_run.CurrentAnswer == QString::number(choice))
        return;
    trackAnswer(m_w.PreviousAnswer, m_run.CurrentAnswer, choice);
}

void TestRun::Select_Choice(int choice)
{
    selectOn(choice);
}

void TestRun::Select_Set_Choice(int choice)
{
    selectOn(choice);
}

void TestRun::test_area_MouseDown(int x, int y)
{
    if (reviewing() || m_w.choicesBesidePassage)
        return;
    if (const int choice = render::hitChoice(m_w.choices, x, y))
        Select_Choice(choice);
}

void TestRun::Picture2_MouseUp(int x, int y)
{
    if (reviewing() || !m_w.choicesBesidePassage)
        return;
    if (const int choice = render::hitSetChoice(m_w.choices, x, y))
        Select_Set_Choice(choice);
}

void TestRun::choiceKey(int choice)
{
    if (reviewing() || choice < 1 || choice > m_w.choices.drawnChoices)
        return;
    if (m_run.CurrentSection == protocol::Section::Essay)
        return;
    if (m_w.choicesBesidePassage)
        Select_Set_Choice(choice);
    else
        Select_Choice(choice);
}

namespace {

// Holds a time-up for the length of a step and acts on it afterwards.
class TimeUpHold final
{
public:
    explicit TimeUpHold(TestRun &run)
        : m_run(run)
    {
        m_run.holdTimeUp();
    }
    ~TimeUpHold() { m_run.releaseTimeUp(); }
    TimeUpHold(const TimeUpHold &) = delete;
    TimeUpHold &operator=(const TimeUpHold &) = delete;

private:
    TestRun &m_run;
};

} // namespace

void TestRun::releaseTimeUp()
{
    if (--m_timeUpHolds > 0 || !m_w.TimeUpPending)
        return;
    m_w.TimeUpPending = false;
    if (!closing())
        Time_Up();
}

void TestRun::Next_Click()
{
    const TimeUpHold hold(*this);
    if (!reviewing()) {
        m_run.RunEndRequest = RunEnd::GoOn;
        forgetJump();
        m_view.showControl(TestControl::Next, false);
        if (inEssay())
            m_run.EssayEmpty = m_view.essayText().isEmpty();
        if (m_w.TimeUpAdvance != QLatin1String("1"))
            m_view.showConfirmation();
        if (m_run.RunEndRequest != RunEnd::GoOn) {
            m_view.showControl(TestControl::Next, true);
            return;
        }
        Confirm_Answer();
        if (closing())
            return;
        m_view.showControl(TestControl::Explanation, false);
        return;
    }
    m_run.RunEndRequest = RunEnd::GoOn;
    forgetJump();
    ++m_w.NextPosition;
    m_w.Position = m_w.NextPosition;
    ++m_w.SectionOrdinal;
    m_view.scrollAllToTop();
    m_view.showControl(TestControl::QuitTest, true);
    m_view.showControl(TestControl::Next, false);
    Show_Position();
    if (!closing())
        m_view.showControl(TestControl::Back, true);
}

namespace {

// The window's side of sending an answer: requests through the window's
// service access, refusals and the question after repeated refusals as its
// messages.
class ViewChannel final : public SubmissionChannel
{
public:
    ViewChannel(TestRunView &view, const service::Fetch &fetch, bool journaled)
        : m_view(view)
        , m_fetch(fetch)
        , m_journaled(journaled)
    {
    }
    QString sendRequest(const QString &path) override { return m_fetch(service::baseUrl() + path); }
    void reportNotStored(bool noReply) override { m_view.reportAnswerNotStored(noReply); }
    bool keepTrying() override { return m_view.keepTryingToStoreAnswer(m_journaled); }

private:
    TestRunView &m_view;
    const service::Fetch &m_fetch;
    bool m_journaled;
};

} // namespace

void TestRun::Confirm_Answer()
{
    if (reviewing())
        return;
    m_view.showControl(TestControl::Loading, true);
    m_view.setQuestionAreaEnabled(false);
    m_view.showControl(TestControl::Next, false);
    m_view.setQuestionTimerRunning(false);
    m_view.setCaption(QStringLiteral("Question %1 of %2").arg(m_w.SectionOrdinal).arg(Count_Questions(sectionCode(m_run.CurrentSection))));
    ++m_w.SectionOrdinal;

    m_current.AnswerSeconds = QString::number(m_w.QuestionSeconds);
    m_current.Verdict = m_run.CurrentAnswer == m_current.CorrectChoice ? QStringLiteral("C") : QStringLiteral("N");
    if (inEssay()) {
        m_run.CurrentAnswer = m_view.essayText();
        m_view.clearEssay();
    }
    m_current.Answer = m_run.CurrentAnswer;
    m_current.ChangeCode = answerChangeCode(m_w.PreviousAnswer, m_run.CurrentAnswer, m_current.CorrectChoice);

    const AnswerSubmission submission{userIdentity().UserId, m_current.QuestionId, m_run.RunTestId,
                                      m_current.AnswerSeconds, m_current.CorrectChoice, m_current.Verdict,
                                      m_current.Answer, m_current.ChangeCode, databankText(m_run.DatabankFlag)};
    ViewChannel channel(m_view, m_fetch, m_runId != 0);
    const std::optional<JournalLink> link = m_runId != 0
        ? std::optional<JournalLink>(JournalLink{*m_journal, m_runId, {m_w.NextPosition + 1, m_clock.secondsLeft()}})
        : std::nullopt;
    if (submitAnswer(submission, SubmissionForm::Test, channel, link ? &*link : nullptr)
        == SubmissionOutcome::GivenUp) {
        // The student chose to stop. A journaled answer waits in the journal
        // and the run can be resumed; without a journal the run ends without
        // it (the question to stop said so). Answers stored before stay stored.
        leaveRun({});
        return;
    }

    m_w.QuestionSeconds = 0;
    ++m_w.Position;
    ++m_w.NextPosition;
    m_view.scrollAllToTop();
    m_view.showControl(TestControl::QuitTest, true);
    m_view.clearEssay();
    m_view.showControl(TestControl::Loading, false);
    Show_Position();
    if (inEssay())
        m_view.showControl(TestControl::Next, true);
    if (!closing())
        m_view.setQuestionAreaEnabled(true);
    m_run.CurrentAnswer.clear();
}

void TestRun::loadClock(int seconds)
{
    // A time-up held during a step belongs to the clock that ran out: once
    // that step has moved the run to a new essay or section, acting on it
    // would end the new one instead.
    m_w.TimeUpPending = false;
    m_clock.set(seconds);
    m_view.Set_Clock(seconds);
}

void TestRun::Clock_Tick()
{
    if (reviewing() || closing())
        return;
    const SectionClock::Tick tick = m_clock.tick();
    m_view.setClockText(tick.label);
    if (tick.warning != TimeWarning::None)
        m_view.announce(timeWarningText(tick.warning));
    if (tick.lastFiveMinutes) {
        m_view.showControl(TestControl::ShowTime, false);
        m_view.showControl(TestControl::HideTime, false);
        m_view.showControl(TestControl::TimeDisabled, true);
        m_view.showControl(TestControl::Clock, true);
    }
    if (tick.timeUp) {
        m_view.setClockRunning(false);
        if (m_timeUpHolds > 0)
            m_w.TimeUpPending = true;
        else
            Time_Up();
    }
}

void TestRun::ShowTime_Click()
{
    m_view.showControl(TestControl::HideTime, true);
    m_view.showControl(TestControl::ShowTime, false);
    m_view.showControl(TestControl::Clock, true);
}

void TestRun::HideTime_Click()
{
    if (!SectionClock::mayHide(m_clock.label()))
        return;
    m_view.showControl(TestControl::HideTime, false);
    m_view.showControl(TestControl::ShowTime, true);
    m_view.showControl(TestControl::Clock, false);
}

void TestRun::timeKey()
{
    if (m_view.controlShown(TestControl::HideTime))
        HideTime_Click();
    else if (m_view.controlShown(TestControl::ShowTime))
        ShowTime_Click();
}

void TestRun::nextKey()
{
    if (m_view.controlShown(TestControl::Next))
        Next_Click();
}

// At 00:00 an essay is sent as it stands, and a question section ends
// without sending the question on screen.
void TestRun::Time_Up()
{
    m_run.BreakPending = false;
    m_run.AlerterContent = QLatin1String(alerter::timeUp);
    alertDisplay();
    m_w.TimeUpAdvance = QStringLiteral("1");
    if (inEssay())
        Next_Click();
    else
        Quit_Section_Click();
    m_w.TimeUpAdvance.clear();
}

void TestRun::Quit_Section_Click()
{
    const TimeUpHold hold(*this);
    m_run.RunEndRequest = RunEnd::Section;
    m_view.showControl(TestControl::Next, false);
    if (m_w.TimeUpAdvance.isEmpty())
        m_view.showConfirmation();
    if (m_run.RunEndRequest == RunEnd::Section) {
        Quit_Section();
        // Quitting the last section has already ended the run through the
        // display step; the window is closing and must not be quit twice.
        if (closing())
            return;
        if (m_w.NextPosition > entryCount()) {
            m_run.RunEndRequest = RunEnd::Test;
            Quit_Test();
            return;
        }
    }
    if (!reviewing() && !closing() && (inEssay() || !m_run.CurrentAnswer.isEmpty()))
        m_view.showControl(TestControl::Next, true);
}

void TestRun::Back_Click()
{
    // On the first entry there is nothing to go back to; counting the
    // ordinal down there would caption it as the section's last question.
    if (m_w.NextPosition <= 1)
        return;
    forgetJump();
    m_w.Position = std::max(m_w.Position - 1, 1);
    m_w.NextPosition = m_w.NextPosition < 2 ? 1 : m_w.NextPosition - 1;
    --m_w.SectionOrdinal;
    Show_Position();
    if (!closing())
        m_view.showControl(TestControl::Back, m_w.SectionOrdinal > 1);
}

// The jump only chooses the first question shown. Both fields go together:
// a jump id left behind would make every later fetch ask for that question.
void TestRun::forgetJump()
{
    m_run.RunJumpQuestionNumber.clear();
    m_run.RunJumpQuestionId.clear();
}

void TestRun::Quit_Test_Click()
{
    const TimeUpHold hold(*this);
    m_run.RunEndRequest = RunEnd::Test;
    if (!m_w.RunFinished)
        m_view.showConfirmation();
    if (m_run.RunEndRequest == RunEnd::Test) {
        Quit_Test();
        return;
    }
    if (!m_run.CurrentAnswer.isEmpty())
        m_view.showControl(TestControl::Next, true);
}

void TestRun::Quit_Test()
{
    // The window is already closing: a second quit (a review's Quit Section
    // after the end) must not say the review is finished again.
    if (closing())
        return;
    if (reviewing()) {
        m_run.AlertMessage = alerter::reviewFinished();
        m_view.showMessageAlert();
        m_w.RunFinished = true;
    }
    // The run reached its end or the student quit it: nothing to resume.
    endJournalRun();
    m_run.RunEndRequest = RunEnd::Closing;
    m_view.closeWindow();
}

void TestRun::Quit_Section()
{
    m_w.NextPosition = questionList::nextSectionPosition(m_run.RunQuestionList, m_w.NextPosition,
                                                         sectionCode(m_run.CurrentSection));
    announceBreak();
    loadClock(m_run.DatabankTimeLimit != 0 ? m_run.DatabankTimeLimit : sectionAllowance);
    // A quit section is over: a resumed run goes on after it.
    if (m_runId != 0)
        m_journal->checkpoint(m_runId, {m_w.NextPosition, m_clock.secondsLeft()});
    if (m_run.CurrentSection != protocol::Section::Essay)
        m_w.LastSectionLetter = field(questionList::entryFields(m_run.RunQuestionList, m_w.NextPosition), 0);
    if (m_w.SectionOrdinal != 0)
        m_w.SectionOrdinal = 1;
    if (m_w.QuitAtEnd) {
        m_w.QuitAtEnd = false;
        return;
    }
    Show_Position();
}

// Leaves the run without confirming anything: the service cannot give the
// question, or the student chose to leave while it could not.
void TestRun::leaveRun(const QString &why)
{
    if (!why.isEmpty())
        m_view.reportRunProblem(why);
    m_run.RunEndRequest = RunEnd::Closing;
    m_view.showControl(TestControl::Loading, false);
    m_view.closeWindow();
}

void TestRun::Form_Unload()
{
    // Question-bank sets are not resumed; their answers stay journaled until sent.
    if (bankRun())
        endJournalRun();
    m_run.DatabankTimeLimit = 0;
    // A break left pending would make the next window's first page alert
    // (the essay practice's introduction) count down and close by itself.
    m_run.BreakPending = false;
    m_run.RunEndRequest = RunEnd::Closing;
}
