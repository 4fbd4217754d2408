#pragma once

#include "ImporterRow.h"

#include <QString>

#include <optional>

// The short note under a row's name in the people list: where the name
// differs from the one in Photos, whether Photos shows the person less or
// holds them a favourite, what the name hides, and whether it goes into the
// export merged with others.
namespace RowNote {

// Its parts, joined by " · ", in this order: "In Photos: {fullName}" where
// the trimmed name differs from the full name; "Shown less in People & Pets"
// for hidden people; "Favourite in Photos" for favourites; "Contains a line
// break" and "Contains an invisible character" for what the trimmed name
// holds; "Saved together with {n} other rows named the same" for a chosen
// row whose trimmed name `othersNamedAlike` other chosen rows share. Nothing
// when no part applies. Names inside the note are isolated and marked, and
// the parts are translated.
[[nodiscard]] std::optional<QString> text(const ImporterRow &row, qsizetype othersNamedAlike = 0);

} // namespace RowNote
