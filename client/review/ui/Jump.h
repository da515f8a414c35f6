#pragma once

#include "review/core/QuestionLists.h"

#include <QDialog>

class MainInfo;
class QTreeWidget;
class ServiceRequest;

// The question lists of the hub's hidden buttons: `Jump` lists the questions
// of the test `RunTestId`, `Jump2` its question-bank questions (without
// essays). A double click opens the test window in review at that question.
// Ordinary windows that close with their title bar or Escape.
class Jump final : public QDialog
{
    Q_OBJECT
public:
    // Fills the list from the service as the window is made.
    explicit Jump(review::JumpList list, QWidget *parent = nullptr);
    ~Jump() override;

    // The hub's opener of `Jump` or `Jump2`: modal over the hub, whose busy
    // indicator is hidden once the list has been asked for.
    static void open(review::JumpList list, MainInfo &hub);

    // Reviews the selected question (the first when none is selected).
    void ListView1_DblClick();

private:
    void Form_Load();

    const review::JumpList m_list;
    QTreeWidget *ListView1 = nullptr;
    ServiceRequest *m_request = nullptr;
};
