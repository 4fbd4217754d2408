#pragma once

#include "RowListModel.h"

#include <QCollator>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The rows the list shows, in the order the user picked: those whose name,
// full name or display name contains the search text, with letter case and
// accents ignored ("zoe" finds Zoë, "soren" Søren), and of the kind asked
// for (everyone, people or pets). An empty search lets every row through.
// Edits reach the rows themselves; the counts of the bar stay with the
// importer model, over every row, as the saved file does.
class RowSearchModel : public QSortFilterProxyModel {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(RowListModel *rows READ rows WRITE setRows NOTIFY rowsChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(Order order READ order WRITE setOrder NOTIFY orderChanged)
    Q_PROPERTY(Show show READ show WRITE setShow NOTIFY showChanged)
    // True while the search narrows the rows, however many it finds.
    Q_PROPERTY(bool searching READ isSearching NOTIFY searchChanged)
    // True while the search or the kind shown narrows the rows.
    Q_PROPERTY(bool narrowed READ isNarrowed NOTIFY narrowedChanged)
    // Derived on every read: every row shown is included, and true when none is shown.
    Q_PROPERTY(bool allIncluded READ allIncluded NOTIFY shownSelectionChanged)

public:
    // Most photos is the importer model's own order; the others keep it
    // among rows they hold equal.
    enum class Order { MostPhotos, Name, FavoritesFirst };
    Q_ENUM(Order)
    // Pets are every kind but person.
    enum class Show { Everyone, People, Pets };
    Q_ENUM(Show)

    explicit RowSearchModel(QObject *parent = nullptr);

    [[nodiscard]] RowListModel *rows() const { return m_rows; }
    void setRows(RowListModel *rows);
    [[nodiscard]] QString search() const { return m_search; }
    void setSearch(const QString &search);
    [[nodiscard]] bool isSearching() const { return !m_needle.isEmpty(); }
    [[nodiscard]] Order order() const { return m_order; }
    void setOrder(Order order);
    [[nodiscard]] Show show() const { return m_show; }
    void setShow(Show show);
    [[nodiscard]] bool isNarrowed() const { return isSearching() || m_show != Show::Everyone; }
    [[nodiscard]] bool allIncluded() const;

    // Ticks or unticks every row shown, and no other.
    Q_INVOKABLE void setAllIncluded(bool include);

    // A row shown as the number of the row in the rows themselves, and the
    // other way round; -1 for a row that is not there, or not shown.
    [[nodiscard]] Q_INVOKABLE int sourceRow(int shownRow) const;
    [[nodiscard]] Q_INVOKABLE int shownRow(int sourceRow) const;

signals:
    void rowsChanged();
    void searchChanged();
    void orderChanged();
    void showChanged();
    void narrowedChanged();
    void shownSelectionChanged();

protected:
    [[nodiscard]] bool filterAcceptsRow(int sourceRow,
                                        const QModelIndex &sourceParent) const override;
    [[nodiscard]] bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    QPointer<RowListModel> m_rows;
    QString m_search;
    QString m_needle; // the search, folded and trimmed
    Order m_order = Order::MostPhotos;
    Show m_show = Show::Everyone;
    QCollator m_collator; // the locale's, for ordering by name
};
