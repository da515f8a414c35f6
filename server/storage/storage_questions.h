#pragma once

#include <QSqlDatabase>

struct ContentPack;

// Stores the pack's passages, questions and tests inside the caller's
// transaction, removing those the pack no longer has. False on any failure.
bool storeQuestionContent(const QSqlDatabase &db, const ContentPack &pack);
