#pragma once

#include <functional>

class QWidget;

// The three alert windows of a run, each shown modally:
// - the page alert `Show_Alerter`: the start page, a break, the end of the
//   exam; it reads AlerterContent (a page id after "html:", or plain text);
// - the message window `Show_Alert`: reads AlertMessage;
// - the confirmation window `Show_Next_Alert`: OK keeps RunEndRequest as the
//   click set it (going on for Next), Cancel sets it to Cancelled.
// A break shown in the page alert counts down ten minutes and then closes it.
// The confirmation window confirms on Escape and Enter; the other two ignore
// Escape. No close request ever quits anything: it cancels the confirmation.
enum class TestAlert { PageAlert, Message, Confirmation };

void showTestAlert(TestAlert alert, QWidget *parent);

// Replaces the windows (tests record the alerts and answer them); an empty
// shower restores them. Returns the shower installed before.
using TestAlertShower = std::function<void(TestAlert alert, QWidget *parent)>;
TestAlertShower setTestAlertShower(TestAlertShower shower);
