#pragma once

#include "ImporterRow.h"

#include <QString>

#include <optional>

// The short note under a row's name in the people list: where the name
// differs from the one in Photos, and whether Photos shows the person less.
namespace RowNote {

// "In Photos: {fullName}" where the trimmed name differs from the full name,
// "Shown less in People & Pets" for hidden people, joined by " · "; nothing
// when neither applies.
[[nodiscard]] std::optional<QString> text(const ImporterRow &row);

} // namespace RowNote
