#pragma once

#include "ReadFlow.h"

#include <QFuture>
#include <QString>

#include <optional>

// The program's first reading of the library, begun as the program starts,
// before the screens load: the library is read while QML loads rather than
// after it. The model's first read() takes it over instead of reading again.
namespace FirstReading {

// Starts reading the library package at `library` on a worker. A `held`
// reading opens the library and waits with the tables until release(), or
// for a second at most, so that its threads leave the processors to the
// first frame. Called on the main thread.
void start(const QString &library, bool held = false);

// Lets the reading begun go on to its tables. Called on the main thread.
void release();

// The reading begun for `library`, handed over once; none when none was
// begun for it or it was taken already. Called on the main thread.
[[nodiscard]] std::optional<QFuture<ReadFlow::Outcome>> take(const QString &library);

} // namespace FirstReading
