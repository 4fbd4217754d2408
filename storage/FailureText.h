#pragma once

#include <QString>

// The words for a failure that brings none of its own, worded once for
// every message that has to name one.
namespace FailureText {

[[nodiscard]] QString outOfMemory();
// What escaped without being a std::exception.
[[nodiscard]] QString unknownError();

} // namespace FailureText
