#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

// The reader as it once was: one joined query over the person, face and
// photo tables, assembled from fixed pieces chosen by the probed columns
// (PhotosSchema::columns) and the photo table's name. The program reads the
// three tables one by one instead; this query stays as the reference its
// rows are checked and timed against. `assetTable` is pasted in as it is.
namespace OneQueryReader {

[[nodiscard]] QByteArray query(const QSet<QString> &faceColumns, const QSet<QString> &personColumns,
                               const QString &assetTable = QStringLiteral("ZASSET"));

} // namespace OneQueryReader
