/*
 * Filters the rows of another model by a search text and ticks the ones left. The text is folded
 * into a key once, in setSearch, and filterAcceptsRow looks for that key in three names of a row.
 * Before ticks are written, proxy rows are turned back into source rows.
 */
#include "RowSearchModel.h"

#include "Names.h"
#include "RowListModel.h"

#include <utility>

RowSearchModel::RowSearchModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    // The rows shown change only with the search: a row renamed while it is
    // shown stays, so that the name field being typed in never vanishes.
    setDynamicSortFilter(false);
    connect(this, &QAbstractItemModel::modelReset, this, &RowSearchModel::shownSelectionChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &RowSearchModel::shownSelectionChanged);
    connect(this, &QAbstractItemModel::rowsInserted, this, &RowSearchModel::shownSelectionChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &RowSearchModel::shownSelectionChanged);
    connect(this, &QAbstractItemModel::dataChanged, this, &RowSearchModel::shownSelectionChanged);
}

void RowSearchModel::setRows(RowListModel *rows)
{
    if (m_rows == rows)
        return;
    // Set before the source model, since filterAcceptsRow reads the rows through m_rows and lets
    // every row through while it is null.
    m_rows = rows;
    setSourceModel(rows);
    emit rowsChanged();
}

void RowSearchModel::setSearch(const QString &search)
{
    if (m_search == search)
        return;
    m_search = search;
    const QString needle = Names::searchKey(search.trimmed());
    // Typing a blank after "zoe" changes the text but not the key, so the rows are not filtered
    // again, though searchChanged still goes out.
    if (needle != m_needle) {
        m_needle = needle;
        invalidateFilter();
    }
    emit searchChanged();
}

bool RowSearchModel::allIncluded() const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (!data(index(row, 0), RowListModel::IncludeRole).toBool())
            return false;
    }
    return true;
}

void RowSearchModel::setAllIncluded(bool include)
{
    if (m_rows == nullptr)
        return;
    // These are places in the source: with only source row 5 shown, proxy row 0 becomes 5.
    QList<int> shown;
    shown.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row)
        shown.append(mapToSource(index(row, 0)).row());
    m_rows->setIncluded(shown, include);
}

bool RowSearchModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_needle.isEmpty() || m_rows == nullptr || sourceParent.isValid())
        return true;
    const ImporterRow &row = m_rows->rowList().at(sourceRow);
    for (const QString *name : {&row.name, &row.person.fullName, &row.person.displayName}) {
        if (Names::searchKey(*name).contains(m_needle))
            return true;
    }
    return false;
}
