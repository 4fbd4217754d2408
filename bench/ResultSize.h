#pragma once

#include "ApplePerson.h"

#include <QList>

// The heap bytes that a reading's result occupies: every list and text
// buffer counted once, with the allocator's own overhead, as it lives in
// memory after the reader returned.
namespace ResultSize {

[[nodiscard]] qint64 bytes(const QList<ApplePerson> &people);

} // namespace ResultSize
