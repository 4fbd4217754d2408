#pragma once

#include <QString>

// The two trims and the two folds that names go through. Kept in one place
// because the reader, the selection, the notes, the search and the export
// must agree to the character on what counts as blank and as the same.
namespace Names {

// Removes the tab and every Unicode space separator (Zs) at both ends; line
// breaks stay. This is how names are read from the library.
[[nodiscard]] QString trimmedBlanks(const QString &text);

// Removes white space and line breaks at both ends: the tab, Zs, U+000A to
// U+000D, U+0085, U+2028 and U+2029. This decides whether a row is chosen and
// is the name that goes into the export.
[[nodiscard]] QString trimmedBlanksAndBreaks(const QString &text);

// Two folds, for two questions. Whether two display names are one name:
// the full Unicode lower-case mapping, then canonical composition, so that
// "Ä", "ä" and "a" + U+0308 give one key, and "A" another.
[[nodiscard]] QString namesakeKey(const QString &text);
// Whether a name holds what the user types in the search: accents and other
// marks dropped as well, letters without a decomposition spelt out (ß as ss,
// ø as o), case folded, so that "a" finds "Ä" too.
[[nodiscard]] QString searchKey(const QString &text);

// Text equality under canonical equivalence; letter case counts.
[[nodiscard]] bool canonicallyEqual(const QString &a, const QString &b);

} // namespace Names
