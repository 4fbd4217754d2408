/*
 * Numbers distinct keys in one of two forms, picked by the constructor from the span of the keys.
 * An empty m_sorted later tells numberOf() that the table form is in use.
 */
#include "KeyNumbers.h"

#include <algorithm>
#include <utility>

KeyNumbers::KeyNumbers(std::vector<qint64> keys)
{
    if (keys.empty())
        return;
    const auto [low, high] = std::minmax_element(keys.cbegin(), keys.cend());
    m_first = *low;
    // Unsigned, so that the span of INT64_MIN to INT64_MAX cannot overflow.
    const quint64 span = quint64(*high) - quint64(*low);
    // Three keys allow a span below 1036, so 5, 9, 5 make a table of five entries: 5 gets 0 and 9
    // gets 1, by first appearance. Sorted keys are numbered by rank instead.
    if (span < 4 * quint64(keys.size()) + 1024) {
        m_byKey.assign(size_t(span) + 1, -1);
        for (const qint64 key : keys) {
            qint32 &number = m_byKey[size_t(quint64(key) - quint64(m_first))];
            if (number < 0)
                number = qint32(m_count++);
        }
        return;
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    m_sorted = std::move(keys);
    m_count = qsizetype(m_sorted.size());
}

qsizetype KeyNumbers::numberOf(qint64 key) const
{
    if (m_sorted.empty()) {
        // A key below m_first wraps round to an offset past the table's end, so one comparison
        // rejects both sides.
        const quint64 offset = quint64(key) - quint64(m_first);
        return offset < m_byKey.size() ? m_byKey[size_t(offset)] : -1;
    }
    const auto found = std::lower_bound(m_sorted.cbegin(), m_sorted.cend(), key);
    return found != m_sorted.cend() && *found == key ? found - m_sorted.cbegin() : -1;
}
