#pragma once

#include "ImporterRow.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The name tables of one export: who goes into the file under which name,
// with which cloud identifiers and which kind.
struct ExportTables {
    QMap<QString, QStringList> tags; // name -> sorted, distinct cloud identifiers
    QMap<QString, QString> kinds;    // name -> "person", "cat", "dog" or "other"

    // Rows in order; a name is the row's trimmed name. Rows whose names trim
    // alike merge; names left without a cloud identifier are dropped.
    [[nodiscard]] static ExportTables build(const QList<ImporterRow> &chosen,
                                            const QHash<QString, QString> &cloudIdentifiers);

    // The number of distinct cloud identifiers over all names.
    [[nodiscard]] qint64 distinctPhotos() const;
};
