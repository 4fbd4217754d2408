#pragma once

#include <QString>

// The global data rows of the screen tests that run every test in English
// and German, each in a light and a dark palette: columns "locale" and
// "dark".
namespace LookRows {

// Call from initTestCase_data().
void add();

// Whether the current global row asks for the dark palette.
[[nodiscard]] bool dark();

// A screenshot name for the current global row's language and palette:
// "<prefix>-<locale>-light" or "-dark", with no spaces.
[[nodiscard]] QString shotName(const QString &prefix);
// The same for a test's own rows of these columns.
[[nodiscard]] QString shotName(const QString &prefix, const QString &locale, bool dark);

} // namespace LookRows
