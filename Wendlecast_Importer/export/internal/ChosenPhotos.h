#pragma once

#include "NumberedRows.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

// The distinct photos of a save's chosen rows, found by the numbers the rows
// carry rather than by their identifiers, and the cloud identifier the
// mapping gave each. Each photo has a place: its position in the order the
// chosen rows first list it.
class ChosenPhotos {
public:
    // `chosen` are places in `rows.rows`. Looks at each chosen photo's
    // identifier only once, to hand it to the mapping.
    ChosenPhotos(const NumberedRows &rows, std::span<const qsizetype> chosen);

    // The distinct photos' identifiers, by place: what the mapping is asked.
    // Empty once the answer is in.
    [[nodiscard]] const QStringList &identifiers() const { return m_identifiers; }
    [[nodiscard]] qsizetype size() const { return m_size; }

    // The mapping's answer, place by place with identifiers(), which are
    // let go: the mapping was all they were for.
    void setCloudIdentifiers(QList<std::optional<QString>> clouds);

    // The place of the photo numbered `photo`, or -1 when no chosen row has it.
    [[nodiscard]] qsizetype placeOf(qint32 photo) const
    {
        return photo >= 0 && size_t(photo) < m_places.size() ? m_places[size_t(photo)] : -1;
    }
    // The cloud identifier of the photo at `place`, or null when it has none.
    [[nodiscard]] const QString *cloudAt(qsizetype place) const
    {
        if (place < 0 || place >= m_clouds.size() || !m_clouds.at(place))
            return nullptr;
        return &*m_clouds.at(place);
    }
    // The distinct chosen photos left without a cloud identifier.
    [[nodiscard]] qsizetype unmatched() const;

private:
    std::vector<qint32> m_places; // by photo number; -1 for photos no chosen row has
    QStringList m_identifiers;
    qsizetype m_size = 0;
    QList<std::optional<QString>> m_clouds;
};
