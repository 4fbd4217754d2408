/*
 * Assembles one SELECT by appending pieces in order, where the probed column sets decide which
 * expressions, join columns and filters go in. The result has the same six columns whatever the
 * schema.
 */
#include "OneQueryReader.h"

#include <QLatin1StringView>

namespace OneQueryReader {

QByteArray query(const QSet<QString> &faceColumns, const QSet<QString> &personColumns,
                 const QString &assetTable)
{
    const auto face = [&](const char *column) {
        return faceColumns.contains(QLatin1StringView(column));
    };
    const auto person = [&](const char *column) {
        return personColumns.contains(QLatin1StringView(column));
    };

    QByteArray sql;
    sql.reserve(640);
    sql += "SELECT p.Z_PK, IFNULL(p.ZFULLNAME, ''), IFNULL(p.ZDISPLAYNAME, ''), ";
    // A missing column reads the same as a NULL in it: 1 here, 0 for ZTYPE below.
    sql += person("ZDETECTIONTYPE") ? "IFNULL(p.ZDETECTIONTYPE, 1)" : "1";
    sql += ", ";
    sql += person("ZTYPE") ? "IFNULL(p.ZTYPE, 0)" : "0";
    sql += ", a.ZUUID\nFROM ZPERSON p\nJOIN ZDETECTEDFACE f ON f.";
    sql += face("ZPERSONFORFACE") ? "ZPERSONFORFACE" : "ZPERSON";
    sql += " = p.Z_PK\nJOIN ";
    sql += assetTable.toUtf8();
    sql += " a ON a.Z_PK = f.";
    sql += face("ZASSETFORFACE") ? "ZASSETFORFACE" : "ZASSET";
    sql += "\nWHERE (IFNULL(p.ZFULLNAME, '') != '' OR IFNULL(p.ZDISPLAYNAME, '') != '')\n  ";
    sql += person("ZMERGETARGETPERSON") ? "AND p.ZMERGETARGETPERSON IS NULL" : "";
    sql += ' ';
    sql += face("ZHIDDEN") ? "AND IFNULL(f.ZHIDDEN, 0) = 0" : "";
    sql += ' ';
    // NULL counts as visible here, while a NULL ZHIDDEN or ZISINTRASH counts as not set, so unset
    // flags never drop a face.
    sql += face("ZASSETVISIBLE") ? "AND IFNULL(f.ZASSETVISIBLE, 1) = 1" : "";
    sql += ' ';
    sql += face("ZISINTRASH") ? "AND IFNULL(f.ZISINTRASH, 0) = 0" : "";
    sql += "\n  AND IFNULL(a.ZTRASHEDSTATE, 0) = 0 AND IFNULL(a.ZHIDDEN, 0) = 0";
    return sql;
}

} // namespace OneQueryReader
