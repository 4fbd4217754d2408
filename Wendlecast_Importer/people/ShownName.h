#pragma once

#include <QString>

// How a name from the library or the user is shown on screen, so that what
// the user sees is what reaches the phone and no name can rearrange the
// texts around it. Only the shown text changes; names themselves never do.
namespace ShownName {

// The name with a visible mark in place of each character that would draw
// as nothing or break the line: "⏎" for a line break, "⌧" for any other
// control or invisible format character. One mark per UTF-16 unit, so
// positions in the name and in its shown text agree.
[[nodiscard]] QString marked(const QString &name);

// The name after an edit of its marked text: what was typed replaces what
// it covered, and every character outside the edit stays as it was, marked
// or not.
[[nodiscard]] QString edited(const QString &name, const QString &editedText);

// The marked name as a first-strong isolate (U+2068 … U+2069), to be placed
// inside a text of ours: its own direction can reorder nothing outside it.
[[nodiscard]] QString isolated(const QString &name);

[[nodiscard]] bool hasLineBreak(const QString &name);
// Any invisible character other than a line break.
[[nodiscard]] bool hasInvisible(const QString &name);

} // namespace ShownName
