#pragma once

// importer_bench --faces: the list with a face on most of its 500 rows, in
// the program's own window. How soon the list appears with faces and without
// them, how long the main thread takes for each frame while the list scrolls
// through every row and back, and what the faces cost in memory: the peak
// resident size of a run with the renders less that of a run without them.
// Each run is a child process of its own.
namespace FaceBench {

// Handles `--faces [--runs N]` and the child's `--faces-run HOME faces|symbols`;
// returns the exit code, or -1 when the arguments are not these.
[[nodiscard]] int run(int argc, char *argv[]);

} // namespace FaceBench
