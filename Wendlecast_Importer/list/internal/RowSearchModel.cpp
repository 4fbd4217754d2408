/*
 * Shows the rows of another model filtered by search text and kind, and sorted in the picked
 * order. The setters store the new choice first and then have the proxy filter or sort again,
 * which calls back into filterAcceptsRow and lessThan; both read the rows straight from m_rows.
 * Whether the list is narrowed is derived from the search and the kind together, so both setters
 * compare it before and after.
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
    // Read before m_needle changes, as it is derived from it. With only pets shown, starting a
    // search leaves the list narrowed as before, so narrowedChanged stays silent.
    const bool narrowed = isNarrowed();
    if (needle != m_needle) {
        m_needle = needle;
        invalidateFilter();
    }
    emit searchChanged();
    if (narrowed != isNarrowed())
        emit narrowedChanged();
}

void RowSearchModel::setOrder(Order order)
{
    if (m_order == order)
        return;
    m_order = order;
    // Made anew at each change of order, so that it follows the default locale of that moment, and
    // before sorting, since lessThan compares with it.
    m_collator = QCollator(QLocale());
    // Column -1 is the rows' own order.
    sort(-1);
    // Most photos stops at the source order; the other orders sort column 0 through lessThan.
    if (m_order != Order::MostPhotos)
        sort(0);
    emit orderChanged();
}

void RowSearchModel::setShow(Show show)
{
    if (m_show == show)
        return;
    const bool narrowed = isNarrowed();
    m_show = show;
    invalidateFilter();
    emit showChanged();
    if (narrowed != isNarrowed())
        emit narrowedChanged();
}

bool RowSearchModel::allIncluded() const
{
    // rowCount() counts the rows let through, so an unticked row that is filtered out does not
    // make this false.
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
    // Gathered as source rows, since the place of a row here changes with filter and order.
    QList<int> shown;
    shown.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row)
        shown.append(mapToSource(index(row, 0)).row());
    m_rows->setIncluded(shown, include);
}

int RowSearchModel::sourceRow(int shownRow) const
{
    if (shownRow < 0 || shownRow >= rowCount())
        return -1;
    return mapToSource(index(shownRow, 0)).row();
}

// If only source row 2 of four is shown, shownRow(2) gives 0 and sourceRow(0) gives 2, while
// shownRow(1) gives -1 because a filtered row maps to an invalid index.
int RowSearchModel::shownRow(int sourceRow) const
{
    if (m_rows == nullptr || sourceRow < 0 || sourceRow >= m_rows->rowCount())
        return -1;
    const QModelIndex shown = mapFromSource(m_rows->index(sourceRow));
    return shown.isValid() ? shown.row() : -1;
}

bool RowSearchModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_rows == nullptr || sourceParent.isValid())
        return true;
    const ImporterRow &row = m_rows->rowList().at(sourceRow);
    const bool isPerson = row.person.kind == ApplePerson::Kind::person;
    // Tested ahead of the empty search below, so that the kind narrows the list without any search
    // text.
    if ((m_show == Show::People && !isPerson) || (m_show == Show::Pets && isPerson))
        return false;
    if (m_needle.isEmpty())
        return true;
    for (const QString *name : {&row.name, &row.person.fullName, &row.person.displayName}) {
        if (Names::searchKey(*name).contains(m_needle))
            return true;
    }
    return false;
}

bool RowSearchModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (m_rows == nullptr)
        return left.row() < right.row();
    const ImporterRow &a = m_rows->rowList().at(left.row());
    const ImporterRow &b = m_rows->rowList().at(right.row());
    if (m_order == Order::FavoritesFirst && a.person.favorite != b.person.favorite)
        return a.person.favorite;
    if (m_order == Order::Name) {
        // By the name the row shows and saves; rows without one go last.
        const QString nameA = Names::trimmedBlanksAndBreaks(a.name);
        const QString nameB = Names::trimmedBlanksAndBreaks(b.name);
        // Exactly one name is blank here, and the row that has a name comes first: "Ann" against a
        // blank gives true, the reverse false.
        if (nameA.isEmpty() != nameB.isEmpty())
            return nameB.isEmpty();
        if (const int order = m_collator.compare(nameA, nameB); order != 0)
            return order < 0;
    }
    // Rows that tie keep their source order: two rows named "Ann" at source rows 4 and 7 stay in
    // that order.
    return left.row() < right.row();
}
