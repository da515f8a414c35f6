/*
 * Shared helpers of the question-list windows. make builds a read-only, single-selection list with
 * a headingless, zero-width column 0 for the question id. picked chooses the row a double click
 * reviews. readable turns a reply outcome into a critical message.
 */
#include "review/ui/QuestionListView.h"

#include "core/Texts.h"
#include "ui/Messages.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>

namespace questionListView {

QTreeWidget *make(QWidget *parent, const twips::Place &place, const QList<Column> &columns)
{
    auto *list = new QTreeWidget(parent);
    twips::place(list, place);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One column more than given: the id column is put first, so columns[i] becomes column i + 1.
    list->setColumnCount(int(columns.size()) + 1);
    QStringList headings{QString()};
    for (const Column &column : columns)
        headings << QString::fromLatin1(column.heading);
    list->setHeaderLabels(headings);
    // A minimum of 0 lets column 0 and any column given no width really collapse to nothing,
    // instead of taking the header's default minimum.
    list->header()->setMinimumSectionSize(0);
    list->header()->setStretchLastSection(false);
    list->setColumnWidth(0, 0);
    // A shown column is at least as wide as its heading ("Question Subject"
    // was cut to "Question Subje"); a column given no width stays hidden.
    for (int i = 0; i < columns.size(); ++i) {
        const int width = twips::toPixels(columns.at(i).width);
        // The heading's size hint is compared only for columns with a width, so a width of 0 stays
        // 0 even though its heading would want more.
        list->setColumnWidth(i + 1, width == 0 ? 0 : std::max(width, list->header()->sectionSizeHint(i + 1)));
    }
    return list;
}

QTreeWidgetItem *picked(QTreeWidget *list)
{
    if (QTreeWidgetItem *current = list->currentItem())
        return current;
    // topLevelItem(0) is null for an empty list, which callers treat as nothing to review.
    return list->topLevelItem(0);
}

bool readable(review::ReviewReply::Outcome outcome)
{
    switch (outcome) {
    case review::ReviewReply::Outcome::Records:
        return true;
    case review::ReviewReply::Outcome::Empty:
        showMessage(texts::noReviewData, QMessageBox::Critical);
        return false;
    case review::ReviewReply::Outcome::NoReply:
        showMessage(texts::cannotConnect, QMessageBox::Critical);
        return false;
    case review::ReviewReply::Outcome::Other:
        showMessage(texts::unrecognisedReply, QMessageBox::Critical);
        return false;
    }
    // The four outcomes above each return; this covers a value outside them.
    return false;
}

} // namespace questionListView
