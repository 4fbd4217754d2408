#include "ExportTables.h"

#include "InParallel.h"
#include "Names.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <numeric>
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
// copied once, a run of ranks on each thread, so that the lists and the
// encoder that follow meet them one after another in memory rather than
// where the service happened to make them.
struct CloudOrder {
    std::vector<qint32> rankAt; // by place; -1 for a photo without one
    std::vector<QString> texts; // by rank

    CloudOrder(const ChosenPhotos &photos, QThreadPool &pool, size_t threads)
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
        const auto less = [](const Entry &a, const Entry &b) {
            if (a.head != b.head)
                return a.head < b.head;
            if (a.next != b.next)
                return a.next < b.next;
            return codePointLess(a.text, b.text);
        };
        // Sorted in runs on threads of their own, then merged two by two.
        // Entries of the same text may end in any order: they share a rank.
        const size_t runs = std::clamp<size_t>(entries.size() / 16384, 1, threads);
        std::vector<size_t> bounds(runs + 1);
        for (size_t run = 0; run <= runs; ++run)
            bounds[run] = entries.size() * run / runs;
        const auto at = [&](size_t run) {
            return entries.begin() + qsizetype(bounds[run]);
        };
        inParallel(pool, runs, [&](size_t run) { std::sort(at(run), at(run + 1), less); });
        for (size_t width = 1; width < runs; width *= 2) {
            inParallel(pool, (runs + 2 * width - 1) / (2 * width), [&](size_t pair) {
                const size_t first = pair * 2 * width;
                const size_t middle = std::min(first + width, runs);
                const size_t end = std::min(first + 2 * width, runs);
                if (middle < end)
                    std::inplace_merge(at(first), at(middle), at(end), less);
            });
        }
        // A text takes the next rank where it differs from the one before
        // it; their first eight units mostly tell, without reading the
        // texts. Then each rank's text is copied, on every thread: in the
        // order of the ranks the service's texts lie all over memory, and a
        // copy waits on memory far longer than it works.
        std::vector<qint32> ranks(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry &entry = entries[i];
            const bool same = i > 0 && entry.head == entries[i - 1].head
                              && entry.next == entries[i - 1].next
                              && entry.text == entries[i - 1].text;
            ranks[i] = i == 0 ? 0 : ranks[i - 1] + (same ? 0 : 1);
            rankAt[size_t(entry.place)] = ranks[i];
        }
        texts.resize(entries.empty() ? 0 : size_t(ranks.back()) + 1);
        inParallel(pool, runs, [&](size_t run) {
            for (size_t i = bounds[run]; i < bounds[run + 1]; ++i) {
                if (i == 0 || ranks[i] != ranks[i - 1])
                    texts[size_t(ranks[i])] = entries[i].text.toString();
            }
        });
    }
};

// One name of the export while it is gathered: its rows' places in row
// order, then its photos' ranks and its list.
struct Gathered {
    ApplePerson::Kind kind = ApplePerson::Kind::person;
    std::vector<qsizetype> places;
    std::vector<qint32> ranks;
    QStringList list;
};

} // namespace

ExportTables ExportTables::build(const NumberedRows &rows, std::span<const qsizetype> chosen,
                                 const ChosenPhotos &photos)
{
    QMap<QString, Gathered> names;
    qsizetype references = 0;
    for (const qsizetype place : chosen) {
        const ImporterRow &row = rows.rows.at(place);
        const QString name = Names::trimmedBlanksAndBreaks(row.name);
        // The file never holds an empty name.
        if (name.isEmpty())
            continue;
        Gathered &gathered = names[name];
        // The later row of a merged name decides its kind.
        gathered.kind = row.person.kind;
        gathered.places.push_back(place);
        references += qsizetype(rows.keysOf(place).size());
    }

    // A small save is not worth the threads.
    constexpr qsizetype referencesPerThread = 50'000;
    const size_t threads = threadsFor(references, referencesPerThread);
    QThreadPool pool;
    pool.setMaxThreadCount(int(std::max<size_t>(1, threads - 1)));
    const CloudOrder order(photos, pool, threads);

    // Each name's list is its own: the names are shared out among threads,
    // the largest first, so that no thread is left with most of the work.
    std::vector<Gathered *> bySize;
    bySize.reserve(size_t(names.size()));
    for (Gathered &gathered : names)
        bySize.push_back(&gathered);
    const auto photosOf = [&](const Gathered *gathered) {
        qsizetype count = 0;
        for (const qsizetype place : gathered->places)
            count += qsizetype(rows.keysOf(place).size());
        return count;
    };
    std::vector<qsizetype> sizes(bySize.size());
    for (size_t i = 0; i < bySize.size(); ++i)
        sizes[i] = photosOf(bySize[i]);
    std::vector<size_t> largestFirst(bySize.size());
    std::iota(largestFirst.begin(), largestFirst.end(), size_t(0));
    std::stable_sort(largestFirst.begin(), largestFirst.end(),
                     [&](size_t a, size_t b) { return sizes[a] > sizes[b]; });
    const auto gather = [&](Gathered &gathered) {
        for (const qsizetype place : gathered.places) {
            for (const qint32 photo : rows.keysOf(place)) {
                const qsizetype at = photos.placeOf(photo);
                const qint32 rank = at < 0 ? -1 : order.rankAt[size_t(at)];
                if (rank >= 0)
                    gathered.ranks.push_back(rank);
            }
        }
        std::vector<qint32> &ranks = gathered.ranks;
        std::sort(ranks.begin(), ranks.end());
        ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
        gathered.list.reserve(qsizetype(ranks.size()));
        for (const qint32 rank : ranks)
            gathered.list.append(order.texts[size_t(rank)]);
    };
    std::atomic<size_t> next = 0;
    inParallel(pool, threads, [&](size_t) {
        for (size_t i = next++; i < largestFirst.size(); i = next++)
            gather(*bySize[largestFirst[i]]);
    });

    ExportTables tables;
    std::vector<bool> counted(order.texts.size(), false);
    for (auto it = names.begin(); it != names.end(); ++it) {
        if (it->ranks.empty())
            continue;
        for (const qint32 rank : it->ranks) {
            if (!counted[size_t(rank)]) {
                counted[size_t(rank)] = true;
                ++tables.distinctPhotos;
            }
        }
        tables.tags.insert(it.key(), std::move(it->list));
        tables.kinds.insert(it.key(), ApplePerson::kindText(it->kind));
    }
    return tables;
}
