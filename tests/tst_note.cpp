#include "RowNote.h"

#include <QTest>

class TestNote : public QObject {
    Q_OBJECT

private slots:
    void note_data();
    void note();
};

void TestNote::note_data()
{
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QString>("expected"); // null: no note

    QTest::newRow("same as full name") << u"Anna Berg"_qs << u"Anna Berg"_qs << false << QString();
    QTest::newRow("blanks and breaks at the ends")
        << u"Anna Berg"_qs << u" \tAnna Berg\n\u2029"_qs << false << QString();
    QTest::newRow("canonically equal") << u"J\u00F6rg"_qs << u"Jo\u0308rg"_qs << false << QString();
    QTest::newRow("letter case differs")
        << u"Anna Berg"_qs << u"anna berg"_qs << false << u"In Photos: Anna Berg"_qs;
    QTest::newRow("renamed") << u"Anna Berg"_qs << u"Mum"_qs << false << u"In Photos: Anna Berg"_qs;
    QTest::newRow("inner blank differs")
        << u"Anna Berg"_qs << u"Anna  Berg"_qs << false << u"In Photos: Anna Berg"_qs;
    QTest::newRow("empty name") << u"Anna Berg"_qs << QString() << false
                                << u"In Photos: Anna Berg"_qs;
    QTest::newRow("no full name") << QString() << u"Anything"_qs << false << QString();
    QTest::newRow("hidden, same name")
        << u"Anna Berg"_qs << u"Anna Berg"_qs << true << u"Shown less in People & Pets"_qs;
    QTest::newRow("hidden, no full name")
        << QString() << u"Rex"_qs << true << u"Shown less in People & Pets"_qs;
    QTest::newRow("hidden and renamed")
        << u"Anna Berg"_qs << u"Mum"_qs << true
        << u"In Photos: Anna Berg \u00B7 Shown less in People & Pets"_qs;
}

void TestNote::note()
{
    QFETCH(QString, fullName);
    QFETCH(QString, name);
    QFETCH(bool, hidden);
    QFETCH(QString, expected);

    const ApplePerson person{1,         fullName, u"Display"_qs, ApplePerson::Kind::person, hidden,
                             {u"p"_qs}, {}};
    const std::optional<QString> note = RowNote::text({person, name, true});

    QCOMPARE(note.has_value(), !expected.isNull());
    if (note)
        QCOMPARE(*note, expected);
}

QTEST_GUILESS_MAIN(TestNote)
#include "tst_note.moc"
