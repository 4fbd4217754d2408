#pragma once

#include "BenchOptions.h"
#include "Figures.h"

#include "ApplePerson.h"
#include "NumberedRows.h"

#include <QHash>
#include <QList>
#include <QString>

// The figures of one library, step by step as the program goes: each step
// fills its part of Figures and hands the next one what it needs.
namespace Measurements {

// PhotosDatabase::people warm and cold, against its raw-SQLite floors.
// Returns one reading's people.
QList<ApplePerson> reading(const QString &library, const Options &options, Figures &figures);

// The reading of a library of 16 photos, warm and cold.
void smallReading(const QString &library, const Options &options, Figures &figures);

// What a save takes from the list: the numbered rows, and the places of the
// chosen ones.
struct Chosen {
    NumberedRows rows;
    QList<qsizetype> places;
};

// rowsFor, the list taking the rows, the derived values with every row
// ticked, and what one tick, Select All and a keystroke of a rename cost
// the main thread. Returns every row chosen.
Chosen model(const QList<ApplePerson> &people, const Options &options, Figures &figures);

// The mapping of every chosen photo, through the Linux service and through
// one that answers from memory. Returns the Linux service's answer.
QHash<QString, QString> mapping(const QString &library, const Chosen &chosen,
                                const Options &options, Figures &figures);

// The name tables, the encoder and the atomic write.
void exportFile(const Chosen &chosen, const QHash<QString, QString> &cloud, const Options &options,
                Figures &figures);

// The save of every chosen row through the Linux service, warm and cold, as
// a whole and stage by stage.
void save(const QString &library, const Chosen &chosen, const Options &options, Figures &figures);

// Peak resident sizes of child processes that read the library, or nothing,
// and of the baseline build's reading when one is given.
void memory(const QString &library, const Options &options, Figures &figures);

} // namespace Measurements
