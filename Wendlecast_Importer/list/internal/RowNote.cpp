#include "RowNote.h"

#include "Names.h"
#include "ShownName.h"

#include <QCoreApplication>
#include <QStringList>

namespace RowNote {

std::optional<QString> text(const ImporterRow &row, qsizetype othersNamedAlike)
{
    QStringList parts;
    const QString &fullName = row.person.fullName;
    const QString name = Names::trimmedBlanksAndBreaks(row.name);
    // Blanks around a typed name are dropped on export, so they make no
    // difference worth a note; letter case does.
    if (!fullName.isEmpty() && !Names::canonicallyEqual(name, fullName))
        parts.append(QCoreApplication::translate("RowNote", "In Photos: %1")
                         .arg(ShownName::isolated(fullName)));
    if (row.person.hidden)
        parts.append(QCoreApplication::translate("RowNote", "Shown less in People & Pets"));
    if (row.person.favorite)
        parts.append(QCoreApplication::translate("RowNote", "Favourite in Photos"));
    // The field shows these as marks; the note says what the marks stand for.
    if (ShownName::hasLineBreak(name))
        parts.append(QCoreApplication::translate("RowNote", "Contains a line break"));
    if (ShownName::hasInvisible(name))
        parts.append(QCoreApplication::translate("RowNote", "Contains an invisible character"));
    if (othersNamedAlike > 0)
        parts.append(QCoreApplication::translate(
            "RowNote", "Saved together with %n other row(s) named the same", nullptr,
            int(othersNamedAlike)));
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

} // namespace RowNote
