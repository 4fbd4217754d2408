#include "ChosenPhotos.h"

#include "Disposal.h"
#include "InParallel.h"
#include "Prefetch.h"

#include <QThreadPool>

#include <algorithm>
#include <utility>

namespace {

// Copying an identifier writes its reference count, in an allocation of
// its own somewhere in the rows: the copies wait for memory, not for the
// processor, so several threads and a look ahead make them faster.
constexpr qsizetype copiesPerThread = 50'000;
constexpr size_t lookAhead = 16;

} // namespace

ChosenPhotos::ChosenPhotos(const NumberedRows &rows, std::span<const qsizetype> chosen)
    : m_places(size_t(rows.distinctPhotos), -1)
{
    // Each photo's place by its number first, and where its identifier is;
    // the identifiers themselves after, all at once.
    size_t references = 0;
    for (const qsizetype row : chosen)
        references += rows.keysOf(row).size();
    std::vector<const QString *> sources;
    sources.reserve(std::min(references, m_places.size()));
    for (const qsizetype row : chosen) {
        const QStringList &photos = rows.rows.at(row).person.photos;
        const std::span<const qint32> keys = rows.keysOf(row);
        for (size_t i = 0; i < keys.size(); ++i) {
            qint32 &place = m_places[size_t(keys[i])];
            if (place >= 0)
                continue;
            place = qint32(sources.size());
            sources.push_back(&photos.at(qsizetype(i)));
        }
    }
    m_size = qsizetype(sources.size());

    m_identifiers.resize(m_size);
    QString *const identifiers = m_identifiers.data();
    const size_t threads = threadsFor(m_size, copiesPerThread);
    QThreadPool pool;
    pool.setMaxThreadCount(int(std::max<size_t>(1, threads - 1)));
    inParallel(pool, threads, [&](size_t part) {
        const size_t begin = sources.size() * part / threads;
        const size_t end = sources.size() * (part + 1) / threads;
        for (size_t i = begin; i < end; ++i) {
            if (i + lookAhead < end)
                // The reference count sits just before the text, in its cache
                // line or the one before.
                prefetchForWriting(sources[i + lookAhead]->constData());
            identifiers[i] = *sources[i];
        }
    });
}

void ChosenPhotos::setCloudIdentifiers(QList<std::optional<QString>> clouds)
{
    m_clouds = std::move(clouds);
    // Letting go of the identifiers writes each one's reference count,
    // scattered over the rows: a worker does it while the tables are built.
    Disposal<QStringList>::of(std::exchange(m_identifiers, {}));
}

qsizetype ChosenPhotos::unmatched() const
{
    const auto matched = std::count_if(
        m_clouds.cbegin(), m_clouds.cend(),
        [](const std::optional<QString> &cloud) { return cloud.has_value(); });
    return m_size - qsizetype(matched);
}
