#pragma once

#include "NumberedPeople.h"

class ReaderHold;
class SqliteConnection;

// One attempt's reading of a Photos library: the named persons, their
// qualifying faces and the photos those faces are on, each table read once
// in file order and joined in memory. Throws SqliteError.
//
// The order is defined without the query planner, as the plan on every real
// library walks it: persons by key, and each person's faces by key. A
// person's photos come in the order of their first qualifying face, and
// persons with equal photo counts keep ascending keys.
//
// With more than one thread the face and photo tables are read in ranges of
// rowids, each on a connection of its own opened as `connection` was, and
// the result is the same as one thread's. All of them read one committed
// state: when the library changed while they started, they start again, and
// after a few tries one connection reads it all.
namespace PeopleScan {

// `threads` 0 means one fewer than the machine has processors, so that the
// screens, which load while the first reading runs, keep one to themselves.
// With a `hold`, the tables are read once it lets the reading go; what comes
// before (the schema, the ends of the ranges) is read at once.
[[nodiscard]] NumberedPeople read(const SqliteConnection &connection, int threads = 0,
                                  const ReaderHold *hold = nullptr);

} // namespace PeopleScan
