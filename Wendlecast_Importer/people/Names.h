#pragma once

#include <QString>

// The two trims and the one comparison key that names go through. Kept in
// one place because the reader, the selection, the notes and the export must
// agree to the character on what counts as blank.
namespace Names {

// Removes the tab and every Unicode space separator (Zs) at both ends; line
// breaks stay. This is how names are read from the library.
[[nodiscard]] QString trimmedBlanks(const QString &text);

// Removes white space and line breaks at both ends: the tab, Zs, U+000A to
// U+000D, U+0085, U+2028 and U+2029. This decides whether a row is chosen and
// is the name that goes into the export.
[[nodiscard]] QString trimmedBlanksAndBreaks(const QString &text);

// Full Unicode lower-case mapping, then canonical composition, so that "Ä",
// "ä" and "a" + U+0308 all give one key.
[[nodiscard]] QString foldedKey(const QString &text);

// Text equality under canonical equivalence; letter case counts.
[[nodiscard]] bool canonicallyEqual(const QString &a, const QString &b);

} // namespace Names
