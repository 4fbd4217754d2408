#pragma once

#include "RowListModel.h"

#include <QPointer>
#include <QSortFilterProxyModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The rows the search field lets through: those whose name, full name or
// display name contains the search text, with letter case and accents
// ignored ("zoe" finds Zoë, "soren" Søren). An empty search lets every row
// through. Edits reach the rows themselves; the counts of the bar stay
// with the importer model, over every row.
class RowSearchModel : public QSortFilterProxyModel {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(RowListModel *rows READ rows WRITE setRows NOTIFY rowsChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    // True while the search narrows the rows, however many it finds.
    Q_PROPERTY(bool searching READ isSearching NOTIFY searchChanged)
    // Derived on every read: every row shown is included, and true when none is shown.
    Q_PROPERTY(bool allIncluded READ allIncluded NOTIFY shownSelectionChanged)

public:
    explicit RowSearchModel(QObject *parent = nullptr);

    [[nodiscard]] RowListModel *rows() const { return m_rows; }
    void setRows(RowListModel *rows);
    [[nodiscard]] QString search() const { return m_search; }
    void setSearch(const QString &search);
    [[nodiscard]] bool isSearching() const { return !m_needle.isEmpty(); }
    [[nodiscard]] bool allIncluded() const;

    // Ticks or unticks every row shown, and no other.
    Q_INVOKABLE void setAllIncluded(bool include);

signals:
    void rowsChanged();
    void searchChanged();
    void shownSelectionChanged();

protected:
    [[nodiscard]] bool filterAcceptsRow(int sourceRow,
                                        const QModelIndex &sourceParent) const override;

private:
    QPointer<RowListModel> m_rows;
    QString m_search;
    QString m_needle; // the search, folded and trimmed
};
