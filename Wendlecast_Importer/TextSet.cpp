/*
 * A hash table with linear probing: insert and contains both hash the text and let find walk to
 * its slot or a free one. Insert grows the table before probing, which keeps at least half the
 * slots free, so each walk ends.
 */
#include "TextSet.h"

#include <QHashFunctions>

#include <algorithm>
#include <bit>

namespace {

[[nodiscard]] size_t hashOf(QStringView text)
{
    return qHash(text, QHashSeed::globalSeed());
}

// At most half full, so that a probe meets a free slot soon.
[[nodiscard]] size_t slotsFor(qsizetype texts)
{
    // A power of two lets a mask replace the modulo: 9 texts need 18 slots, rounded up to 32.
    return std::bit_ceil(std::max<size_t>(16, size_t(texts) * 2));
}

} // namespace

TextSet::TextSet(qsizetype expected)
{
    resize(slotsFor(expected));
}

size_t TextSet::find(QStringView text, size_t hash) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot &slot = m_slots[at];
        if (slot.length < 0)
            return at;
        if (slot.hash == hash && QStringView(slot.data, slot.length) == text)
            return at;
    }
}

bool TextSet::insert(QStringView text)
{
    // Growing comes first, since resize moves the slots: with 16 slots, the ninth text doubles
    // them.
    if (size_t(m_size + 1) * 2 > m_slots.size())
        resize(m_slots.empty() ? slotsFor(0) : m_slots.size() * 2);
    const size_t hash = hashOf(text);
    Slot &slot = m_slots[find(text, hash)];
    if (slot.length >= 0)
        return false;
    slot = {hash, text.data(), text.size()};
    ++m_size;
    return true;
}

bool TextSet::contains(QStringView text) const
{
    // Without slots, find's mask would wrap around and index an empty vector.
    return !m_slots.empty() && m_slots[find(text, hashOf(text))].length >= 0;
}

void TextSet::resize(size_t count)
{
    std::vector<Slot> old(count);
    old.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    for (const Slot &slot : old) {
        if (slot.length < 0)
            continue;
        // Held texts are distinct, so the first free slot will do without comparing.
        size_t at = slot.hash & mask;
        while (m_slots[at].length >= 0)
            at = (at + 1) & mask;
        m_slots[at] = slot;
    }
}
