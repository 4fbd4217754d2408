#include "ShownName.h"

#include <QTest>

// The name field shows marks in place of hidden characters, and an edit of
// the marked text must land on the name itself: what the user sees is what
// the phone gets, and nothing the user did not touch changes.
class TestShownName : public QObject {
    Q_OBJECT

private slots:
    void edited_data();
    void edited();
};

void TestShownName::edited_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("editedText"); // the field's text after the edit
    QTest::addColumn<QString>("expected");

    QTest::newRow("typed after the mark")
        << u"Anna\nBerg"_qs << u"Anna\u23CEBergs"_qs << u"Anna\nBergs"_qs;
    QTest::newRow("typed next to the mark")
        << u"Anna\nBerg"_qs << u"Anna\u23CE Berg"_qs << u"Anna\n Berg"_qs;
    QTest::newRow("mark deleted") << u"Anna\nBerg"_qs << u"AnnaBerg"_qs << u"AnnaBerg"_qs;
    QTest::newRow("mark replaced by a blank")
        << u"Anna\nBerg"_qs << u"Anna Berg"_qs << u"Anna Berg"_qs;
    // Marks elsewhere in the name keep what they stand for.
    QTest::newRow("edit between two different marks")
        << u"\u202EA\nB"_qs << u"\u2327AX\u23CEB"_qs << u"\u202EAX\nB"_qs;
    QTest::newRow("same letter typed twice in a row")
        << u"a\u200Ba"_qs << u"a\u2327aa"_qs << u"a\u200Baa"_qs;
    QTest::newRow("everything replaced") << u"\u202Eevil\n"_qs << u"Mum"_qs << u"Mum"_qs;
    QTest::newRow("nothing changed") << u"A\r\nB"_qs << u"A\u23CE\u23CEB"_qs << u"A\r\nB"_qs;
}

void TestShownName::edited()
{
    QFETCH(QString, name);
    QFETCH(QString, editedText);
    QFETCH(QString, expected);

    const QString result = ShownName::edited(name, editedText);
    QCOMPARE(result, expected);
    // And the field, shown again from the new name, reads as it was left.
    QCOMPARE(ShownName::marked(result), editedText);
}

QTEST_APPLESS_MAIN(TestShownName)
#include "tst_shownname.moc"
