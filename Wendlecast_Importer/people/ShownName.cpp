#include "ShownName.h"

#include <algorithm>

namespace {

constexpr char16_t lineBreakMark = u'\u23CE';
constexpr char16_t invisibleMark = u'\u2327';

enum class Hidden { no, lineBreak, invisible };

Hidden hidden(char16_t c)
{
    if ((c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029)
        return Hidden::lineBreak;
    switch (c) {
    // Joiners shape emoji sequences and many scripts; they are part of how
    // the name looks, not hidden in it.
    case 0x200C:
    case 0x200D:
    // Format characters that draw a visible sign of their own.
    case 0x0600:
    case 0x0601:
    case 0x0602:
    case 0x0603:
    case 0x0604:
    case 0x0605:
    case 0x06DD:
    case 0x070F:
    case 0x08E2:
        return Hidden::no;
    default:
        break;
    }
    // Surrogates stand for whole characters outside the first plane, which
    // are left as they are: the tags in flag emoji are among them.
    const QChar::Category category = QChar::category(char32_t(c));
    if (category == QChar::Other_Control || category == QChar::Other_Format)
        return Hidden::invisible;
    return Hidden::no;
}

bool contains(const QString &name, Hidden kind)
{
    return std::any_of(name.cbegin(), name.cend(),
                       [kind](QChar c) { return hidden(c.unicode()) == kind; });
}

} // namespace

QString ShownName::marked(const QString &name)
{
    QString shown = name;
    for (QChar &c : shown) {
        switch (hidden(c.unicode())) {
        case Hidden::lineBreak:
            c = QChar(lineBreakMark);
            break;
        case Hidden::invisible:
            c = QChar(invisibleMark);
            break;
        case Hidden::no:
            break;
        }
    }
    return shown;
}

QString ShownName::edited(const QString &name, const QString &editedText)
{
    const QString before = marked(name);
    const qsizetype shorter = std::min(before.size(), editedText.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before.at(prefix) == editedText.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix
           && before.at(before.size() - 1 - suffix)
                  == editedText.at(editedText.size() - 1 - suffix))
        ++suffix;
    return name.left(prefix) + editedText.mid(prefix, editedText.size() - prefix - suffix)
           + name.right(suffix);
}

QString ShownName::isolated(const QString &name)
{
    // Marking first also takes out any isolate or embedding control the name
    // holds, so none of them can close ours early.
    return QChar(u'\u2068') + marked(name) + QChar(u'\u2069');
}

bool ShownName::hasLineBreak(const QString &name)
{
    return contains(name, Hidden::lineBreak);
}

bool ShownName::hasInvisible(const QString &name)
{
    return contains(name, Hidden::invisible);
}
