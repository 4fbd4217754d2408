#pragma once

#include "ChosenPhotos.h"
#include "NumberedRows.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <span>

// The name tables of one export: who goes into the file under which name,
// with which cloud identifiers and which kind.
struct ExportTables {
    QMap<QString, QStringList> tags; // name -> sorted, distinct cloud identifiers
    QMap<QString, QString> kinds;    // name -> "person", "cat", "dog" or "other"
    qint64 distinctPhotos = 0;       // distinct cloud identifiers over all names

    // The rows of `rows` at the places `chosen` gives, in that order; a
    // name is the row's trimmed name. Rows whose names trim alike merge;
    // names left without a cloud identifier are dropped. `photos` are the
    // chosen rows' photos with their cloud identifiers.
    [[nodiscard]] static ExportTables
    build(const NumberedRows &rows, std::span<const qsizetype> chosen, const ChosenPhotos &photos);
};
