#include "Names.h"

namespace Names {
namespace {

bool isBlank(char32_t c)
{
    return c == U'\t' || QChar::category(c) == QChar::Separator_Space;
}

bool isBlankOrBreak(char32_t c)
{
    return isBlank(c) || (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Trims whole code points, so that a surrogate pair is never split.
template <typename Predicate> QString trimmedBy(const QString &text, Predicate drop)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end) {
        const char16_t unit = text.at(begin).unicode();
        const bool pair = QChar::isHighSurrogate(unit) && begin + 1 < end
                          && text.at(begin + 1).isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(unit, text.at(begin + 1).unicode()) : unit;
        if (!drop(c))
            break;
        begin += pair ? 2 : 1;
    }
    while (end > begin) {
        const char16_t unit = text.at(end - 1).unicode();
        const bool pair = QChar::isLowSurrogate(unit) && end - 2 >= begin
                          && text.at(end - 2).isHighSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(text.at(end - 2).unicode(), unit) : unit;
        if (!drop(c))
            break;
        end -= pair ? 2 : 1;
    }
    if (begin == 0 && end == text.size())
        return text;
    return text.mid(begin, end - begin);
}

} // namespace

QString trimmedBlanks(const QString &text)
{
    return trimmedBy(text, isBlank);
}

QString trimmedBlanksAndBreaks(const QString &text)
{
    return trimmedBy(text, isBlankOrBreak);
}

QString foldedKey(const QString &text)
{
    // QString::toLower applies the full (multi-character) mappings of
    // SpecialCasing that are not language-specific.
    return text.normalized(QString::NormalizationForm_D)
        .toLower()
        .normalized(QString::NormalizationForm_C);
}

bool canonicallyEqual(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

} // namespace Names
