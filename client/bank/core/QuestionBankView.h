#pragma once

#include <QLineF>
#include <QString>

// What the question-bank run needs from its window. The window implements it
// with its controls and the hub's busy indicator; tests implement it with a
// recorder.
class QuestionBankView
{
public:
    enum class Icon { Error, Information };

    virtual ~QuestionBankView() = default;

    virtual void setWindowEnabled(bool enabled) = 0;
    // The hub's busy indicator `Loader`.
    virtual void setLoaderShown(bool shown) = 0;

    // `List2`, the subjects with what is left of each.
    virtual void clearSubjects() = 0;
    virtual void addSubject(const QString &item) = 0;
    // The texts of `Label2` (instructions), `Label7` (notice), `Text1` (number
    // of questions) and `Text2` (seconds per question).
    virtual void setInstructions(const QString &text) = 0;
    virtual void setNotice(const QString &text) = 0;
    virtual void setQuestionCount(const QString &text) = 0;
    virtual void setSecondsPerQuestion(const QString &text) = 0;
    // Checks the level option (1 Easy .. 4 All) without acting as a click.
    virtual void checkLevel(int option) = 0;
    // Replaces the dial's needle (twips, from the dial's centre) and its label.
    virtual void showAllowance(const QLineF &needle, const QString &label) = 0;

    // A modal message.
    virtual void showMessage(const QString &text, Icon icon) = 0;
    // The run's message window `Show_Alert`, reading AlertMessage; returns once closed.
    virtual void showAlert() = 0;
    // The test window on the prepared run record; returns once the student leaves it.
    virtual void openTestWindow() = 0;
};
