#pragma once

#include "ImporterRow.h"

#include <QList>

#include <span>

// Rows with each photo numbered: one small key per distinct identifier over
// all rows, from 0 to distinctPhotos - 1. Built off the main thread with the
// rows, so that the list takes them without looking at a single photo, and
// counting the chosen photos needs no hashing.
struct NumberedRows {
    QList<ImporterRow> rows;
    QList<qint32> photoKeys;      // all rows' keys, row after row
    QList<qsizetype> photoStarts; // where each row's keys begin, plus the end
    qsizetype distinctPhotos = 0;
    // By key: how many references all rows make to the photo (0 for a key
    // no row has), so that the list counts the chosen photos from there
    // without walking them all.
    QList<qint32> photoReferences;

    [[nodiscard]] static NumberedRows from(QList<ImporterRow> rows);
    // Rows made from the people in their order, one row per person, taking
    // the numbers the reader gave their photos.
    [[nodiscard]] static NumberedRows from(QList<ImporterRow> rows, QList<qint32> photoNumbers,
                                           qsizetype distinctPhotos);

    // The keys of one row's photos, in the row's order.
    [[nodiscard]] std::span<const qint32> keysOf(qsizetype row) const;
};
