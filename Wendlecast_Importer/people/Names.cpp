/*
 * Trims names and folds them into keys for comparison and search. Both trims share one template,
 * which walks in from each end by whole code points, and differ only in the predicate that says
 * what to drop. The folds and the equality test work on normalized copies, so composed and
 * decomposed spellings of a name meet in the same result.
 */
#include "Names.h"

#include <QChar>

#include <algorithm>
#include <iterator>
#include <utility>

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
        // A surrogate without its partner is tested alone; it counts as no separator, so trimming
        // stops there.
        const bool pair = QChar::isHighSurrogate(unit) && begin + 1 < end
                          && text.at(begin + 1).isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(unit, text.at(begin + 1).unicode()) : unit;
        if (!drop(c))
            break;
        begin += pair ? 2 : 1;
    }
    // For a text of blanks alone, begin has already reached end: this loop does not run and the
    // result is empty.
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

QString namesakeKey(const QString &text)
{
    // QString::toLower applies the full (multi-character) mappings of
    // SpecialCasing that are not language-specific.
    return text.normalized(QString::NormalizationForm_D)
        .toLower()
        .normalized(QString::NormalizationForm_C);
}

QString searchKey(const QString &text)
{
    // Letters that carry their mark in themselves rather than as a
    // combining one, so that a decomposition leaves them as they are.
    static const std::pair<char16_t, const char16_t *> spelt[] = {
        {u'ß', u"ss"}, {u'ẞ', u"ss"}, {u'ø', u"o"},  {u'Ø', u"o"},  {u'ł', u"l"},
        {u'Ł', u"l"},  {u'đ', u"d"},  {u'Đ', u"d"},  {u'ð', u"d"},  {u'Ð', u"d"},
        {u'æ', u"ae"}, {u'Æ', u"ae"}, {u'œ', u"oe"}, {u'Œ', u"oe"}, {u'þ', u"th"},
        {u'Þ', u"th"}, {u'ħ', u"h"},  {u'Ħ', u"h"},  {u'ı', u"i"},
    };
    // Decomposing first splits Ä into A and U+0308, so the loop can drop the mark by its category.
    // The compatibility form also takes ligatures such as ﬁ apart.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString result;
    result.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        switch (c.category()) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            continue;
        default:
            break;
        }
        // Ærø becomes ae, r and o, so its key is "aero".
        const auto *found = std::find_if(
            std::begin(spelt), std::end(spelt),
            [c](const auto &entry) { return entry.first == c.unicode(); });
        if (found != std::end(spelt))
            result += QString::fromUtf16(found->second);
        else
            result += c;
    }
    // Folding comes last, so the table above is searched with case still intact and has to list
    // both cases of a letter.
    return result.toCaseFolded();
}

bool canonicallyEqual(const QString &a, const QString &b)
{
    // Identical texts skip the two normalizations.
    if (a == b)
        return true;
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

} // namespace Names
