/*
 * Serves the rows to the views and keeps three things in step with them: the names and choices in
 * m_sharedNames, the photo total in m_chosenPhotos and the undo steps in m_history. An edit
 * records its step, writes the row, updates the shared names, lets the photo total follow where
 * the row's choice changed, and only then announces the row, so that views never read stale
 * counts. Undo writes through the same setters with recording off.
 */
#include "RowListModel.h"

#include "ApplePerson.h"
#include "FacePicture.h"
#include "Names.h"
#include "RowNote.h"

#include <QHash>
#include <QScopedValueRollback>

#include <algorithm>
#include <numeric>

namespace {

RowListModel::Kind shownKind(ApplePerson::Kind kind)
{
    // There is no default case, so a compiler can warn when a kind is added; any value not matched
    // still ends as Other.
    switch (kind) {
    case ApplePerson::Kind::person:
        return RowListModel::Kind::Person;
    case ApplePerson::Kind::cat:
        return RowListModel::Kind::Cat;
    case ApplePerson::Kind::dog:
        return RowListModel::Kind::Dog;
    case ApplePerson::Kind::other:
        break;
    }
    return RowListModel::Kind::Other;
}

} // namespace

RowListModel::RowListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

template <typename Edit> void RowListModel::changingHistory(Edit edit)
{
    // Compared before and after, so the signal goes out only when the history becomes empty or
    // stops being so, not with every step.
    const bool could = canUndo();
    edit();
    if (canUndo() != could)
        emit historyChanged();
}

bool RowListModel::isRow(const QModelIndex &index) const
{
    return index.isValid()
           && checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid);
}

int RowListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_table.rows.size());
}

QVariant RowListModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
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
        return QVariant::fromValue(shownKind(row.person.kind));
    case PhotoCountRole:
        return qint64(row.person.photos.size());
    case NoteRole:
        return RowNote::text(row, m_sharedNames.othersNamedAlike(index.row())).value_or(QString());
    case FaceRole:
        return row.person.faces.isEmpty() ? QString() : FacePicture::source(row.person.faces);
    case FavoriteRole:
        return row.person.favorite;
    case PhotosNameRole:
        return row.person.fullName.isEmpty() ? row.person.displayName : row.person.fullName;
    default:
        return {};
    }
}

bool RowListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!isRow(index))
        return false;
    switch (role) {
    case Qt::EditRole:
    case NameRole:
        // The setter does the announcing. True is returned even when the name was the same already
        // and nothing was written.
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
    if (!isRow(index))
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
        {FavoriteRole, "favorite"},
        {PhotosNameRole, "photosName"},
    };
}

NumberedRows RowListModel::setNumberedRows(NumberedRows rows)
{
    // A swap: the old rows are let go only after the views have.
    beginResetModel();
    std::swap(m_table, rows);
    // The shared names have to be counted before the photos, because recountChosenPhotos() asks
    // them which rows are chosen. The history is cleared since its steps hold row numbers of the
    // old table.
    m_sharedNames.count(m_table.rows);
    m_chosenPhotos.reset(m_table.photoReferences);
    recountChosenPhotos();
    changingHistory([this] { m_history.clear(); });
    endResetModel();
    return rows;
}

void RowListModel::recountChosenPhotos()
{
    const qsizetype all = m_table.rows.size();
    // With 8 of 10 rows chosen, 16 >= 10, so it starts from all and takes 2 rows out; with 3
    // chosen, 6 < 10, so it starts from none and adds 3.
    const bool fromAll = m_sharedNames.chosenRows() * 2 >= all;
    if (fromAll)
        m_chosenPhotos.chooseAll();
    else
        m_chosenPhotos.chooseNone();
    for (qsizetype i = 0; i < all; ++i) {
        if (m_sharedNames.isChosen(i) == fromAll)
            continue;
        if (fromAll)
            m_chosenPhotos.unchoose(m_table.keysOf(i));
        else
            m_chosenPhotos.choose(m_table.keysOf(i));
    }
}

void RowListModel::followChoice(qsizetype row)
{
    // Reads the new choice, so m_sharedNames must be updated first. Call it once per row whose
    // choice really changed, or the row's photos are counted in or out twice.
    if (m_sharedNames.isChosen(row))
        m_chosenPhotos.choose(m_table.keysOf(row));
    else
        m_chosenPhotos.unchoose(m_table.keysOf(row));
}

void RowListModel::setName(int row, const QString &name)
{
    if (row < 0 || row >= m_table.rows.size() || m_table.rows.at(row).name == name)
        return;
    // Taken now, since rename() below gives the row its new number and the old namesakes could no
    // longer be found.
    const qint32 before = m_sharedNames.nameOf(row);
    // Recorded before the write, while the row still holds the name that undo has to bring back.
    if (m_recording)
        changingHistory([&] { m_history.renamed(row, m_table.rows.at(row).name, name); });
    m_table.rows[row].name = name;
    // A rename can change the choice too: an included row leaves the chosen ones when its name is
    // blanked, and joins them when it gets one.
    if (m_sharedNames.rename(row, m_table.rows.at(row)))
        followChoice(row);
    const QModelIndex changed = index(row);
    // The note compares the name with the one in Photos, so it follows.
    emit dataChanged(changed, changed, {NameRole, NoteRole});
    // Rows named as this one was, or is now, gain or lose a namesake.
    const qint32 after = m_sharedNames.nameOf(row);
    // A row that is not included is nobody's namesake, so renaming it leaves the other notes
    // alone.
    if (m_table.rows.at(row).include && before != after) {
        announceNotesOfRowsNamed(before, row);
        announceNotesOfRowsNamed(after, row);
    }
}

void RowListModel::setInclude(int row, bool include)
{
    if (row < 0 || row >= m_table.rows.size() || m_table.rows.at(row).include == include)
        return;
    if (m_recording)
        changingHistory([&] { m_history.ticked({row}, !include); });
    m_table.rows[row].include = include;
    const bool changedChoice = m_sharedNames.setIncluded(row, include);
    if (changedChoice)
        followChoice(row);
    const QModelIndex changed = index(row);
    // Joining or leaving a name that other chosen rows have changes their
    // notes and this row's own.
    const qsizetype others = m_sharedNames.rowsNamedAs(row) - (m_sharedNames.isChosen(row) ? 1 : 0);
    if (!changedChoice || others <= 0) {
        emit dataChanged(changed, changed, {IncludeRole});
        return;
    }
    emit dataChanged(changed, changed, {IncludeRole, NoteRole});
    announceNotesOfRowsNamed(m_sharedNames.nameOf(row), row);
}

void RowListModel::setAllIncluded(bool include)
{
    QList<int> all(m_table.rows.size());
    std::iota(all.begin(), all.end(), 0);
    setIncluded(all, include);
}

void RowListModel::setIncluded(const QList<int> &rows, bool include)
{
    // One announcement over the rows that changed: per-row signals would
    // make every view recount the selection once per row.
    qsizetype first = -1;
    qsizetype last = -1;
    // Asked before the loop: unticking may end the last shared name, and the notes that mentioned
    // it must still be refreshed.
    const bool sharedBefore = m_sharedNames.anyShared();
    std::vector<qsizetype> changedChoice;
    QList<int> changed;
    for (const int i : rows) {
        if (i < 0 || i >= m_table.rows.size())
            continue;
        // Rows that already match are left out of the step, so undoing Select All does not untick
        // rows that were ticked before it. A number given twice is also skipped the second time.
        if (m_table.rows.at(i).include == include)
            continue;
        m_table.rows[i].include = include;
        if (m_recording)
            changed.append(i);
        if (m_sharedNames.setIncluded(i, include))
            changedChoice.push_back(i);
        first = first < 0 ? i : std::min<qsizetype>(first, i);
        last = std::max<qsizetype>(last, i);
    }
    if (first < 0)
        return;
    if (m_recording)
        changingHistory([&] { m_history.ticked(std::move(changed), !include); });
    // Select All changes most rows; counted afresh, it starts from all or
    // none and counts only the rows that differ from that.
    const qsizetype chosen = m_sharedNames.chosenRows();
    const qsizetype fewest = std::min(chosen, m_table.rows.size() - chosen);
    // If 60 of 100 rows changed and 90 are now chosen, following each change takes 60 updates,
    // while counting afresh from all takes 10.
    if (qsizetype(changedChoice.size()) > fewest) {
        recountChosenPhotos();
    } else {
        for (const qsizetype i : changedChoice)
            followChoice(i);
    }
    // No name was shared before or after, so only ticks changed. The range from first to last may
    // take in unchanged rows, which costs a view no more than a needless reread.
    if (!sharedBefore && !m_sharedNames.anyShared()) {
        emit dataChanged(index(int(first)), index(int(last)), {IncludeRole});
        return;
    }
    // Any note may have changed with the ticks: still one announcement,
    // over every row, so that a view walks the rows once.
    emit dataChanged(index(0), index(int(m_table.rows.size() - 1)), {IncludeRole, NoteRole});
}

int RowListModel::undo()
{
    std::optional<RowHistory::Step> step;
    // The step leaves the history before the rows are written, so historyChanged() can arrive
    // while they still show the edit.
    changingHistory([&] { step = m_history.takeLast(); });
    if (!step || step->rows.isEmpty())
        return -1;
    // Without this the setters would record the undo as a new step, and the next undo would only
    // bring the edit back. The old value returns on every way out.
    const QScopedValueRollback notRecorded(m_recording, false);
    if (step->name)
        setName(step->rows.constFirst(), *step->name);
    else if (step->rows.size() == 1)
        setInclude(step->rows.constFirst(), step->include);
    else
        setIncluded(step->rows, step->include);
    // The smallest number is looked for, since setIncluded() accepts rows in any order.
    return *std::min_element(step->rows.cbegin(), step->rows.cend());
}

void RowListModel::announceNotesOfRowsNamed(qint32 name, int except)
{
    if (name < 0)
        return;
    // Walks every row, and sends one signal per match because namesakes may lie far apart.
    for (qsizetype i = 0; i < m_table.rows.size(); ++i) {
        if (i != except && m_sharedNames.isChosen(i) && m_sharedNames.nameOf(i) == name)
            emit dataChanged(index(int(i)), index(int(i)), {NoteRole});
    }
}

#include "moc_RowListModel.cpp"
