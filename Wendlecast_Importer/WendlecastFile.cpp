#include "WendlecastFile.h"

#include "FileSystem.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <map>
#include <vector>

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

void appendUtf8(QByteArray &out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out.append(char(codePoint));
    } else if (codePoint < 0x800) {
        out.append(char(0xC0 | (codePoint >> 6)));
        out.append(char(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.append(char(0xE0 | (codePoint >> 12)));
        out.append(char(0x80 | ((codePoint >> 6) & 0x3F)));
        out.append(char(0x80 | (codePoint & 0x3F)));
    } else {
        out.append(char(0xF0 | (codePoint >> 18)));
        out.append(char(0x80 | ((codePoint >> 12) & 0x3F)));
        out.append(char(0x80 | ((codePoint >> 6) & 0x3F)));
        out.append(char(0x80 | (codePoint & 0x3F)));
    }
}

// UTF-8 of the text with every lone surrogate as U+FFFD: the phone's JSON
// reader rejects a whole file over one unpaired surrogate, escaped or not.
// Byte order of the result is code point order, which is how keys sort.
[[nodiscard]] QByteArray utf8(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text.at(i).unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            appendUtf8(out, QChar::surrogateToUcs4(unit, text.at(i + 1).unicode()));
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            appendUtf8(out, QChar::ReplacementCharacter);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

// A JSON string literal of UTF-8 text.
void appendString(QByteArray &out, const QByteArray &text)
{
    out.append('"');
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default:
            if (byte < 0x20) {
                out.append("\\u00");
                out.append(hexDigits[byte >> 4]);
                out.append(hexDigits[byte & 0xF]);
            } else {
                out.append(c);
            }
        }
    }
    out.append('"');
}

void appendString(QByteArray &out, const QString &text)
{
    appendString(out, utf8(text));
}

// Members keyed by their UTF-8 key, so that iteration runs in code point order.
using Members = std::map<QByteArray, QByteArray>;

[[nodiscard]] QByteArray object(const Members &members)
{
    QByteArray out("{");
    for (auto it = members.cbegin(); it != members.cend(); ++it) {
        if (it != members.cbegin())
            out.append(',');
        appendString(out, it->first);
        out.append(':');
        out.append(it->second);
    }
    out.append('}');
    return out;
}

[[nodiscard]] QByteArray textObject(const QMap<QString, QString> &map)
{
    // Two names that differ only in lone surrogates meet in one key; the
    // later one wins, as a later row's kind does.
    Members members;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        QByteArray value;
        appendString(value, it.value());
        members.insert_or_assign(utf8(it.key()), std::move(value));
    }
    return object(members);
}

[[nodiscard]] QByteArray listObject(const QMap<QString, QStringList> &map)
{
    std::map<QByteArray, std::vector<QByteArray>> lists;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        auto [slot, fresh] = lists.try_emplace(utf8(it.key()));
        auto &list = slot->second;
        list.reserve(list.size() + it.value().size());
        for (const QString &item : it.value())
            list.push_back(utf8(item));
        if (!fresh) {
            // Names merged by the key's repair: keep their lists distinct and sorted.
            std::sort(list.begin(), list.end());
            list.erase(std::unique(list.begin(), list.end()), list.end());
        }
    }
    Members members;
    for (const auto &[key, list] : lists) {
        QByteArray value("[");
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i > 0)
                value.append(',');
            appendString(value, list[i]);
        }
        value.append(']');
        members.emplace(key, std::move(value));
    }
    return object(members);
}

[[nodiscard]] QByteArray internetDate(const QDateTime &time)
{
    const QDateTime utc = time.toUTC();
    const QDate date = utc.date();
    const QTime clock = utc.time();
    if (!utc.isValid() || date.year() < 0 || date.year() > 9999)
        throw FileSystem::Failure(QStringLiteral("The date of the export can't be written."));
    // Whole seconds: the milliseconds are dropped, not rounded.
    QByteArray out;
    appendString(out, QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", date.year(), date.month(),
                                        date.day(), clock.hour(), clock.minute(), clock.second()));
    return out;
}

} // namespace

QByteArray WendlecastFile::encoded() const
{
    Members top;
    appendString(top["app"], app);
    top["version"] = QByteArray::number(version);
    top["made"] = internetDate(made);
    appendString(top["source"], source);
    top["tags"] = listObject(tags);
    top["kinds"] = textObject(kinds);
    top["prefs"] = textObject(prefs);
    return object(top);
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
