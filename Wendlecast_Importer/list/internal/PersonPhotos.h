#pragma once

#include "RowListModel.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <memory>

// The photos a person's photo popup shows: up to `shownAtMost` of them, in
// the person's photo order with those that have a render first. Which ones
// is worked out on a worker, so that the popup opens at once whatever the
// number of photos; the pictures come from the face provider.
class PersonPhotos : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(RowListModel *rows READ rows WRITE setRows NOTIFY rowsChanged)
    // The image sources, once picked; empty while picking and before.
    Q_PROPERTY(QStringList sources READ sources NOTIFY sourcesChanged)
    Q_PROPERTY(int shownAtMost READ shownAtMost CONSTANT)

public:
    explicit PersonPhotos(QObject *parent = nullptr);
    ~PersonPhotos() override;

    [[nodiscard]] RowListModel *rows() const { return m_rows; }
    void setRows(RowListModel *rows);
    [[nodiscard]] QStringList sources() const { return m_sources; }
    [[nodiscard]] static int shownAtMost() { return 12; }

    // Starts picking the photos of the row whose person has this id; what
    // was being picked before is dropped.
    Q_INVOKABLE void show(qint64 id);
    Q_INVOKABLE void clear();

signals:
    void rowsChanged();
    void sourcesChanged();

private:
    void setSources(const QStringList &sources);

    QPointer<RowListModel> m_rows;
    QStringList m_sources;
    // Set to stop the picking under way; each picking has its own.
    std::shared_ptr<std::atomic<bool>> m_cancelled;
};
