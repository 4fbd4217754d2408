#pragma once

#include "SyntheticLibrary.h"

// The libraries the benchmark measures on.
namespace BenchLibraries {

// What a library "at scale 1" holds: a large real library.
[[nodiscard]] SyntheticLibrary::Config atScale(double scale, quint64 seed,
                                               SyntheticLibrary::Schema schema);

} // namespace BenchLibraries
