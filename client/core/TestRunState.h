#pragma once

#include <QString>
#include <QStringList>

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
    // The student's pending decision: "" go on, "Test" end the test, "Section"
    // end the section, "no" cancelled, "dont" the window is closing.
    QString RunEndRequest;
    // Question number to open first in review; "" starts at the first entry.
    QString RunJumpQuestionId;
    // List position (1-based) of that question, also its shown ordinal; "" none.
    QString RunJumpQuestionNumber;
    // Stored answers of a reviewed run: element 0 is empty, and element k
    // belongs to list position k, as the review launchers fill it.
    QStringList RunReviewAnswers;
    // "1" for a question-bank run or bank review, "" for tests.
    QString DatabankFlag;
    // Seconds a run's clock starts from when not 0; cleared when the window closes.
    qint16 DatabankTimeLimit = 0;
    // "1" after the diagnostic test list was opened; sent with every question request.
    QString DiagnosticFlag;
    // "A", "Q" or "V": section of the entry on screen.
    QString CurrentSection;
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
    // The essay practice has ended (after its last topic, or when a topic's
    // time ran out). Its launchers clear it before they open the practice
    // window; while it is set, that window's start-up does nothing.
    bool EssayPracticeEnded = false;

    // The stored answer of a list position (1-based); "" outside the list.
    QString reviewAnswerAt(int position) const;
};

// The process-wide run record.
TestRunState &testRunState();

// The values of RunEndRequest.
namespace runEnd {
inline constexpr char goOn[] = "";
inline constexpr char test[] = "Test";
inline constexpr char section[] = "Section";
inline constexpr char cancelled[] = "no";
inline constexpr char closing[] = "dont";
} // namespace runEnd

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
