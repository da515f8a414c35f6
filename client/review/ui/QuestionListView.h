#pragma once

#include "review/core/ReviewRecord.h"
#include "ui/Twips.h"

#include <QList>

class QTreeWidget;
class QTreeWidgetItem;

// What the three question-list windows share: the report-style list whose
// first column, without heading and of no width, holds the question id, the
// item a double click reviews, and the messages of a failed request.
namespace questionListView {

struct Column {
    const char *heading;
    int width; // twips
};

// The list placed and named by place, the hidden id column first.
QTreeWidget *make(QWidget *parent, const twips::Place &place, const QList<Column> &columns);

// The selected item, the first when none is selected, null for an empty list.
QTreeWidgetItem *picked(QTreeWidget *list);

// Tells the student why a reply holds no records ("No review data was found",
// "Cannot Connect to the server !", or that the reply was not understood);
// true when there are records to read.
bool readable(review::ReviewReply::Outcome outcome);

} // namespace questionListView
