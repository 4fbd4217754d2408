#include "RowNote.h"

#include "Names.h"

#include <QStringList>

namespace RowNote {

std::optional<QString> text(const ImporterRow &row)
{
    QStringList parts;
    const QString &fullName = row.person.fullName;
    // Blanks around a typed name are dropped on export, so they make no
    // difference worth a note; letter case does.
    if (!fullName.isEmpty()
        && !Names::canonicallyEqual(Names::trimmedBlanksAndBreaks(row.name), fullName))
        parts.append(QStringLiteral("In Photos: ") + fullName);
    if (row.person.hidden)
        parts.append(QStringLiteral("Shown less in People & Pets"));
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

} // namespace RowNote
