/*
 * Crosses two locales with two palettes into four global rows, and turns the current row, or
 * values passed in, into a screenshot name.
 */
#include "LookRows.h"

#include <QTest>

namespace LookRows {

void add()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("dark");
    for (const QString &locale : {u"en_US"_qs, u"de_DE"_qs}) {
        for (const bool dark : {false, true}) {
            const QString name = locale + (dark ? u" dark"_qs : u" light"_qs);
            QTest::newRow(qPrintable(name)) << locale << dark;
        }
    }
}

bool dark()
{
    QFETCH_GLOBAL(bool, dark);
    return dark;
}

QString shotName(const QString &prefix)
{
    QFETCH_GLOBAL(QString, locale);
    return shotName(prefix, locale, dark());
}

QString shotName(const QString &prefix, const QString &locale, bool dark)
{
    QString name = prefix + u'-' + locale + (dark ? u"-dark"_qs : u"-light"_qs);
    // For example, "main list" with de_DE and dark gives "main-list-de_DE-dark".
    return name.replace(u' ', u'-');
}

} // namespace LookRows
