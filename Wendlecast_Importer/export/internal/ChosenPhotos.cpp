#include "ChosenPhotos.h"

#include <algorithm>

ChosenPhotos::ChosenPhotos(const NumberedRows &rows, std::span<const qsizetype> chosen)
    : m_places(size_t(rows.distinctPhotos), -1)
{
    for (const qsizetype row : chosen) {
        const QStringList &photos = rows.rows.at(row).person.photos;
        const std::span<const qint32> keys = rows.keysOf(row);
        for (size_t i = 0; i < keys.size(); ++i) {
            qint32 &place = m_places[size_t(keys[i])];
            if (place >= 0)
                continue;
            place = qint32(m_identifiers.size());
            m_identifiers.append(photos.at(qsizetype(i)));
        }
    }
    m_size = m_identifiers.size();
}

void ChosenPhotos::setCloudIdentifiers(QList<std::optional<QString>> clouds)
{
    m_clouds = std::move(clouds);
    m_identifiers = {};
}

qsizetype ChosenPhotos::unmatched() const
{
    const auto matched = std::count_if(
        m_clouds.cbegin(), m_clouds.cend(),
        [](const std::optional<QString> &cloud) { return cloud.has_value(); });
    return m_size - qsizetype(matched);
}
