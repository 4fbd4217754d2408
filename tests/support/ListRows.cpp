/*
 * Numbers plain rows and puts them into a list in one call, discarding what it returns.
 */
#include "ListRows.h"

#include "NumberedRows.h"
#include "RowListModel.h"

namespace ListRows {

void replace(RowListModel &list, QList<ImporterRow> rows)
{
    [[maybe_unused]] const NumberedRows old = list.setNumberedRows(
        NumberedRows::from(std::move(rows)));
}

} // namespace ListRows
