/*
 * Numbers texts through an open-addressed table of slots laid over a plain list of views. insert()
 * and indexOf() hash the text and let find() walk to its slot or the first free one, which
 * insert() then fills. The mask and the end of that walk need a power-of-two table with free slots
 * left; slotsFor() and the doubling in insert() see to both.
 */
#include "TextSet.h"

#include <QHashFunctions>

#include <algorithm>
#include <bit>

namespace {

[[nodiscard]] quint32 hashOf(QStringView text)
{
    return quint32(qHash(text, QHashSeed::globalSeed()));
}

// At most half full, so that a probe meets a free slot soon.
[[nodiscard]] size_t slotsFor(qsizetype texts)
{
    return std::bit_ceil(std::max<size_t>(16, size_t(texts) * 2));
}

[[nodiscard]] bool same(QStringView a, QStringView b)
{
    return (a.data() == b.data() && a.size() == b.size()) || a == b;
}

} // namespace

TextSet::TextSet(qsizetype expected)
{
    resize(slotsFor(expected));
    m_texts.reserve(size_t(std::max<qsizetype>(expected, 0)));
}

size_t TextSet::find(QStringView text, quint32 hash) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot &slot = m_slots[at];
        if (slot.number < 0)
            return at;
        if (slot.hash == hash && same(m_texts[size_t(slot.number)], text))
            return at;
    }
}

TextSet::Inserted TextSet::insert(QStringView text)
{
    // Growing comes before the search, since resize() moves the slots. Sixteen slots take 8 texts;
    // the ninth gives 18 > 16 and doubles them.
    if ((m_texts.size() + 1) * 2 > m_slots.size())
        resize(m_slots.empty() ? slotsFor(0) : m_slots.size() * 2);
    const quint32 hash = hashOf(text);
    Slot &slot = m_slots[find(text, hash)];
    if (slot.number >= 0)
        return {slot.number, false};
    slot = {hash, qint32(m_texts.size())};
    m_texts.push_back(text);
    return {slot.number, true};
}

qsizetype TextSet::indexOf(QStringView text) const
{
    return m_slots.empty() ? -1 : m_slots[find(text, hashOf(text))].number;
}

void TextSet::resize(size_t count)
{
    std::vector<Slot> old(count);
    old.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    for (const Slot &slot : old) {
        if (slot.number < 0)
            continue;
        size_t at = slot.hash & mask;
        // The old slots hold distinct texts, so the first free slot will do.
        while (m_slots[at].number >= 0)
            at = (at + 1) & mask;
        m_slots[at] = slot;
    }
}
