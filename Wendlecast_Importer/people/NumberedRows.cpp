/*
 * Builds a flat index of photo keys: the keys of all rows stand in one list, and a row's keys lie
 * between its own offset and the next. One factory numbers the identifiers itself through a set;
 * the other takes numbers already given and derives only the offsets and reference counts.
 */
#include "NumberedRows.h"

#include "TextSet.h"

NumberedRows NumberedRows::from(QList<ImporterRow> rows)
{
    NumberedRows numbered;
    numbered.rows = std::move(rows);
    qsizetype references = 0;
    for (const ImporterRow &row : numbered.rows)
        references += row.person.photos.size();

    numbered.photoKeys.reserve(references);
    numbered.photoStarts.reserve(numbered.rows.size() + 1);
    // Views into the rows' own texts, which stay put while this runs.
    TextSet numbers(references);
    for (const ImporterRow &row : numbered.rows) {
        numbered.photoStarts.append(numbered.photoKeys.size());
        for (const QString &photo : row.person.photos) {
            const TextSet::Inserted key = numbers.insert(photo);
            // Relies on fresh numbers coming as 0, 1, 2 and so on: one appended zero is then the
            // slot counted up next.
            if (key.fresh)
                numbered.photoReferences.append(0);
            ++numbered.photoReferences[key.number];
            numbered.photoKeys.append(qint32(key.number));
        }
    }
    // Rows with 2, 0 and 3 photos give 0, 2, 2, 5; the closing 5 lets keysOf read row + 1 for the
    // last row.
    numbered.photoStarts.append(numbered.photoKeys.size());
    numbered.distinctPhotos = numbers.size();
    return numbered;
}

std::span<const qint32> NumberedRows::keysOf(qsizetype row) const
{
    const qsizetype begin = photoStarts.at(row);
    return {photoKeys.constData() + begin, size_t(photoStarts.at(row + 1) - begin)};
}

NumberedRows NumberedRows::from(QList<ImporterRow> rows, QList<qint32> photoNumbers,
                                qsizetype distinctPhotos)
{
    NumberedRows numbered;
    numbered.rows = std::move(rows);
    numbered.photoKeys = std::move(photoNumbers);
    numbered.distinctPhotos = distinctPhotos;
    numbered.photoStarts.reserve(numbered.rows.size() + 1);
    qsizetype start = 0;
    for (const ImporterRow &row : numbered.rows) {
        numbered.photoStarts.append(start);
        start += row.person.photos.size();
    }
    numbered.photoStarts.append(start);
    Q_ASSERT(start == numbered.photoKeys.size());
    numbered.photoReferences.resize(distinctPhotos, 0);
    // Each key indexes the list just sized, so it must lie below distinctPhotos.
    for (const qint32 key : std::as_const(numbered.photoKeys))
        ++numbered.photoReferences[key];
    return numbered;
}
