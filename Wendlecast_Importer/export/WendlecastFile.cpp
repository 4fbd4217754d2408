#include "WendlecastFile.h"

#include "FileSystem.h"

#include <QCoreApplication>
#include <QDate>
#include <QTime>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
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

// The file's bytes, written in place into one buffer. The buffer is sized
// from an estimate up front and grows only when that falls short: the file
// can be tens of megabytes, and the cost of building it from many small
// arrays would dwarf the encoding itself.
class JsonBuffer {
public:
    explicit JsonBuffer(qsizetype estimate)
        : m_bytes(std::max<qsizetype>(estimate, 256), Qt::Uninitialized)
        , m_cursor(m_bytes.data())
        , m_end(m_bytes.data() + m_bytes.size())
    {
    }

    void put(char c)
    {
        room(1);
        *m_cursor++ = c;
    }

    void put(QByteArrayView bytes)
    {
        room(bytes.size());
        m_cursor = std::copy(bytes.begin(), bytes.end(), m_cursor);
    }

    void putString(QStringView text)
    {
        room(longestEscape * text.size() + 2);
        *m_cursor++ = '"';
        m_cursor = putUtf8<true>(m_cursor, text);
        *m_cursor++ = '"';
    }

    // A string whose text is UTF-8 already.
    void putString(QByteArrayView text)
    {
        room(longestEscape * text.size() + 2);
        char *out = m_cursor;
        *out++ = '"';
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80 && escapes[byte] != 0)
                out = putEscaped(out, byte);
            else
                *out++ = c;
        }
        *out++ = '"';
        m_cursor = out;
    }

    // `"key":`
    void putKey(QByteArrayView key)
    {
        putString(key);
        put(':');
    }

    [[nodiscard]] QByteArray take() &&
    {
        m_bytes.truncate(m_cursor - m_bytes.constData());
        return std::move(m_bytes);
    }

private:
    void room(qsizetype size)
    {
        if (m_end - m_cursor >= size)
            return;
        const qsizetype used = m_cursor - m_bytes.constData();
        m_bytes.resize(std::max(2 * m_bytes.size(), used + size));
        m_cursor = m_bytes.data() + used;
        m_end = m_bytes.data() + m_bytes.size();
    }

    QByteArray m_bytes;
    char *m_cursor;
    char *m_end;
};

// One map entry under the UTF-8 of its repaired key, the order it is written in.
template <typename Map> struct Entry {
    QByteArray key;
    typename Map::const_iterator at;
};

// Writes the map as an object, its members in code point order of their
// keys, each value by `putValue(entries)`. Names that differ only in lone
// surrogates meet in one key; `entries` are the map entries behind it, in
// map order.
template <typename Map, typename PutValue>
void putObject(JsonBuffer &out, const Map &map, PutValue putValue)
{
    std::vector<Entry<Map>> sorted;
    sorted.reserve(map.size());
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        sorted.push_back({utf8(it.key()), it});
    // Stable: entries that meet keep their map order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto &a, const auto &b) { return a.key < b.key; });
    out.put('{');
    for (auto run = sorted.cbegin(); run != sorted.cend();) {
        const auto next = std::find_if(run, sorted.cend(),
                                       [&](const auto &entry) { return entry.key != run->key; });
        if (run != sorted.cbegin())
            out.put(',');
        out.putKey(run->key);
        putValue(std::span(run, next));
        run = next;
    }
    out.put('}');
}

constexpr qsizetype prefetchDistance = 8;

void prefetch(const QString &text)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(text.constData());
#else
    Q_UNUSED(text);
#endif
}

void putTexts(JsonBuffer &out, const QMap<QString, QString> &map)
{
    putObject(out, map, [&](auto entries) {
        // The later of names that meet wins, as a later row's kind does.
        out.putString(entries.back().at.value());
    });
}

void putLists(JsonBuffer &out, const QMap<QString, QStringList> &map)
{
    putObject(out, map, [&](auto entries) {
        out.put('[');
        if (entries.size() == 1) {
            // The common case: the list goes out as given, straight from UTF-16.
            const QStringList &list = entries.front().at.value();
            for (qsizetype i = 0; i < list.size(); ++i) {
                // Each text lives in an allocation of its own, so waiting for
                // memory, not encoding, is what takes the time: ask for the
                // texts a few items ahead while this one is written.
                if (i + prefetchDistance < list.size())
                    prefetch(list.at(i + prefetchDistance));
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
    });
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
