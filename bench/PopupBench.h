#pragma once

// importer_bench --popup: how soon the look at a person's photos opens from
// a click on the face, on the 200,000-photo library, for the person with
// the most photos and the one with the fewest, and how soon its pictures
// have all come. The generated library has no renders, so every photo is
// looked for and none found: the picking's worst case.
namespace PopupBench {

// Handles `--popup [--runs N] [--library PATH]`; returns the exit code, or
// -1 when the arguments are not these.
[[nodiscard]] int run(int argc, char *argv[]);

} // namespace PopupBench
