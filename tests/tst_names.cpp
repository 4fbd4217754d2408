/*
 * Checks how Names trims the ends of a name and how it makes a key by which two names count as the
 * same. Each method ending in _data fills a table, and Qt Test runs the method it is named after
 * once for each row, so a new case needs only a new row. The two trimming tables part ways at line
 * breaks, which one leaves in place and the other takes off.
 */
#include "Names.h"

#include <QTest>

class TestNames : public QObject {
    Q_OBJECT

private slots:
    void trimmedBlanks_data();
    void trimmedBlanks();
    void trimmedBlanksAndBreaks_data();
    void trimmedBlanksAndBreaks();
    void namesakeKey_data();
    void namesakeKey();
};

void TestNames::trimmedBlanks_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("spaces and tab") << u"  Anna\t"_qs << u"Anna"_qs;
    QTest::newRow("no-break and ideographic space") << u"\u00A0Anna\u3000"_qs << u"Anna"_qs;
    // QString::trimmed() would take this line feed off, and the line separator in the next row
    // too, so it cannot stand in for trimmedBlanks.
    QTest::newRow("line feed stays") << u"Anna\n"_qs << u"Anna\n"_qs;
    QTest::newRow("line separator stays") << u"\u2028Anna"_qs << u"\u2028Anna"_qs;
    QTest::newRow("inner blanks stay") << u" Anna  Berg "_qs << u"Anna  Berg"_qs;
    // QCOMPARE takes a null and an empty QString as equal, so either result passes.
    QTest::newRow("only blanks") << u" \t "_qs << QString();
    QTest::newRow("astral letter kept whole") << u" \U0001F436 "_qs << u"\U0001F436"_qs;
}

void TestNames::trimmedBlanks()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(Names::trimmedBlanks(input), expected);
}

void TestNames::trimmedBlanksAndBreaks_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("blanks") << u" Anna "_qs << u"Anna"_qs;
    QTest::newRow("line feed, CR, VT, FF") << u"\n\r\u000B\u000CAnna\n"_qs << u"Anna"_qs;
    QTest::newRow("NEL, LS, PS") << u"\u0085Anna\u2028\u2029"_qs << u"Anna"_qs;
    QTest::newRow("inner break stays") << u"Anna\nBerg"_qs << u"Anna\nBerg"_qs;
    // Unicode classes U+200B as a format character, so a test for white space does not find it.
    QTest::newRow("zero-width space is not white space") << u"\u200BAnna"_qs << u"\u200BAnna"_qs;
    QTest::newRow("only breaks") << u"\n\u2029 "_qs << QString();
}

void TestNames::trimmedBlanksAndBreaks()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(Names::trimmedBlanksAndBreaks(input), expected);
}

void TestNames::namesakeKey_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("case") << u"Anna"_qs << u"anna"_qs << true;
    // Folding the case alone is not enough here: ö is one code unit in the first name and two in
    // the second.
    QTest::newRow("precomposed and decomposed") << u"J\u00F6rg"_qs << u"jo\u0308rg"_qs << true;
    QTest::newRow("capital with accent") << u"\u00C9mile"_qs << u"e\u0301mile"_qs << true;
    QTest::newRow("non-ASCII case")
        << u"\u0394\u0395\u039B\u03A4\u0391"_qs << u"\u03B4\u03B5\u03BB\u03C4\u03B1"_qs << true;
    QTest::newRow("different letters") << u"Anna"_qs << u"Anne"_qs << false;
    QTest::newRow("accent matters") << u"Jorg"_qs << u"J\u00F6rg"_qs << false;
}

void TestNames::namesakeKey()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    // Only the two keys are compared with each other, so their form may change as long as the same
    // names stay equal.
    QCOMPARE(Names::namesakeKey(a) == Names::namesakeKey(b), same);
}

QTEST_GUILESS_MAIN(TestNames)
#include "tst_names.moc"
