#pragma once

#include "protocol/Section.h"

#include <QString>
#include <QStringList>

#include <optional>

// The student's pending decision in the test window: go on, end the test,
// end the section, the confirmation was cancelled, the window is closing.
enum class RunEnd { GoOn, Test, Section, Cancelled, Closing };

// Which run the record holds, as the question and answer requests send it in
// their "databank" key: a test (""), a question-bank run or bank review
// ("1"), or the question-bank screen just opened from the hub ("V").
enum class Databank { Test, Bank, BankScreen };

// The "databank" value of the requests.
QString databankText(Databank databank);

// The test-run record every launcher of the test window fills before it opens
// the window; the window and its alert windows read and change it. It outlives
// the window, so a launcher sees how the run ended.
struct TestRunState {
    // The run's entries joined by ","; an entry's fields are joined by ":".
    QString RunQuestionList;
    // The test's id; "0" for a question-bank run.
    QString RunTestId;
    // True: replay a finished run.
    bool RunReviewFlag = false;
    // The student's pending decision.
    RunEnd RunEndRequest = RunEnd::GoOn;
    // Question number to open first in review; "" starts at the first entry.
    QString RunJumpQuestionId;
    // List position (1-based) of that question, also its shown ordinal; "" none.
    QString RunJumpQuestionNumber;
    // Stored answers of a reviewed run: element 0 is empty, and element k
    // belongs to list position k, as the review launchers fill it.
    QStringList RunReviewAnswers;
    Databank DatabankFlag = Databank::Test;
    // Seconds a run's clock starts from when not 0; cleared when the window closes.
    qint16 DatabankTimeLimit = 0;
    // "1" after the diagnostic test list was opened; sent with every question request.
    QString DiagnosticFlag;
    // The section of the entry on screen; none before the first.
    std::optional<protocol::Section> CurrentSection;
    // Choice number selected for the question on screen ("" none).
    QString CurrentAnswer;
    // The question number last requested by number.
    QString LastQuestionId;
    bool EssayEmpty = false;
    // What the page alert window shows: "html:" and a page id, or plain text.
    QString AlerterContent;
    // What the message window shows.
    QString AlertMessage;
    bool BreakPending = false;
    // Who opened the explanation window: "" for the test window, which shows
    // the explanation of the question on screen, or "comparisons" for the
    // comparisons game, which shows the text the service sends. The opener
    // sets it before the window opens and puts "" back when it has closed.
    QString ExplanationSource;
    // The essay practice has ended (after its last topic, or when a topic's
    // time ran out). Its launchers clear it before they open the practice
    // window; while it is set, that window's start-up does nothing.
    bool EssayPracticeEnded = false;

    // The stored answer of a list position (1-based); "" outside the list.
    QString reviewAnswerAt(int position) const;
};

// The process-wide run record.
TestRunState &testRunState();

// The section on screen as the help window and a question record name it:
// "A", "Q" or "V"; "" before the first entry.
QString sectionCode(const std::optional<protocol::Section> &section);

// The page alert contents the display step shows.
namespace alerter {
inline constexpr char introPage[] = "html:test_intro_page";
inline constexpr char endOfExam[] = "html:end_of_exam";
// Shown when a clock reaches 00:00.
inline constexpr char timeUp[] = "Your Time is up !!!";
// The text between two sections.
QString breakText();
// The message that ends a review.
QString reviewFinished();
} // namespace alerter
