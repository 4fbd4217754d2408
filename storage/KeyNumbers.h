#pragma once

#include <QtGlobal>

#include <vector>

// Numbers distinct row keys 0 to count() - 1, for joining rows of one table
// with rows of another in memory. Keys are rowids, dense on every real
// library, so a table indexed by key serves; keys spread too far for one are
// sorted and searched instead.
class KeyNumbers {
public:
    KeyNumbers() = default;
    // The keys in any order, repeats included.
    explicit KeyNumbers(std::vector<qint64> keys);

    [[nodiscard]] qsizetype count() const { return m_count; }

    // The key's number, or -1 when it was not among the keys.
    [[nodiscard]] qsizetype numberOf(qint64 key) const;

private:
    qint64 m_first = 0;
    qsizetype m_count = 0;
    std::vector<qint32> m_byKey;  // key - m_first -> number, or -1
    std::vector<qint64> m_sorted; // when the keys are too spread for m_byKey
};
