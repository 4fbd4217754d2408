#pragma once

#include "SyntheticLibrary.h"
#include "SyntheticRows.h"

#include <string>
#include <vector>

class SqliteWriter;

// The library as a macOS 14 Photos writes it: ZASSET, ZPERSON and
// ZDETECTEDFACE with all their columns and indexes, from a real library's
// schema that the build compiles in (photos-schema-macos14.sql).
namespace SyntheticLibrary::MacOS14Library {

struct Rows {
    const std::vector<Person> &persons;
    const std::vector<Asset> &assets;
    const std::vector<Face> &faces;
};

// The schema's statements in file order: first the tables, then the indexes.
[[nodiscard]] std::vector<std::string> statements();

// Creates the tables, writes the rows, then builds the indexes unless
// `config.indexes` is off. Columns the reader uses carry the decisions in
// `rows`; the others get values of the kind Photos keeps there, so that a
// row is about as wide as in a real library. Throws Failure.
void insert(SqliteWriter &writer, const Config &config, const Rows &rows, Random &random);

} // namespace SyntheticLibrary::MacOS14Library
