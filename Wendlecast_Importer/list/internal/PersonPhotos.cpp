/*
 * Picks the photos of one person on a worker thread and publishes their image sources back on this
 * object's thread. show() drops the picking under way, finds the row and starts a new picking with
 * its own cancel flag; clear() raises that flag and empties the sources.
 */
#include "PersonPhotos.h"

#include "FileSystem.h"
#include "PhotoThumbnail.h"

#include <QFutureWatcher>
#include <QtConcurrent>

#include <algorithm>

PersonPhotos::PersonPhotos(QObject *parent)
    : QObject(parent)
{
}

PersonPhotos::~PersonPhotos()
{
    clear();
}

void PersonPhotos::setRows(RowListModel *rows)
{
    if (m_rows == rows)
        return;
    m_rows = rows;
    emit rowsChanged();
}

void PersonPhotos::show(qint64 id)
{
    clear();
    if (m_rows == nullptr)
        return;
    const QList<ImporterRow> &rows = m_rows->rowList();
    const auto row = std::find_if(rows.cbegin(), rows.cend(),
                                  [id](const ImporterRow &r) { return r.person.id == id; });
    if (row == rows.cend())
        return;
    m_cancelled = std::make_shared<std::atomic<bool>>(false);
    auto *watcher = new QFutureWatcher<QStringList>(this);
    // The worker and the handler each hold a share of the flag, so it outlives clear() and this
    // object.
    const std::shared_ptr<std::atomic<bool>> cancelled = m_cancelled;
    connect(watcher, &QFutureWatcher<QStringList>::finished, this, [this, watcher, cancelled] {
        // Comes before the early return, so that the watcher of a dropped picking is freed too.
        watcher->deleteLater();
        // The flags are compared by identity: after show(1) and then show(2), the first result
        // finds another flag here and is dropped, and after clear() it finds none.
        if (cancelled != m_cancelled)
            return;
        QStringList sources;
        for (const QString &photo : watcher->result())
            sources.append(PhotoThumbnail::source(photo));
        setSources(sources);
    });
    // The list of photos is shared, not copied, with the worker.
    watcher->setFuture(QtConcurrent::run(
        [library = FileSystem::photosLibrary(), photos = row->person.photos, cancelled] {
            return PhotoThumbnail::pick(library, photos, shownAtMost(), *cancelled);
        }));
}

void PersonPhotos::clear()
{
    if (m_cancelled)
        m_cancelled->store(true);
    m_cancelled.reset();
    setSources({});
}

void PersonPhotos::setSources(const QStringList &sources)
{
    if (m_sources == sources)
        return;
    m_sources = sources;
    emit sourcesChanged();
}
