#include "WendlecastFile.h"

#include "FileSystem.h"
#include "InParallel.h"
#include "Prefetch.h"

#include <QCoreApplication>
#include <QDate>
#include <QThreadPool>
#include <QTime>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// What a character below 0x80 becomes inside a JSON string: 0 for itself, a
// letter for its two-character escape, 'u' for \u00XX.
constexpr std::array<char, 0x80> escapes = [] {
    std::array<char, 0x80> table{};
    for (std::size_t c = 0; c < 0x20; ++c)
        table[c] = 'u';
    table['\b'] = 'b';
    table['\f'] = 'f';
    table['\n'] = 'n';
    table['\r'] = 'r';
    table['\t'] = 't';
    table['"'] = '"';
    table['\\'] = '\\';
    return table;
}();

constexpr char hexDigits[] = "0123456789abcdef";

// The longest a UTF-16 unit or a UTF-8 byte can become in a JSON string: a
// control character's \u00XX.
constexpr qsizetype longestEscape = 6;

char *putEscaped(char *out, unsigned char c)
{
    const char letter = escapes[c];
    *out++ = '\\';
    *out++ = letter;
    if (letter == 'u') {
        *out++ = '0';
        *out++ = '0';
        *out++ = hexDigits[c >> 4];
        *out++ = hexDigits[c & 0xF];
    }
    return out;
}

char *putThreeBytes(char *out, char16_t c)
{
    *out++ = char(0xE0 | (c >> 12));
    *out++ = char(0x80 | ((c >> 6) & 0x3F));
    *out++ = char(0x80 | (c & 0x3F));
    return out;
}

// Cloud identifiers are plain ASCII, and go through eight units at a time
// when none of them needs more than narrowing: as vectors, which GCC and
// Clang turn into a few instructions on any processor.
constexpr qsizetype block = 8;
using Units = std::uint16_t __attribute__((vector_size(16)));
using Bytes = std::uint8_t __attribute__((vector_size(8)));

// The eight units at `units`, narrowed into `out`, when all are ASCII that a
// JSON string (with `Escape`) holds as they are; false, with nothing
// written, otherwise.
template <bool Escape> [[nodiscard]] bool putPlainAscii(char *out, const char16_t *units)
{
    Units lanes;
    std::memcpy(&lanes, units, sizeof lanes);
    auto special = lanes >= std::uint16_t(0x80);
    if constexpr (Escape)
        special |= (lanes < std::uint16_t(0x20)) | (lanes == std::uint16_t('"'))
                   | (lanes == std::uint16_t('\\'));
    std::uint64_t halves[2];
    std::memcpy(halves, &special, sizeof halves);
    if ((halves[0] | halves[1]) != 0)
        return false;
    const Bytes narrow = __builtin_convertvector(lanes, Bytes);
    std::memcpy(out, &narrow, sizeof narrow);
    return true;
}

// UTF-8 of UTF-16 text, every lone surrogate as U+FFFD: the phone's JSON
// reader rejects a whole file over one unpaired surrogate, escaped or not.
// With `Escape`, written as the inside of a JSON string. `out` must have
// room for longestEscape bytes per unit.
template <bool Escape> char *putUtf8(char *out, QStringView text)
{
    const char16_t *unit = text.utf16();
    const char16_t *const end = unit + text.size();
    while (unit != end) {
        if (end - unit >= block && putPlainAscii<Escape>(out, unit)) {
            out += block;
            unit += block;
            continue;
        }
        const char16_t c = *unit++;
        if (c < 0x80) {
            if (Escape && escapes[c] != 0)
                out = putEscaped(out, static_cast<unsigned char>(c));
            else
                *out++ = char(c);
        } else if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (!QChar::isSurrogate(c)) {
            out = putThreeBytes(out, c);
        } else if (QChar::isHighSurrogate(c) && unit != end && QChar::isLowSurrogate(*unit)) {
            const char32_t point = QChar::surrogateToUcs4(c, *unit++);
            *out++ = char(0xF0 | (point >> 18));
            *out++ = char(0x80 | ((point >> 12) & 0x3F));
            *out++ = char(0x80 | ((point >> 6) & 0x3F));
            *out++ = char(0x80 | (point & 0x3F));
        } else {
            out = putThreeBytes(out, QChar::ReplacementCharacter);
        }
    }
    return out;
}

// The UTF-8 that a text becomes in the file. Byte order of the result is
// code point order, which is how keys sort.
[[nodiscard]] QByteArray utf8(QStringView text)
{
    QByteArray out(3 * text.size(), Qt::Uninitialized);
    out.truncate(putUtf8<false>(out.data(), text) - out.constData());
    return out;
}

// A string whose text is UTF-8 already, as the inside of a JSON string.
// `out` must have room for longestEscape bytes per byte.
char *putEscapedUtf8(char *out, QByteArrayView text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80 && escapes[byte] != 0)
            out = putEscaped(out, byte);
        else
            *out++ = c;
    }
    return out;
}

// The file's bytes, written in place into one buffer. The buffer is sized
// from an estimate up front and grows only when that falls short: the file
// can be tens of megabytes, and the cost of building it from many small
// arrays would dwarf the encoding itself. A buffer can also be a slot of
// another one, sized by counting what goes into it first (JsonCounter);
// it never grows, and never writes past its end.
class JsonBuffer {
public:
    explicit JsonBuffer(qsizetype estimate)
        : m_bytes(std::max<qsizetype>(estimate, 256), Qt::Uninitialized)
        , m_cursor(m_bytes.data())
        , m_end(m_bytes.data() + m_bytes.size())
    {
    }

    JsonBuffer(char *slot, qsizetype size)
        : m_cursor(slot)
        , m_end(slot + size)
    {
    }

    void put(char c)
    {
        write(1, [c](char *out) {
            *out++ = c;
            return out;
        });
    }

    void put(QByteArrayView bytes)
    {
        write(bytes.size(),
              [bytes](char *out) { return std::copy(bytes.begin(), bytes.end(), out); });
    }

    void putString(QStringView text)
    {
        write(longestEscape * text.size() + 2, [text](char *out) {
            *out++ = '"';
            out = putUtf8<true>(out, text);
            *out++ = '"';
            return out;
        });
    }

    // A string whose text is UTF-8 already.
    void putString(QByteArrayView text)
    {
        write(longestEscape * text.size() + 2, [text](char *out) {
            *out++ = '"';
            out = putEscapedUtf8(out, text);
            *out++ = '"';
            return out;
        });
    }

    // `"key":`
    void putKey(QByteArrayView key)
    {
        putString(key);
        put(':');
    }

    // The next `size` bytes, to be written by the caller.
    [[nodiscard]] char *reserve(qsizetype size)
    {
        room(size);
        return std::exchange(m_cursor, m_cursor + size);
    }

    // Whether a slot was filled to its end.
    [[nodiscard]] bool full() const { return m_cursor == m_end; }

    [[nodiscard]] QByteArray take() &&
    {
        m_bytes.truncate(m_cursor - m_bytes.constData());
        return std::move(m_bytes);
    }

private:
    // Runs `put`, which writes at most `most` bytes from where it is given
    // and returns where it ended.
    template <typename Put> void write(qsizetype most, const Put &put)
    {
        if (m_end - m_cursor >= most || !m_bytes.isNull()) {
            room(most);
            m_cursor = put(m_cursor);
            return;
        }
        // The last bytes of a slot: the worst case may not fit where the
        // text does, so the text is made aside first.
        m_aside.resize(size_t(most));
        const qsizetype size = put(m_aside.data()) - m_aside.data();
        if (size > m_end - m_cursor)
            throw std::logic_error("the export's size was miscounted");
        m_cursor = std::copy_n(m_aside.data(), size, m_cursor);
    }

    void room(qsizetype size)
    {
        if (m_end - m_cursor >= size)
            return;
        if (m_bytes.isNull())
            throw std::logic_error("the export's size was miscounted");
        const qsizetype used = m_cursor - m_bytes.constData();
        m_bytes.resize(std::max(2 * m_bytes.size(), used + size));
        m_cursor = m_bytes.data() + used;
        m_end = m_bytes.data() + m_bytes.size();
    }

    QByteArray m_bytes; // null for a slot
    char *m_cursor;
    char *m_end;
    std::vector<char> m_aside;
};

// Counts the bytes that the same calls would write into a JsonBuffer, by
// writing each piece aside: the two cannot disagree.
class JsonCounter {
public:
    void put(char) { ++m_size; }
    void put(QByteArrayView bytes) { m_size += bytes.size(); }

    void putString(QStringView text)
    {
        m_aside.resize(std::max(m_aside.size(), size_t(longestEscape * text.size())));
        m_size += putUtf8<true>(m_aside.data(), text) - m_aside.data() + 2;
    }

    void putString(QByteArrayView text)
    {
        m_aside.resize(std::max(m_aside.size(), size_t(longestEscape * text.size())));
        m_size += putEscapedUtf8(m_aside.data(), text) - m_aside.data() + 2;
    }

    void putKey(QByteArrayView key)
    {
        putString(key);
        put(':');
    }

    [[nodiscard]] qsizetype size() const { return m_size; }

private:
    qsizetype m_size = 0;
    std::vector<char> m_aside;
};

// One map entry under the UTF-8 of its repaired key, the order it is written in.
template <typename Map> struct Entry {
    QByteArray key;
    typename Map::const_iterator at;
};

// The entries behind one key of the written object: names that differ only
// in lone surrogates meet in one key, in map order.
template <typename Map> using Member = std::span<const Entry<Map>>;

// The map's entries, sorted by the code point order of their keys, and its
// members, each the run of entries behind one key.
template <typename Map> struct Members {
    std::vector<Entry<Map>> entries;
    std::vector<Member<Map>> members;

    explicit Members(const Map &map)
    {
        entries.reserve(size_t(map.size()));
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            entries.push_back({utf8(it.key()), it});
        // Stable: entries that meet keep their map order.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto &a, const auto &b) { return a.key < b.key; });
        for (auto run = entries.cbegin(); run != entries.cend();) {
            const auto next = std::find_if(
                run, entries.cend(), [&](const auto &entry) { return entry.key != run->key; });
            members.push_back(Member<Map>(run, next));
            run = next;
        }
    }
};

// `"key":value` for each member, with a comma before each but the object's
// first; `putValue(out, member)` writes the value.
template <typename Out, typename Map, typename PutValue>
void putMembers(Out &out, std::span<const Member<Map>> members, bool first,
                const PutValue &putValue)
{
    for (const Member<Map> &member : members) {
        if (!std::exchange(first, false))
            out.put(',');
        out.putKey(member.front().key);
        putValue(out, member);
    }
}

// Writes the map as an object, its members in code point order of their keys.
template <typename Map, typename PutValue>
void putObject(JsonBuffer &out, const Map &map, const PutValue &putValue)
{
    const Members<Map> sorted(map);
    out.put('{');
    putMembers(out, std::span<const Member<Map>>(sorted.members), true, putValue);
    out.put('}');
}

constexpr qsizetype prefetchDistance = 8;

void putTexts(JsonBuffer &out, const QMap<QString, QString> &map)
{
    putObject(out, map, [](JsonBuffer &to, auto entries) {
        // The later of names that meet wins, as a later row's kind does.
        to.putString(entries.back().at.value());
    });
}

// One name's list of cloud identifiers.
struct PutList {
    template <typename Out>
    void operator()(Out &out, Member<QMap<QString, QStringList>> entries) const
    {
        out.put('[');
        if (entries.size() == 1) {
            // The common case: the list goes out as given, straight from UTF-16.
            const QStringList &list = entries.front().at.value();
            for (qsizetype i = 0; i < list.size(); ++i) {
                // Each text lives in an allocation of its own, so waiting for
                // memory, not encoding, is what takes the time: ask for the
                // texts a few items ahead while this one is written.
                if (i + prefetchDistance < list.size())
                    prefetch(list.at(i + prefetchDistance).constData());
                if (i > 0)
                    out.put(',');
                out.putString(list.at(i));
            }
        } else {
            // Names merged by the key's repair: keep their lists distinct and sorted.
            std::vector<QByteArray> list;
            for (const auto &entry : entries) {
                for (const QString &item : entry.at.value())
                    list.push_back(utf8(item));
            }
            std::sort(list.begin(), list.end());
            list.erase(std::unique(list.begin(), list.end()), list.end());
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (i > 0)
                    out.put(',');
                out.putString(QByteArrayView(list[i]));
            }
        }
        out.put(']');
    }
};

// A large file's lists are written by several threads, each its own run of
// names: each counts its bytes first, then writes them into its slot of
// the file. Waiting for memory, not encoding, is what takes the time, and
// several threads wait at once.
constexpr qsizetype identifiersPerThread = 50'000;

void putLists(JsonBuffer &out, const QMap<QString, QStringList> &map)
{
    using Lists = QMap<QString, QStringList>;
    const Members<Lists> sorted(map);
    const std::span<const Member<Lists>> members(sorted.members);
    std::vector<qsizetype> upTo(members.size() + 1, 0); // identifiers before each member
    for (size_t i = 0; i < members.size(); ++i) {
        qsizetype count = 0;
        for (const auto &entry : members[i])
            count += entry.at.value().size();
        upTo[i + 1] = upTo[i] + count;
    }
    const size_t threads = threadsFor(upTo.back(), identifiersPerThread);
    out.put('{');
    if (threads == 1) {
        putMembers(out, members, true, PutList());
    } else {
        // Runs of members of about the same number of identifiers.
        std::vector<size_t> bounds(threads + 1, members.size());
        bounds[0] = 0;
        for (size_t part = 1; part < threads; ++part) {
            const qsizetype wanted = upTo.back() * qsizetype(part) / qsizetype(threads);
            bounds[part] = size_t(std::lower_bound(upTo.begin(), upTo.end() - 1, wanted)
                                  - upTo.begin());
        }
        const auto run = [&](size_t part) {
            return members.subspan(bounds[part], bounds[part + 1] - bounds[part]);
        };
        QThreadPool pool;
        pool.setMaxThreadCount(int(threads - 1));
        std::vector<qsizetype> sizes(threads);
        inParallel(pool, threads, [&](size_t part) {
            JsonCounter counter;
            putMembers(counter, run(part), bounds[part] == 0, PutList());
            sizes[part] = counter.size();
        });
        // One reservation for all: the buffer may move when it grows.
        std::vector<char *> starts(threads);
        starts[0] = out.reserve(std::accumulate(sizes.cbegin(), sizes.cend(), qsizetype(0)));
        for (size_t part = 1; part < threads; ++part)
            starts[part] = starts[part - 1] + sizes[part - 1];
        inParallel(pool, threads, [&](size_t part) {
            JsonBuffer slot(starts[part], sizes[part]);
            putMembers(slot, run(part), bounds[part] == 0, PutList());
            if (!slot.full())
                throw std::logic_error("the export's size was miscounted");
        });
    }
    out.put('}');
}

[[nodiscard]] QByteArray internetDate(const QDateTime &time)
{
    const QDateTime utc = time.toUTC();
    const QDate date = utc.date();
    const QTime clock = utc.time();
    if (!utc.isValid() || date.year() < 0 || date.year() > 9999)
        throw FileSystem::Failure(QCoreApplication::translate(
            "WendlecastFile", "The date of the export can't be written."));
    // Whole seconds: the milliseconds are dropped, not rounded.
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", date.year(), date.month(),
                             date.day(), clock.hour(), clock.minute(), clock.second())
        .toLatin1();
}

// Close to the final size for the usual file of ASCII identifiers, so that
// the buffer is allocated once.
template <typename Map> [[nodiscard]] qsizetype estimatedSize(const Map &map)
{
    qsizetype size = 2;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        size += 3 * it.key().size() + 6;
        if constexpr (std::is_same_v<typename Map::mapped_type, QStringList>) {
            for (const QString &item : it.value())
                size += item.size() + 3;
        } else {
            size += it.value().size() + 3;
        }
    }
    return size;
}

} // namespace

QByteArray WendlecastFile::encoded() const
{
    // Checked first: a date that cannot be written costs nothing else.
    const QByteArray date = internetDate(made);
    JsonBuffer out(estimatedSize(tags) + estimatedSize(kinds) + estimatedSize(prefs) + app.size()
                   + source.size() + 128);
    // The top-level keys in code point order, as every object's.
    out.put('{');
    out.putKey("app");
    out.putString(app);
    out.put(',');
    out.putKey("kinds");
    putTexts(out, kinds);
    out.put(',');
    out.putKey("made");
    out.putString(QByteArrayView(date));
    out.put(',');
    out.putKey("prefs");
    putTexts(out, prefs);
    out.put(',');
    out.putKey("source");
    out.putString(source);
    out.put(',');
    out.putKey("tags");
    putLists(out, tags);
    out.put(',');
    out.putKey("version");
    out.put(QByteArray::number(version));
    out.put('}');
    return std::move(out).take();
}

void WendlecastFile::write(const QString &destination) const
{
    FileSystem::writeAtomically(destination, encoded());
}

std::optional<QString> WendlecastFile::suggestedFolder()
{
    const QString root = FileSystem::iCloudDrive();
    // Only a folder can be a starting folder: a file or a dangling link in
    // its place counts as missing.
    if (!FileSystem::isFolder(root))
        return std::nullopt;
    const QString folder = FileSystem::appending(root, QStringLiteral("Wendlecast"));
    if (!FileSystem::exists(folder))
        FileSystem::makeFolder(folder);
    return FileSystem::isFolder(folder) ? folder : root;
}
