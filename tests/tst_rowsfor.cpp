/*
 * Checks how ReadFlow::rowsFor() turns people into rows: one for each person, in the same order,
 * with a name picked and a tick set. people() builds the input from short Named entries, and
 * names() runs a table of them through rowsFor() and compares the names picked. The display name
 * is picked unless it is empty or someone else has it too; then the full name is used, if there is
 * one.
 */
#include "ReadFlow.h"

#include <QTest>

namespace {

struct Named {
    QString fullName;
    QString displayName;
    bool hidden = false;
};

QList<ApplePerson> people(const QList<Named> &names)
{
    QList<ApplePerson> result;
    // Ids count up from 100 and the photo is named after the id, so two entries with the same
    // names still differ.
    qint64 id = 100;
    for (const Named &n : names) {
        result.append(ApplePerson{.id = id,
                                  .fullName = n.fullName,
                                  .displayName = n.displayName,
                                  .hidden = n.hidden,
                                  .photos = {u"photo-"_qs + QString::number(id)}});
        ++id;
    }
    return result;
}

} // namespace

Q_DECLARE_METATYPE(Named)

class TestRowsFor : public QObject {
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void keepsOrderAndPerson();
    void ticksAllButHidden();
    void empty();
};

void TestRowsFor::names_data()
{
    QTest::addColumn<QList<Named>>("input");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("shared display name, any case")
        << QList<Named>{{u"Anna Berg"_qs, u"Anna"_qs}, {u"Anna Lind"_qs, u"anna"_qs}}
        << QStringList{u"Anna Berg"_qs, u"Anna Lind"_qs};
    // The second person has no full name to fall back on and keeps the shared one.
    QTest::newRow("shared, one without full name")
        << QList<Named>{{u"Max Weber"_qs, u"Max"_qs}, {QString(), u"Max"_qs}}
        << QStringList{u"Max Weber"_qs, u"Max"_qs};
    QTest::newRow("distinct display names keep them")
        << QList<Named>{{u"Anna Berg"_qs, u"Anna"_qs}, {u"Max Weber"_qs, u"Max"_qs}}
        << QStringList{u"Anna"_qs, u"Max"_qs};
    QTest::newRow("no display name")
        << QList<Named>{{u"Tom Hale"_qs, QString()}} << QStringList{u"Tom Hale"_qs};
    QTest::newRow("no names at all")
        << QList<Named>{{QString(), QString()}} << QStringList{QString()};
    QTest::newRow("two without display name")
        << QList<Named>{{u"Tom Hale"_qs, QString()}, {u"Eva Hale"_qs, QString()}}
        << QStringList{u"Tom Hale"_qs, u"Eva Hale"_qs};
    // The ö is one code point in the first name and o plus U+0308 in the second, and the case
    // differs as well; the two still count as one shared name.
    QTest::newRow("precomposed and decomposed")
        << QList<Named>{{u"J\u00F6rg Alt"_qs, u"J\u00F6rg"_qs},
                        {u"J\u00F6rg Neu"_qs, u"jo\u0308rg"_qs}}
        << QStringList{u"J\u00F6rg Alt"_qs, u"J\u00F6rg Neu"_qs};
    // Accents do keep names apart here, unlike in a search key, so neither person needs the full
    // name.
    QTest::newRow("accent makes a different name")
        << QList<Named>{{u"J\u00F6rg Alt"_qs, u"J\u00F6rg"_qs}, {u"Jorg Neu"_qs, u"Jorg"_qs}}
        << QStringList{u"J\u00F6rg"_qs, u"Jorg"_qs};
    QTest::newRow("non-ASCII case") << QList<Named>{{u"\u00C9mile Roux"_qs, u"\u00C9MILE"_qs},
                                                    {u"\u00C9mile Zola"_qs, u"\u00E9mile"_qs}}
                                    << QStringList{u"\u00C9mile Roux"_qs, u"\u00C9mile Zola"_qs};
    // A lone line break isn't an empty display name, so Anna Berg doesn't replace it.
    QTest::newRow("line break counts as a name")
        << QList<Named>{{u"Anna Berg"_qs, u"\n"_qs}} << QStringList{u"\n"_qs};
}

void TestRowsFor::names()
{
    QFETCH(QList<Named>, input);
    QFETCH(QStringList, expected);

    QStringList actual;
    for (const ImporterRow &row : ReadFlow::rowsFor(people(input)))
        actual.append(row.name);
    QCOMPARE(actual, expected);
}

// The two called Bo share the full name as well, so both rows read Bo Ek; nothing is merged or
// numbered. Their ids, 101 and 102, show that each row has its own person.
void TestRowsFor::keepsOrderAndPerson()
{
    // Identical people still get a row each, in the reader's order.
    const QList<ApplePerson> input = people(
        {{u"Anna Berg"_qs, u"Anna"_qs}, {u"Bo Ek"_qs, u"Bo"_qs}, {u"Bo Ek"_qs, u"Bo"_qs}});
    const QList<ImporterRow> rows = ReadFlow::rowsFor(input);

    QCOMPARE(rows.size(), 3);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows.at(i).person, input.at(i));
        QCOMPARE(rows.at(i).id(), input.at(i).id);
    }
    QCOMPARE(rows.at(1).name, u"Bo Ek"_qs);
    QCOMPARE(rows.at(2).name, u"Bo Ek"_qs);
}

// A hidden person isn't left out, but gets a row without a tick.
void TestRowsFor::ticksAllButHidden()
{
    const QList<ImporterRow> rows = ReadFlow::rowsFor(
        people({{u"Anna Berg"_qs, u"Anna"_qs, true}, {u"Max Weber"_qs, u"Max"_qs, false}}));
    QCOMPARE(rows.at(0).include, false);
    QCOMPARE(rows.at(1).include, true);
}

void TestRowsFor::empty()
{
    QVERIFY(ReadFlow::rowsFor({}).isEmpty());
}

QTEST_GUILESS_MAIN(TestRowsFor)
#include "tst_rowsfor.moc"
