#pragma once

#include <QSet>
#include <QString>

struct sqlite3;

// What the program learns of a Photos database's schema before it reads
// from it. Every probe throws SqliteError when the engine or the schema
// refuses.
namespace PhotosSchema {

// The columns the program asks a library's schema for before it reads them:
// Photos of another version may lack any of them, and the program then reads
// a default in its place. A misspelt name would read as that default without
// a word, so each is named here once and checked against the schema of a
// real library.
namespace PersonColumn { // ZPERSON
inline constexpr char detectionType[] = "ZDETECTIONTYPE";
inline constexpr char type[] = "ZTYPE";
inline constexpr char keyFace[] = "ZKEYFACE";
inline constexpr char mergeTarget[] = "ZMERGETARGETPERSON";
} // namespace PersonColumn

namespace FaceColumn { // ZDETECTEDFACE
// The links of today; without them, ZPERSON and ZASSET.
inline constexpr char personLink[] = "ZPERSONFORFACE";
inline constexpr char assetLink[] = "ZASSETFORFACE";
inline constexpr char centerX[] = "ZCENTERX";
inline constexpr char centerY[] = "ZCENTERY";
inline constexpr char size[] = "ZSIZE";
inline constexpr char hidden[] = "ZHIDDEN";
inline constexpr char assetVisible[] = "ZASSETVISIBLE";
inline constexpr char inTrash[] = "ZISINTRASH";
} // namespace FaceColumn

namespace AssetColumn { // ZASSET, or ZGENERICASSET
inline constexpr char uuid[] = "ZUUID";
inline constexpr char cloudIdentifier[] = "ZCLOUDASSETGUID";
} // namespace AssetColumn

namespace FeedbackColumn { // ZUSERFEEDBACK
inline constexpr char person[] = "ZPERSON";
inline constexpr char type[] = "ZTYPE";
} // namespace FeedbackColumn

struct ProbedColumn {
    const char *table; // as a library of macOS 14 names it
    const char *column;
};

// Every column above, with its table.
inline constexpr ProbedColumn probedColumns[] = {
    {"ZPERSON", PersonColumn::detectionType},
    {"ZPERSON", PersonColumn::type},
    {"ZPERSON", PersonColumn::keyFace},
    {"ZPERSON", PersonColumn::mergeTarget},
    {"ZDETECTEDFACE", FaceColumn::personLink},
    {"ZDETECTEDFACE", FaceColumn::assetLink},
    {"ZDETECTEDFACE", FaceColumn::centerX},
    {"ZDETECTEDFACE", FaceColumn::centerY},
    {"ZDETECTEDFACE", FaceColumn::size},
    {"ZDETECTEDFACE", FaceColumn::hidden},
    {"ZDETECTEDFACE", FaceColumn::assetVisible},
    {"ZDETECTEDFACE", FaceColumn::inTrash},
    {"ZASSET", AssetColumn::uuid},
    {"ZASSET", AssetColumn::cloudIdentifier},
    {"ZUSERFEEDBACK", FeedbackColumn::person},
    {"ZUSERFEEDBACK", FeedbackColumn::type},
};

// The column names of `table`. Throws "no <table> table" when it does not
// exist, and "<table> has a generated column" for a column that computes its
// value: Photos never writes one, and its value could cost any time or
// memory. `table` is pasted into a PRAGMA, so anything but a plain
// identifier is refused.
[[nodiscard]] QSet<QString> columns(sqlite3 *connection, const QString &table);

// The same for a table that only some versions of Photos have: no names
// when the library has no such table.
[[nodiscard]] QSet<QString> optionalColumns(sqlite3 *connection, const QString &table);

// The table of photos: ZASSET, or ZGENERICASSET as libraries of macOS 10.15
// name it. Throws "no ZASSET table" when there is neither.
[[nodiscard]] QString assetTable(sqlite3 *connection);

} // namespace PhotosSchema
