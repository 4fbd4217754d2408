#pragma once

#include "ApplePerson.h"

#include <QList>

class SqliteConnection;

// One attempt's reading of a Photos library: the named persons, their
// qualifying faces and the photos those faces are on, each table read once
// in file order and joined in memory. Throws SqliteError.
//
// The order is defined without the query planner, as the plan on every real
// library walks it: persons by key, and each person's faces by key. A
// person's photos come in the order of their first qualifying face, and
// persons with equal photo counts keep ascending keys.
namespace PeopleScan {

[[nodiscard]] QList<ApplePerson> read(const SqliteConnection &connection);

} // namespace PeopleScan
