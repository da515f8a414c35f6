/*
 * Acts as a QuestionBankView and keeps everything the question-bank logic shows in public fields
 * that a test reads back afterwards. Requests reach openUrl through the Fetch that fetch()
 * returns. Each message, alert and test-window opening is appended to events, so a test can check
 * their order. The field defaults give the starting state before the logic writes anything.
 */
#pragma once

#include "bank/core/QuestionBankView.h"
#include "core/ServiceRequest.h"

#include <QHash>
#include <QLineF>
#include <QStringList>

#include <functional>

// Stands in for the question-bank window: records what the run shows and
// answers each request from replies scripted per script name (the last one
// repeats), or from answer when it is set.
class BankRecorder final : public QuestionBankView
{
public:
    void setWindowEnabled(bool enabled) override { windowEnabled = enabled; }
    void setLoaderShown(bool shown) override { loaderShown = shown; }
    void clearSubjects() override { subjects.clear(); }
    void addSubject(const QString &item) override { subjects << item; }
    void setInstructions(const QString &text) override { instructions = text; }
    void setNotice(const QString &text) override { notice = text; }
    void setQuestionCount(const QString &text) override { count = text; }
    void setSecondsPerQuestion(const QString &text) override { seconds = text; }
    void checkLevel(int option) override { checkedLevel = option; }
    void showAllowance(const QLineF &line, const QString &label) override
    {
        needle = line;
        dialLabel = label;
        ++dialDrawn;
    }
    // Logs the full path before answering, so requests also holds paths that answer handled. With
    // queue {"A","B"}, the first call returns A and leaves {B}, and B is then returned on every
    // later call. A name with no script gets an empty queue from operator[], and value(0) on it
    // returns an empty string.
    QString openUrl(const QString &path)
    {
        requests << path;
        if (answer)
            return answer(path);
        // "get_question_status.asp?num=7" keys as "get_question_status.asp"; a path with no '?' is
        // used whole.
        QStringList &queue = scripted[path.section(QLatin1Char('?'), 0, 0)];
        if (queue.size() > 1)
            return queue.takeFirst();
        return queue.value(0);
    }
    // The run's transport: every request is answered by openUrl.
    service::Fetch fetch()
    {
        // The lambda captures this, so the recorder must outlive every copy of the returned Fetch.
        return [this](const QString &path) { return openUrl(path); };
    }
    // messages and icons grow together, so index i of each belongs to the same message.
    void showMessage(const QString &text, Icon icon) override
    {
        messages << text;
        icons << icon;
        events << QStringLiteral("message");
    }
    void showAlert() override { events << QStringLiteral("alert"); }
    void openTestWindow() override
    {
        events << QStringLiteral("test window");
        // Runs the hook synchronously, so the scripted test window finishes before the caller's
        // next step.
        if (testWindow)
            testWindow();
    }

    // The scripts asked, in order, without their keys.
    QStringList scriptsAsked() const
    {
        QStringList scripts;
        for (const QString &path : requests)
            scripts << path.section(QLatin1Char('?'), 0, 0);
        return scripts;
    }

    QHash<QString, QStringList> scripted;
    // When set, this takes every request and scripted is never consulted.
    std::function<QString(const QString &)> answer;
    std::function<void()> testWindow;

    bool windowEnabled = true;
    bool loaderShown = false;
    QStringList subjects;
    QString instructions;
    QString notice;
    // Box texts and the level start at these defaults; the tests compare against 0, 120 and level
    // 4.
    QString count = QStringLiteral("0");
    QString seconds = QStringLiteral("120");
    int checkedLevel = 4;
    QLineF needle;
    QString dialLabel;
    // Counts showAllowance calls; a page load that asks for the status twice leaves it at 2.
    int dialDrawn = 0;
    QStringList requests;
    QStringList messages;
    QList<Icon> icons;
    QStringList events;
};
