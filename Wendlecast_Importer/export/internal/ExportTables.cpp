#include "ExportTables.h"

#include "Names.h"

#include <algorithm>
#include <vector>

namespace {

// Code point order. UTF-16 units compare alike up to U+D7FF; only where both
// texts first differ in units from U+D800 on are the units shifted, since
// QString's own order puts U+E000..U+FFFF after the astral planes.
bool codePointLess(QStringView a, QStringView b)
{
    const auto [x, y] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (x == a.end() || y == b.end())
        return a.size() < b.size();
    char16_t left = x->unicode();
    char16_t right = y->unicode();
    if (left >= 0xD800 && right >= 0xD800) {
        left = char16_t(left >= 0xE000 ? left - 0x800 : left + 0x2000);
        right = char16_t(right >= 0xE000 ? right - 0x800 : right + 0x2000);
    }
    return left < right;
}

// A unit as code point order compares it: the units from U+D800 on
// shifted as codePointLess shifts them, which keeps every other comparison.
constexpr quint64 orderOf(char16_t unit)
{
    return unit < 0xD800 ? unit : unit >= 0xE000 ? unit - 0x800u : unit + 0x2000u;
}

// Each matched photo's rank in the code point order of the cloud
// identifiers, computed once per save so that each name's list sorts by
// number; photos whose cloud identifiers are the same text share a rank.
// The texts are sorted by their first eight units packed into numbers, and
// only texts that agree that far are compared; each distinct text is then
// copied once, in rank order, so that the lists and the encoder that follow
// meet them one after another in memory rather than where the service
// happened to make them.
struct CloudOrder {
    std::vector<qint32> rankAt; // by place; -1 for a photo without one
    std::vector<QString> texts; // by rank

    explicit CloudOrder(const ChosenPhotos &photos)
        : rankAt(size_t(photos.size()), -1)
    {
        struct Entry {
            quint64 head;
            quint64 next;
            QStringView text;
            qint32 place;
        };
        std::vector<Entry> entries;
        entries.reserve(size_t(photos.size()));
        for (qsizetype place = 0; place < photos.size(); ++place) {
            const QString *text = photos.cloudAt(place);
            if (!text)
                continue;
            quint64 head = 0;
            quint64 next = 0;
            for (qsizetype i = 0; i < 8; ++i) {
                const quint64 unit = i < text->size() ? orderOf(text->at(i).unicode()) : 0;
                (i < 4 ? head : next) |= unit << (16 * (3 - i % 4));
            }
            entries.push_back({head, next, *text, qint32(place)});
        }
        std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
            if (a.head != b.head)
                return a.head < b.head;
            if (a.next != b.next)
                return a.next < b.next;
            return codePointLess(a.text, b.text);
        });
        texts.reserve(entries.size());
        for (const Entry &entry : entries) {
            if (texts.empty() || texts.back() != entry.text)
                texts.push_back(entry.text.toString());
            rankAt[size_t(entry.place)] = qint32(texts.size() - 1);
        }
    }
};

// One name of the export while it is gathered.
struct Gathered {
    ApplePerson::Kind kind = ApplePerson::Kind::person;
    std::vector<qint32> ranks;
};

} // namespace

ExportTables ExportTables::build(const NumberedRows &rows, std::span<const qsizetype> chosen,
                                 const ChosenPhotos &photos)
{
    const CloudOrder order(photos);
    QMap<QString, Gathered> names;
    for (const qsizetype place : chosen) {
        const ImporterRow &row = rows.rows.at(place);
        const QString name = Names::trimmedBlanksAndBreaks(row.name);
        // The file never holds an empty name.
        if (name.isEmpty())
            continue;
        Gathered &gathered = names[name];
        // The later row of a merged name decides its kind.
        gathered.kind = row.person.kind;
        for (const qint32 photo : rows.keysOf(place)) {
            const qsizetype at = photos.placeOf(photo);
            const qint32 rank = at < 0 ? -1 : order.rankAt[size_t(at)];
            if (rank >= 0)
                gathered.ranks.push_back(rank);
        }
    }

    ExportTables tables;
    std::vector<bool> counted(order.texts.size(), false);
    for (auto it = names.begin(); it != names.end(); ++it) {
        std::vector<qint32> &ranks = it->ranks;
        if (ranks.empty())
            continue;
        std::sort(ranks.begin(), ranks.end());
        ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
        QStringList list;
        list.reserve(qsizetype(ranks.size()));
        for (const qint32 rank : ranks) {
            list.append(order.texts[size_t(rank)]);
            if (!counted[size_t(rank)]) {
                counted[size_t(rank)] = true;
                ++tables.distinctPhotos;
            }
        }
        tables.tags.insert(it.key(), std::move(list));
        tables.kinds.insert(it.key(), ApplePerson::kindText(it->kind));
    }
    return tables;
}
