#pragma once

#include "ImporterRow.h"

#include <QList>

class RowListModel;

// Rows put into a list for a test as a reading puts them there: numbered
// first, then handed over whole, which the list announces as a reset.
namespace ListRows {

void replace(RowListModel &list, QList<ImporterRow> rows);

} // namespace ListRows
