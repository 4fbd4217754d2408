/*
 * Checks how RowSearchModel narrows and orders the rows of a RowListModel, and how ticks and
 * renames pass through it to the source. Each test function starts from the five rows set up in
 * init(); the tests of order swap in the six of household() with ListRows::replace(). A test sets
 * a search, an order or a choice of whom to show, reads the result back through shownNames(), and
 * looks into m_rows for what reached the source. Signal spies count the announcements of both
 * models. folded() stands apart and tests Names::searchKey() on its own.
 */
#include "ListRows.h"
#include "Names.h"
#include "RowListModel.h"
#include "RowSearchModel.h"

#include <QAbstractItemModelTester>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

namespace {

// The id doubles as the person's only photo, so rows with different ids never share one. name is
// what the list shows, and is set apart from the two names in the person.
ImporterRow row(qint64 id, const QString &fullName, const QString &displayName, const QString &name,
                bool include = true)
{
    ApplePerson person;
    person.id = id;
    person.fullName = fullName;
    person.displayName = displayName;
    person.photos = {QString::number(id)};
    return {person, name, include};
}

// Rows in the reader's order (most photos first); Rex and Mog are pets,
// Mog and Zoë favourites, and one row has no name.
QList<ImporterRow> household()
{
    // Positions count from 0, here and in setName(), while ids start at 1: Zoë is at 0 with id 1,
    // anna at 5 with id 6. Each row has a single photo, so only the position stands for the
    // reader's order.
    QList<ImporterRow> rows{
        row(1, QString(), u"Zoë"_qs, u"Zoë"_qs),     row(2, QString(), u"Rex"_qs, u"Rex"_qs),
        row(3, QString(), u"Émile"_qs, u"Émile"_qs), row(4, QString(), u"blank"_qs, u" "_qs),
        row(5, QString(), u"Mog"_qs, u"Mog"_qs),     row(6, QString(), u"anna"_qs, u"anna"_qs),
    };
    rows[1].person.kind = ApplePerson::Kind::dog;
    rows[4].person.kind = ApplePerson::Kind::cat;
    rows[0].person.favorite = true;
    rows[4].person.favorite = true;
    return rows;
}

} // namespace

// Both enums are columns in orderAndShow_data(), and QTest handles column types through the
// meta-type system.
Q_DECLARE_METATYPE(RowSearchModel::Order)
Q_DECLARE_METATYPE(RowSearchModel::Show)

class TestRowSearchModel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void folded_data();
    void folded();
    void findsByAnyName_data();
    void findsByAnyName();
    void renamedRowStaysUntilTheSearchChanges();
    void selectsOnlyTheRowsShown();
    void tickingTheRowsFoundIsOneAnnouncement();
    void newRowsAreSearchedToo();
    void orderAndShow_data();
    void orderAndShow();
    void orderKeepsToNewRowsAndRenames();

private:
    [[nodiscard]] QStringList shownNames() const;

    // Made anew by init() and deleted by cleanup(). m_search reads from m_rows, and m_tester
    // watches m_search.
    RowListModel *m_rows = nullptr;
    RowSearchModel *m_search = nullptr;
    QAbstractItemModelTester *m_tester = nullptr;
};

// Runs once, before the first init(), so the expected orders don't depend on the language settings
// of the machine.
void TestRowSearchModel::initTestCase()
{
    // Ordering by name follows the locale's collation.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Runs before each test function, and for one with a data table before each of its rows, so no
// search, tick or rename carries over.
void TestRowSearchModel::init()
{
    m_rows = new RowListModel;
    // Zoë, at position 2, is the one unticked row, which the selection tests rely on. Mum has
    // three different names, so a match can be traced to one of them.
    ListRows::replace(*m_rows, {
                                   row(1, u"Anna Berg"_qs, u"Anna"_qs, u"Anna"_qs),
                                   row(2, u"Maria Svensson"_qs, u"Maria"_qs, u"Mum"_qs),
                                   row(3, QString(), u"Zoë"_qs, u"Zoë"_qs, false),
                                   row(4, u"Søren Weiß"_qs, QString(), u"Søren Weiß"_qs),
                                   row(5, QString(), u"Rex"_qs, u"Rex"_qs),
                               });
    m_search = new RowSearchModel;
    // Attached while the search model is still empty, so the tester also sees the signals sent
    // when setRows() brings the rows in. In QtTest mode a breach of the model rules fails the
    // running test.
    m_tester = new QAbstractItemModelTester(m_search,
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_search->setRows(m_rows);
}

void TestRowSearchModel::cleanup()
{
    // The reverse of the order in init(): the tester goes before the model it watches, and that
    // model before the rows it reads.
    delete m_tester;
    delete m_search;
    delete m_rows;
}

QStringList TestRowSearchModel::shownNames() const
{
    QStringList names;
    for (int i = 0; i < m_search->rowCount(); ++i)
        names << m_search->data(m_search->index(i, 0), RowListModel::NameRole).toString();
    return names;
}

// found says whether the key of typed occurs in the key of text. Both sides are folded, so the
// accent may be on either one: zoe finds Zoë, and zoë finds Zoe.
void TestRowSearchModel::folded_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("found");

    QTest::newRow("letter case") << u"Anna Berg"_qs << u"BERG"_qs << true;
    QTest::newRow("accent in the name") << u"Zoë"_qs << u"zoe"_qs << true;
    QTest::newRow("accent typed") << u"Elodie"_qs << u"Élodie"_qs << true;
    QTest::newRow("accent typed as a combining mark") << u"José"_qs << u"Jose\u0301"_qs << true;
    QTest::newRow("stacked marks") << u"Nguyễn"_qs << u"nguyen"_qs << true;
    // Unicode doesn't decompose Ł and Ø into a letter and a mark, so dropping combining marks
    // alone would leave them as they are.
    QTest::newRow("letters with a stroke") << u"Łukasz Ørsted"_qs << u"lukasz orsted"_qs << true;
    QTest::newRow("sharp s") << u"Weiß"_qs << u"WEISS"_qs << true;
    QTest::newRow("thorn") << u"Þóra"_qs << u"thora"_qs << true;
    QTest::newRow("Greek") << u"Σοφία"_qs << u"σοφια"_qs << true;
    QTest::newRow("Japanese") << u"美咲"_qs << u"美咲"_qs << true;
    QTest::newRow("another letter") << u"Anna"_qs << u"Anne"_qs << false;
    QTest::newRow("base letter is not the marked one") << u"Zoe"_qs << u"zoë"_qs << true;
}

void TestRowSearchModel::folded()
{
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QFETCH(bool, found);
    QCOMPARE(Names::searchKey(text).contains(Names::searchKey(typed)), found);
}

// shown lists the name of each row found, even where another of its names matched: svens occurs in
// Maria Svensson, and that row reads Mum. Text of blanks only finds everyone and doesn't count as
// searching.
void TestRowSearchModel::findsByAnyName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("searching");

    QTest::newRow("nothing typed")
        << QString() << QStringList{u"Anna"_qs, u"Mum"_qs, u"Zoë"_qs, u"Søren Weiß"_qs, u"Rex"_qs}
        << false;
    QTest::newRow("only blanks") << u"  "_qs
                                 << QStringList{u"Anna"_qs, u"Mum"_qs, u"Zoë"_qs, u"Søren Weiß"_qs,
                                                u"Rex"_qs}
                                 << false;
    QTest::newRow("the name") << u"mum"_qs << QStringList{u"Mum"_qs} << true;
    QTest::newRow("the full name") << u"svens"_qs << QStringList{u"Mum"_qs} << true;
    QTest::newRow("the display name") << u"MARIA"_qs << QStringList{u"Mum"_qs} << true;
    QTest::newRow("several rows") << u"r"_qs
                                  << QStringList{u"Anna"_qs, u"Mum"_qs, u"Søren Weiß"_qs, u"Rex"_qs}
                                  << true;
    QTest::newRow("accents ignored")
        << u" soren weiss "_qs << QStringList{u"Søren Weiß"_qs} << true;
    QTest::newRow("no one") << u"xyz"_qs << QStringList{} << true;
}

void TestRowSearchModel::findsByAnyName()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    QFETCH(bool, searching);

    QSignalSpy changed(m_search, &RowSearchModel::searchChanged);
    m_search->setSearch(typed);
    // The search starts out empty, so setting an empty text changes nothing and sends no signal.
    // Two blanks are a change, and search() returns them as typed although isSearching() stays
    // false.
    QCOMPARE(changed.size(), typed.isEmpty() ? 0 : 1);
    QCOMPARE(m_search->search(), typed);
    QCOMPARE(m_search->isSearching(), searching);
    QCOMPARE(shownNames(), shown);
    // The rows themselves stay as they are.
    QCOMPARE(m_rows->rowCount(), 5);
}

void TestRowSearchModel::renamedRowStaysUntilTheSearchChanges()
{
    m_search->setSearch(u"ann"_qs);
    QCOMPARE(shownNames(), QStringList{u"Anna"_qs});
    QSignalSpy removed(m_search, &QAbstractItemModel::rowsRemoved);

    // The user renames the row found while its field has the focus.
    QVERIFY(m_search->setData(m_search->index(0, 0), u"Bob"_qs, RowListModel::NameRole));
    // The rename reaches the source but alters only name. The person's full name stays Anna Berg,
    // which is why anna b still finds the row below.
    QCOMPARE(m_rows->rowList().at(0).name, u"Bob"_qs);
    QCOMPARE(shownNames(), QStringList{u"Bob"_qs});
    QCOMPARE(removed.size(), 0);

    // Still found by its full name; not by the old name once that is gone.
    m_search->setSearch(u"anna b"_qs);
    QCOMPARE(shownNames(), QStringList{u"Bob"_qs});
    QVERIFY(m_search->setData(m_search->index(0, 0), u"Bob"_qs, RowListModel::NameRole));
    // setName() takes a position in m_rows, and 1 is Mum, not the row just renamed. Annabel
    // contains annab, while Anna Berg doesn't because of its blank, so Bob drops out.
    m_rows->setName(1, u"Annabel"_qs);
    m_search->setSearch(u"annab"_qs);
    QCOMPARE(shownNames(), QStringList{u"Annabel"_qs});
}

// Both setAllIncluded() and allIncluded() deal with the rows shown and leave the hidden ones out.
// With none shown, allIncluded() is true.
void TestRowSearchModel::selectsOnlyTheRowsShown()
{
    QSignalSpy shownSelection(m_search, &RowSearchModel::shownSelectionChanged);
    m_search->setSearch(u"o"_qs); // Mum (Maria Svensson), Zoë (unticked), Søren
    QCOMPARE(shownNames(), (QStringList{u"Mum"_qs, u"Zoë"_qs, u"Søren Weiß"_qs}));
    // No tick has changed yet; the change in the rows shown is enough for this signal.
    QVERIFY(shownSelection.size() > 0);
    QCOMPARE(m_search->allIncluded(), false);

    QSignalSpy sourceChanges(m_rows, &QAbstractItemModel::dataChanged);
    shownSelection.clear();
    m_search->setAllIncluded(true);
    QCOMPARE(m_search->allIncluded(), true);
    QCOMPARE(m_rows->rowList().at(2).include, true);
    QCOMPARE(shownSelection.isEmpty(), false);
    QCOMPARE(sourceChanges.size(), 1); // one announcement, not one per row

    m_search->setAllIncluded(false);
    QCOMPARE(m_search->allIncluded(), false);
    // Only the rows shown: Anna and Rex keep their ticks.
    QList<bool> ticks;
    for (const ImporterRow &each : m_rows->rowList())
        ticks << each.include;
    QCOMPARE(ticks, (QList<bool>{true, false, false, false, true}));

    // With nothing shown there is nothing left to tick.
    m_search->setSearch(u"xyz"_qs);
    QCOMPARE(m_search->allIncluded(), true);
    // An empty view must not be taken for the whole list, so Anna's tick has to survive this call.
    m_search->setAllIncluded(false);
    QCOMPARE(m_rows->rowList().at(0).include, true);
}

void TestRowSearchModel::tickingTheRowsFoundIsOneAnnouncement()
{
    // Anna Berg, Maria Svensson, Søren Weiß and Rex: Zoë, between them, stays hidden.
    m_search->setSearch(u"r"_qs);
    QCOMPARE(shownNames(), (QStringList{u"Anna"_qs, u"Mum"_qs, u"Søren Weiß"_qs, u"Rex"_qs}));
    QSignalSpy sourceChanges(m_rows, &QAbstractItemModel::dataChanged);
    QSignalSpy shownChanges(m_search, &QAbstractItemModel::dataChanged);

    m_search->setAllIncluded(false);
    QCOMPARE(sourceChanges.size(), 1);
    // The source range runs from Anna at 0 to Rex at 4 and spans Zoë at 2, though her tick isn't
    // touched. In the search model the same four rows are 0 to 3, so one range is enough there
    // too.
    QCOMPARE(sourceChanges.at(0).at(0).toModelIndex().row(), 0);
    QCOMPARE(sourceChanges.at(0).at(1).toModelIndex().row(), 4);
    QCOMPARE(shownChanges.size(), 1);
    QCOMPARE(shownChanges.at(0).at(0).toModelIndex().row(), 0);
    QCOMPARE(shownChanges.at(0).at(1).toModelIndex().row(), 3);
    QCOMPARE(m_search->allIncluded(), false);
    QCOMPARE(m_rows->rowList().at(2).include, false);

    sourceChanges.clear();
    shownChanges.clear();
    // Zoë was unticked from the start, so only this second pass, which sets ticks, can show that
    // she is left out.
    m_search->setAllIncluded(true);
    QCOMPARE(sourceChanges.size(), 1);
    QCOMPARE(shownChanges.size(), 1);
    QCOMPARE(m_search->allIncluded(), true);
    QCOMPARE(m_rows->rowList().at(2).include, false); // Zoë was not found
}

// The search stays in force when the source replaces its rows: rex is applied to the new list,
// finds T-Rex and leaves out Bo.
void TestRowSearchModel::newRowsAreSearchedToo()
{
    m_search->setSearch(u"rex"_qs);
    QCOMPARE(shownNames(), QStringList{u"Rex"_qs});
    ListRows::replace(*m_rows, {row(7, QString(), u"T-Rex"_qs, u"T-Rex"_qs),
                                row(8, QString(), u"Bo"_qs, u"Bo"_qs)});
    QCOMPARE(shownNames(), QStringList{u"T-Rex"_qs});
    m_search->setRows(nullptr);
    QCOMPARE(m_search->rowCount(), 0);
}

void TestRowSearchModel::orderAndShow_data()
{
    using Order = RowSearchModel::Order;
    using Show = RowSearchModel::Show;
    QTest::addColumn<Order>("order");
    QTest::addColumn<Show>("show");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("most photos, everyone")
        << Order::MostPhotos << Show::Everyone << QString()
        << QStringList{u"Zoë"_qs, u"Rex"_qs, u"Émile"_qs, u" "_qs, u"Mog"_qs, u"anna"_qs};
    // Case and accents second to the letters; a row without a name last.
    QTest::newRow("name") << Order::Name << Show::Everyone << QString()
                          << QStringList{u"anna"_qs, u"Émile"_qs, u"Mog"_qs,
                                         u"Rex"_qs,  u"Zoë"_qs,   u" "_qs};
    // Zoë comes before Mog as in the source, and those who aren't favourites follow in source
    // order too.
    QTest::newRow("favourites first")
        << Order::FavoritesFirst << Show::Everyone << QString()
        << QStringList{u"Zoë"_qs, u"Mog"_qs, u"Rex"_qs, u"Émile"_qs, u" "_qs, u"anna"_qs};
    QTest::newRow("pets") << Order::MostPhotos << Show::Pets << QString()
                          << QStringList{u"Rex"_qs, u"Mog"_qs};
    QTest::newRow("people by name") << Order::Name << Show::People << QString()
                                    << QStringList{u"anna"_qs, u"Émile"_qs, u"Zoë"_qs, u" "_qs};
    // Zoë and Mog both contain o, but only Mog is a pet. In the next row zo matches Zoë alone, who
    // isn't one.
    QTest::newRow("pets found") << Order::Name << Show::Pets << u"o"_qs << QStringList{u"Mog"_qs};
    QTest::newRow("no pets found") << Order::Name << Show::Pets << u"zo"_qs << QStringList{};
}

void TestRowSearchModel::orderAndShow()
{
    QFETCH(RowSearchModel::Order, order);
    QFETCH(RowSearchModel::Show, show);
    QFETCH(QString, search);
    QFETCH(QStringList, shown);
    ListRows::replace(*m_rows, household());
    QSignalSpy narrowed(m_search, &RowSearchModel::narrowedChanged);
    m_search->setOrder(order);
    m_search->setShow(show);
    m_search->setSearch(search);
    QCOMPARE(shownNames(), shown);
    QCOMPARE(m_search->isNarrowed(), show != RowSearchModel::Show::Everyone || !search.isEmpty());
    // One signal at most, for the step from not narrowed to narrowed. With pets and o, setShow()
    // makes that step and setSearch() finds it already made. The order hides no row, so it doesn't
    // count.
    QCOMPARE(narrowed.size(), m_search->isNarrowed() ? 1 : 0);
    // Back to everyone in the reader's order: every row, as read.
    m_search->setShow(RowSearchModel::Show::Everyone);
    m_search->setSearch(QString());
    m_search->setOrder(RowSearchModel::Order::MostPhotos);
    QCOMPARE(shownNames().size(), 6);
    QCOMPARE(shownNames().first(), u"Zoë"_qs);
}

// A row renamed while ordered by name stays where it is, so that the field
// being typed in never jumps; a new reading comes in the order picked.
void TestRowSearchModel::orderKeepsToNewRowsAndRenames()
{
    ListRows::replace(*m_rows, household());
    m_search->setOrder(RowSearchModel::Order::Name);
    m_rows->setName(5, u"Aaron"_qs); // anna
    QCOMPARE(shownNames().first(), u"Aaron"_qs);
    // This is the rename that tells: sorted again, Aardvark would come before Aaron, but the row
    // stays at 4, where Zoë was. Aaron would be first either way.
    m_rows->setName(0, u"Aardvark"_qs); // Zoë
    QCOMPARE(shownNames().at(4), u"Aardvark"_qs);

    // The original names come back with the new rows and are sorted at once, with no further call
    // to setOrder().
    ListRows::replace(*m_rows, household());
    QCOMPARE(shownNames(),
             (QStringList{u"anna"_qs, u"Émile"_qs, u"Mog"_qs, u"Rex"_qs, u"Zoë"_qs, u" "_qs}));
}

QTEST_GUILESS_MAIN(TestRowSearchModel)
#include "tst_rowsearchmodel.moc"
