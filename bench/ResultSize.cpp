/*
 * Adds up the estimated heap blocks behind a list of persons: the list itself, then each person's
 * names, photo list and photo strings. Sizes follow capacity, not length, since that is what was
 * allocated.
 */
#include "ResultSize.h"

#include <QSet>

#include <algorithm>

namespace ResultSize {

namespace {

// glibc malloc: an 8-byte header, 16-byte granules, 32 bytes at least.
qint64 chunk(qint64 requested)
{
    // Adding 15 before the division rounds up: 100 requested bytes become 108 with the header,
    // then 123 / 16 = 7 granules, or 112 bytes.
    const qint64 withHeader = requested + 8;
    return std::max<qint64>(32, (withHeader + 15) / 16 * 16);
}

// Qt 6 containers put a 16-byte header in front of their elements.
constexpr qint64 header = 16;

class Counter {
public:
    void text(const QString &value)
    {
        if (value.isNull() || value.capacity() == 0 || !once(value.constData()))
            return;
        m_total += chunk(header + (value.capacity() + 1) * qint64(sizeof(char16_t)));
    }

    template <typename T> void list(const QList<T> &value)
    {
        if (value.capacity() == 0 || !once(value.constData()))
            return;
        m_total += chunk(header + value.capacity() * qint64(sizeof(T)));
    }

    [[nodiscard]] qint64 total() const { return m_total; }

private:
    // True only the first time an address is seen; implicitly shared copies point at the same
    // buffer and so count once.
    bool once(const void *data)
    {
        const auto before = m_seen.size();
        m_seen.insert(data);
        return m_seen.size() != before;
    }

    QSet<const void *> m_seen;
    qint64 m_total = 0;
};

} // namespace

qint64 bytes(const QList<ApplePerson> &people)
{
    Counter counter;
    counter.list(people);
    for (const ApplePerson &person : people) {
        counter.text(person.fullName);
        counter.text(person.displayName);
        counter.list(person.photos);
        for (const QString &photo : person.photos)
            counter.text(photo);
    }
    return counter.total();
}

} // namespace ResultSize
