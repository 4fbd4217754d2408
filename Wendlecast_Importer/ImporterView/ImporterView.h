#pragma once

#include "ImporterRow.h"

#include <QString>

#include <optional>

// What the importer screens compute rather than draw; the screens
// themselves are QML in this folder.
namespace ImporterView {

// The note under a row's name: "In Photos: {fullName}" where the trimmed
// name differs from the full name, "Shown less in People & Pets" for hidden
// people, joined by " · "; nothing when neither applies.
[[nodiscard]] std::optional<QString> note(const ImporterRow &row);

} // namespace ImporterView
