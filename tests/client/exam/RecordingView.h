#pragma once

#include "core/ServiceRequest.h"
#include "core/TestRunState.h"
#include "exam/core/TestRunView.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

// Stands in for the test window: keeps what the run logic shows and answers
// its requests from a script. Controls start as the window's design has them.
class RecordingView final : public TestRunView
{
public:
    explicit RecordingView(TestRunState &run)
        : m_run(run)
    {
        for (TestControl hidden : {TestControl::Loading, TestControl::QuitTest, TestControl::Explanation,
                                   TestControl::Back, TestControl::Next, TestControl::StaffNumber,
                                   TestControl::TimeDisabled})
            shown[hidden] = false;
    }

    void showControl(TestControl control, bool visible) override { shown[control] = visible; }
    bool controlShown(TestControl control) const override
    {
        const auto it = shown.find(control);
        return it == shown.end() || it->second;
    }
    void setCaption(const QString &text) override { caption = text; }
    void setStaffNumber(const QString &text) override { staffNumber = text; }
    bool staffAidsWanted() const override { return staffWanted; }
    void showBanner(Banner banner) override { banners << banner; }
    void showQuestionFrame() override { events << QStringLiteral("frame"); }
    void scrollAllToTop() override { events << QStringLiteral("top"); }
    void showQuestion(const render::TextLayout &drawnText, const render::ChoiceLayout &drawnChoices) override
    {
        text = drawnText;
        choices = drawnChoices;
        set.reset();
        passageCaption.clear();
        events << QStringLiteral("question");
    }
    void showPassageSet(const render::PassageSetLayout &drawnSet, const render::ChoiceLayout &drawnChoices,
                        const QString &drawnCaption) override
    {
        set = drawnSet;
        choices = drawnChoices;
        text.reset();
        passageCaption = drawnCaption;
        events << QStringLiteral("passage set");
    }
    void showRadioPictures(const std::vector<render::RadioPicture> &pictures) override { radios = pictures; }
    void focusKeyboardSink() override {}
    void showEssayEntry() override { events << QStringLiteral("essay"); }
    void showEssayTopic(const render::TextLayout &topic) override
    {
        text = topic;
        events << QStringLiteral("topic");
    }
    QString essayText() const override { return essay; }
    void clearEssay() override { essay.clear(); }
    void showStoredEssay(const QString &stored) override
    {
        essay = stored;
        essayReadOnly = true;
    }
    void restoreEssay(const QString &restored) override { essay = restored; }
    void focusEssaySoon() override {}
    void setQuestionAreaEnabled(bool enabled) override { questionAreaEnabled = enabled; }
    void reportAnswerNotStored(bool noReply) override
    {
        notStored << (noReply ? QStringLiteral("no reply") : QStringLiteral("refused"));
    }
    bool keepTryingToStoreAnswer(bool) override
    {
        ++keepTryingAsked;
        return keepTrying;
    }
    void showPageAlert() override
    {
        events << QStringLiteral("alert:") + m_run.AlerterContent.section(QLatin1Char('\r'), 0, 0);
    }
    void showMessageAlert() override { events << QStringLiteral("message:") + m_run.AlertMessage; }
    void showConfirmation() override
    {
        events << QStringLiteral("confirm");
        if (confirmation)
            confirmation();
    }
    QString openUrl(const QString &address)
    {
        addresses << address;
        return replies.isEmpty() ? answer(address) : replies.takeFirst();
    }
    // The run's transport: every request is answered by openUrl.
    service::Fetch fetch()
    {
        return [this](const QString &address) { return openUrl(address); };
    }
    bool askRetryOrLeave(retry::Trouble trouble, const QString &text) override
    {
        messages << text;
        troubles << trouble;
        return retryAnswers.isEmpty() || retryAnswers.takeFirst();
    }
    void reportRunProblem(const QString &text) override
    {
        messages << text;
        problems << text;
    }
    void Set_Clock(int seconds) override { events << QStringLiteral("clock:%1").arg(seconds); }
    void setClockRunning(bool running) override { clockRunning = running; }
    void setClockText(const QString &text) override { clockText = text; }
    void announce(const QString &text) override { announced << clockText + QLatin1Char(' ') + text; }
    void setQuestionTimerRunning(bool) override {}
    void announceReviewEnd() override { events << QStringLiteral("review end"); }
    void closeWindow() override { events << QStringLiteral("close"); }

    // The events of one kind, in order.
    QStringList eventsStartingWith(const QString &prefix) const { return events.filter(QRegularExpression("^" + QRegularExpression::escape(prefix))); }

    std::map<TestControl, bool> shown;
    QString caption;
    QString staffNumber;
    bool staffWanted = false;
    QList<Banner> banners;
    QStringList events;
    QStringList addresses;
    // Replies in order; when none are queued, answer() gives one.
    QStringList replies;
    std::function<QString(const QString &address)> answer = [](const QString &) { return QString(); };
    std::function<void()> confirmation;
    // The essay box, and whether it was filled read-only.
    QString essay;
    bool essayReadOnly = false;
    bool questionAreaEnabled = true;
    bool clockRunning = false;
    QString clockText;
    // What a screen reader was told, each after the clock text it came with.
    QStringList announced;
    // Answers the service did not store, and the student's choice to go on.
    QStringList notStored;
    int keepTryingAsked = 0;
    bool keepTrying = true;
    // What the run told the student, in order: retry questions and problems.
    QStringList messages;
    QList<retry::Trouble> troubles;
    QStringList problems;
    // The student's answers to the retry questions (true: Retry); Retry when none is left.
    QList<bool> retryAnswers;
    std::optional<render::TextLayout> text;
    std::optional<render::PassageSetLayout> set;
    std::optional<render::ChoiceLayout> choices;
    QString passageCaption;
    std::vector<render::RadioPicture> radios;

private:
    TestRunState &m_run;
};
