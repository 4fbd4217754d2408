/*
 * Presents a table of importer rows to views as a flat, editable list. Views read through data and
 * write through setData, which passes the value to setName or setInclude; these ignore a row out
 * of range or an unchanged value, and otherwise store it and emit dataChanged. Replacing the whole
 * table goes through setNumberedRows, which resets the model instead.
 */
#include "RowListModel.h"

#include "FacePicture.h"
#include "RowNote.h"

#include <QHash>

RowListModel::RowListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int RowListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row of this flat list, and rows have no children.
    return parent.isValid() ? 0 : int(m_table.rows.size());
}

QVariant RowListModel::data(const QModelIndex &index, int role) const
{
    // Rejects an invalid index, one from another model, one past the end or one with a parent, so
    // the unchecked row access below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ImporterRow &row = m_table.rows.at(index.row());
    switch (role) {
    case IdRole:
        return row.id();
    case Qt::DisplayRole:
    case NameRole:
        return row.name;
    case IncludeRole:
        return row.include;
    case KindRole:
        return ApplePerson::kindText(row.person.kind);
    case PhotoCountRole:
        return qint64(row.person.photos.size());
    case NoteRole:
        // The note is worked out from the row on each read, so an edited name needs no stored note
        // updated.
        return RowNote::text(row).value_or(QString());
    case FaceRole:
        return row.person.face ? FacePicture::source(*row.person.face) : QString();
    default:
        return {};
    }
}

bool RowListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    switch (role) {
    case Qt::EditRole:
    case NameRole:
        // True means the role is editable, even when the setter finds the value unchanged and
        // emits nothing.
        setName(index.row(), value.toString());
        return true;
    case IncludeRole:
        setInclude(index.row(), value.toBool());
        return true;
    default:
        return false;
    }
}

Qt::ItemFlags RowListModel::flags(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

QHash<int, QByteArray> RowListModel::roleNames() const
{
    return {
        {IdRole, "id"},
        {NameRole, "name"},
        {IncludeRole, "include"},
        {KindRole, "kind"},
        {PhotoCountRole, "photoCount"},
        {NoteRole, "note"},
        {FaceRole, "face"},
    };
}

void RowListModel::setRows(QList<ImporterRow> rows)
{
    setNumberedRows(NumberedRows::from(std::move(rows)));
}

void RowListModel::setNumberedRows(NumberedRows rows)
{
    // A swap, so that the old rows are freed after the views have let go.
    beginResetModel();
    // The member now holds the new rows and the parameter the old ones, which live until this
    // method returns, after endResetModel.
    std::swap(m_table, rows);
    endResetModel();
}

void RowListModel::setName(int row, const QString &name)
{
    if (row < 0 || row >= m_table.rows.size() || m_table.rows.at(row).name == name)
        return;
    m_table.rows[row].name = name;
    const QModelIndex changed = index(row);
    // The note compares the name with the one in Photos, so it follows.
    emit dataChanged(changed, changed, {NameRole, NoteRole});
}

void RowListModel::setInclude(int row, bool include)
{
    if (row < 0 || row >= m_table.rows.size() || m_table.rows.at(row).include == include)
        return;
    m_table.rows[row].include = include;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {IncludeRole});
}

void RowListModel::setAllIncluded(bool include)
{
    // One announcement over the rows that changed: per-row signals would
    // make every view recount the selection once per row.
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < m_table.rows.size(); ++i) {
        if (m_table.rows.at(i).include == include)
            continue;
        m_table.rows[i].include = include;
        if (first < 0)
            first = i;
        last = i;
    }
    // The range may span rows that kept their value: including all of on, off, on, off changes
    // rows 1 and 3 and announces 1 to 3. With nothing changed, first stays -1 and no signal goes
    // out.
    if (first >= 0)
        emit dataChanged(index(int(first)), index(int(last)), {IncludeRole});
}

#include "moc_RowListModel.cpp"
