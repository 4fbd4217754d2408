#pragma once

#include "ApplePerson.h"
#include "ImporterRow.h"
#include "NumberedRows.h"

#include <QList>
#include <QString>

#include <exception>
#include <variant>

class ReaderHold;

// A reading of the Photos library: the people read, made into rows with
// their starting names and ticks, and numbered, in one run on a worker; or
// what stopped it, as the user is to be told. Keeps nothing between calls.
namespace ReadFlow {

// The library is there, but this program may not read it yet.
struct NeedsAccess {};

struct Failed {
    QString message; // what the user is told
};

// The rows, in the reader's order; none when the library names no one.
using Outcome = std::variant<NumberedRows, NeedsAccess, Failed>;

// Blocks; call it off the main thread. Never throws: whatever fails is a
// NeedsAccess or Failed outcome. With a `hold`, the tables are read once it
// lets the reading go.
[[nodiscard]] Outcome run(const QString &library, const ReaderHold *hold = nullptr);

// The outcome of a reading that threw `error`: the reader's own text, the
// thrown text, or the reader's text for "out of memory" and "unknown error".
[[nodiscard]] Outcome failure(const std::exception_ptr &error);

// One row per person, in the given order, with starting names and ticks.
[[nodiscard]] QList<ImporterRow> rowsFor(const QList<ApplePerson> &people);

// What the user is told when the library names no one.
[[nodiscard]] QString noOneNamed();

} // namespace ReadFlow
