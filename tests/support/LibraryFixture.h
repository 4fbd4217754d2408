#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "SqliteConnection.h"

// Builds a synthetic Photos library package (the folder, and
// database/Photos.sqlite inside it) for whatever schema a test needs. Values
// are QVariants so that a test can store NULL (a null QVariant), a number,
// a text, or raw bytes (a QByteArray, stored as TEXT unchanged, which is how
// a test gets ill-formed UTF-8 into a name).
class LibraryFixture {
public:
    struct Schema {
        bool modernLinks = true;       // ZPERSONFORFACE/ZASSETFORFACE, else ZPERSON/ZASSET
        bool detectionType = true;     // ZPERSON.ZDETECTIONTYPE
        bool type = true;              // ZPERSON.ZTYPE
        bool mergeTarget = true;       // ZPERSON.ZMERGETARGETPERSON
        bool faceHidden = true;        // ZDETECTEDFACE.ZHIDDEN
        bool assetVisible = true;      // ZDETECTEDFACE.ZASSETVISIBLE
        bool faceTrash = true;         // ZDETECTEDFACE.ZISINTRASH
        bool cloudGuid = true;         // ZASSET.ZCLOUDASSETGUID
        bool wal = false;              // journal_mode=WAL instead of a rollback journal
        bool keyFace = true;           // ZPERSON.ZKEYFACE
        bool faceGeometry = true;      // ZDETECTEDFACE.ZCENTERX, ZCENTERY and ZSIZE
        bool orientation = true;       // ZASSET.ZORIENTATION
        bool adjustments = true;       // ZASSET.ZHASADJUSTMENTS, as on macOS 10.15 to 14
        bool adjustmentsState = false; // ZASSET.ZADJUSTMENTSSTATE, as on macOS 15 and later
        bool genericAssets = false;    // the photo table named ZGENERICASSET, as on macOS 10.15
        bool indexes = false;          // the indexes Photos keeps on links, names and identifiers
        // Z_PK the row's own key, as in every library Photos writes, so that a
        // walk through a table comes in key order; off, the rows lie in the
        // order they were added and Z_PK must be given with each.
        bool rowKeys = true;
        // The three tables as a macOS 14 Photos defines them, every column and
        // index; the flags above then play no part.
        bool macOS14 = false;
        // ZUSERFEEDBACK (Z_PK, ZFEATURE, ZTYPE, ZPERSON, ZMEMORY, ZUUID), which
        // libraries of macOS 12 and later have.
        bool userFeedback = false;
    };

    // The library package path under a home folder, as the program looks for it.
    [[nodiscard]] static QString defaultLibrary(const QString &home);

    // Makes the package at `library` one whose database no one may open, as
    // a Mac refuses a program without Full Disk Access: the database is a
    // link to itself, which the system refuses to follow even for root.
    static void refuseDatabase(const QString &library);

    // Creates the package folder and an empty database of the schema.
    explicit LibraryFixture(const QString &libraryPath);
    LibraryFixture(const QString &libraryPath, const Schema &schema);

    [[nodiscard]] QString libraryPath() const { return m_library; }
    [[nodiscard]] QString databasePath() const;
    [[nodiscard]] const Schema &schema() const { return m_schema; }
    // ZASSET, or ZGENERICASSET for that schema.
    [[nodiscard]] QString assetTable() const;

    // Each returns the new row's Z_PK. Values for columns the schema lacks
    // are left out.
    qint64 person(const QVariant &fullName, const QVariant &displayName,
                  const QVariant &detectionType = 1, const QVariant &type = 0,
                  const QVariant &mergeTarget = {});
    qint64 asset(const QVariant &uuid, const QVariant &cloudGuid = {},
                 const QVariant &trashedState = 0, const QVariant &hidden = 0);
    qint64 face(const QVariant &person, const QVariant &asset, const QVariant &hidden = 0,
                const QVariant &assetVisible = 1, const QVariant &inTrash = 0);

    // A face with the library's numbers for where it is: its centre as
    // fractions of the stored photo's width and height (from the bottom
    // left), its diameter as a fraction of the longer side.
    // A row of ZUSERFEEDBACK about `person`, as Photos keeps one when the
    // user asks it to feature someone less (type 2).
    qint64 feedback(const QVariant &person, const QVariant &type);

    qint64 placedFace(const QVariant &person, const QVariant &asset, const QVariant &centerX,
                      const QVariant &centerY, const QVariant &size);

    // A named person with `photos` fresh assets (uuids "<prefix>-<n>") and one
    // face on each; returns the person's Z_PK.
    qint64 personWithPhotos(const QString &name, int photos, const QString &uuidPrefix);

    // Any row, any table; columns by name.
    qint64 insert(const QString &table, const QVariantMap &values);
    // Sets columns of the row whose Z_PK is `key`.
    void update(const QString &table, qint64 key, const QVariantMap &values);
    void exec(const QByteArray &sql);

    // Closes the fixture's connection (in WAL mode this checkpoints and
    // removes the -wal and -shm files). Nothing can be added afterwards.
    void close();

private:
    void create();
    // One statement with its values bound in order.
    void run(const QByteArray &sql, const QVariantList &values);

    QString m_library;
    Schema m_schema;
    SqliteConnection m_db;
};
