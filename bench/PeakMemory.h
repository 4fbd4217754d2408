#pragma once

#include <QtGlobal>

namespace PeakMemory {

// This process's peak resident size in KiB. Linux carries ru_maxrss over
// an exec from the parent's address space, so a child started by a large
// parent reports the parent's peak; VmHWM belongs to the child's own
// address space and is what ru_maxrss would say for a process started
// from a shell. Falls back to ru_maxrss where /proc has no VmHWM.
[[nodiscard]] qint64 ownPeakKiB();

} // namespace PeakMemory
