#include "ExportTables.h"

#include "Names.h"
#include "TextSet.h"

#include <algorithm>

namespace {

// QString's operator< orders UTF-16 code units, which puts U+E000..U+FFFF
// after the astral planes. Shifting the units at the first difference gives
// code point order without decoding.
bool codePointLess(const QString &a, const QString &b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        if (x == y)
            continue;
        if (x >= 0xD800 && y >= 0xD800) {
            x = char16_t(x >= 0xE000 ? x - 0x800 : x + 0x2000);
            y = char16_t(y >= 0xE000 ? y - 0x800 : y + 0x2000);
        }
        return x < y;
    }
    return a.size() < b.size();
}

} // namespace

ExportTables ExportTables::build(const QList<ImporterRow> &chosen,
                                 const QHash<QString, QString> &cloudIdentifiers)
{
    ExportTables tables;
    for (const ImporterRow &row : chosen) {
        const QString name = Names::trimmedBlanksAndBreaks(row.name);
        // The file never holds an empty name.
        if (name.isEmpty())
            continue;
        QStringList &list = tables.tags[name];
        list.reserve(list.size() + row.person.photos.size());
        for (const QString &photo : row.person.photos) {
            const auto found = cloudIdentifiers.constFind(photo);
            if (found != cloudIdentifiers.cend())
                list.append(*found);
        }
        // The later row of a merged name decides its kind.
        tables.kinds.insert(name, ApplePerson::kindText(row.person.kind));
    }

    for (auto it = tables.tags.begin(); it != tables.tags.end();) {
        QStringList &list = it.value();
        if (list.isEmpty()) {
            tables.kinds.remove(it.key());
            it = tables.tags.erase(it);
            continue;
        }
        std::sort(list.begin(), list.end(), codePointLess);
        list.erase(std::unique(list.begin(), list.end()), list.end());
        ++it;
    }
    return tables;
}

qint64 ExportTables::distinctPhotos() const
{
    qsizetype references = 0;
    for (const QStringList &list : tags)
        references += list.size();
    TextSet distinct(references);
    for (const QStringList &list : tags) {
        for (const QString &identifier : list)
            distinct.insert(identifier);
    }
    return distinct.size();
}
