#pragma once

#include "ChosenPhotoCount.h"
#include "ImporterRow.h"
#include "NumberedRows.h"
#include "RowHistory.h"
#include "SharedNames.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The importer model's rows as the people list sees them. An edit of one
// row is announced for that row and its changed roles only, never as a
// reset, so a name field keeps its focus and cursor while the user types.
class RowListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Rows belong to an ImporterModel")

public:
    enum Role {
        IdRole = Qt::UserRole,
        NameRole,
        IncludeRole,
        KindRole, // a Kind
        PhotoCountRole,
        NoteRole,     // the row's note, or an empty text
        FaceRole,     // the image source of the person's face, or an empty text
        FavoriteRole, // true for a favourite in Photos
        // Who the row is in Photos, whatever it is renamed to: the full
        // name, or the short name where there is no full one.
        PhotosNameRole,
    };
    Q_ENUM(Role)

    // A row's kind as the screens compare it (RowListModel.Cat). Capitalised,
    // since QML reaches only the enum values that start with a capital
    // letter; the file keeps ApplePerson's texts.
    enum class Kind { Person, Cat, Dog, Other };
    Q_ENUM(Kind)

    explicit RowListModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const QList<ImporterRow> &rowList() const { return m_table.rows; }
    // The rows with their photo numbers. A copy shares them, and keeps them
    // as they were when the list changes afterwards.
    [[nodiscard]] const NumberedRows &numberedRows() const { return m_table; }
    // Replaces every row: the one change announced as a reset. The rows come
    // numbered, from a reading's worker. Returns the rows it replaced, so
    // that the caller decides where their memory is given back.
    [[nodiscard]] NumberedRows setNumberedRows(NumberedRows rows);
    void setName(int row, const QString &name);
    void setInclude(int row, bool include);
    // Writes every row and announces the changed ones.
    void setAllIncluded(bool include);
    // Writes the rows given by number and announces the changed ones
    // together, as setAllIncluded does.
    void setIncluded(const QList<int> &rows, bool include);

    // The selection, kept up to date with every edit rather than counted
    // when asked: the list reads it on every change. A row is chosen when
    // it is included and its trimmed name is not blank.
    [[nodiscard]] bool isChosen(qsizetype row) const { return m_sharedNames.isChosen(row); }
    [[nodiscard]] qsizetype chosenCount() const { return m_sharedNames.chosenRows(); }
    [[nodiscard]] qsizetype includedCount() const { return m_sharedNames.includedRows(); }
    // The distinct photos of the chosen rows.
    [[nodiscard]] qint64 chosenPhotoCount() const { return m_chosenPhotos.photos(); }

    // Every edit above can be taken back, the last first; a new set of rows
    // forgets them. undo() returns the first row it wrote, or -1 when there
    // was nothing to undo.
    [[nodiscard]] bool canUndo() const { return !m_history.isEmpty(); }
    int undo();
    // The rename being typed is complete: the next one is undone on its own.
    void endRename() { m_history.closeRename(); }

signals:
    // canUndo() may have changed.
    void historyChanged();

private:
    // True for an index of one of this list's rows. The root, which views
    // and testers ask about, is refused quietly; an index of another model
    // or past the end is refused with Qt's warning, since it is a mistake.
    [[nodiscard]] bool isRow(const QModelIndex &index) const;

    // Tells the chosen rows whose trimmed name has the number `name` (see
    // SharedNames), but `except`, that their notes may have changed.
    void announceNotesOfRowsNamed(qint32 name, int except);
    // The chosen photos once a row joined or left the chosen rows.
    void followChoice(qsizetype row);
    // The chosen photos counted afresh from the rows chosen now, starting
    // from all or none, whichever leaves fewer rows to count.
    void recountChosenPhotos();

    // Runs `edit`, then says whether canUndo() changed.
    template <typename Edit> void changingHistory(Edit edit);

    NumberedRows m_table;
    SharedNames m_sharedNames;
    ChosenPhotoCount m_chosenPhotos;
    RowHistory m_history;
    // Off while an undo writes the rows, which is no step of its own.
    bool m_recording = true;
};
