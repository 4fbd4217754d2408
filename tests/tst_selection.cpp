/*
 * Drives an ImporterModel, built on fakes, through its row list and checks what it reports as
 * chosen: the rows, their number, their distinct photos and whether every tick is set. A chosen
 * row is ticked and has a name that is not blank. Before each test init() builds a new model, so
 * nothing carries over. The small tests pin single rules with fixed rows; the last makes 400
 * pseudo-random changes and compares the model with recount() after each.
 */
#include "FakePhotosService.h"
#include "FakeSavePanel.h"
#include "FakeWorkspace.h"
#include "ImporterModel.h"
#include "ImporterRow.h"
#include "ListRows.h"
#include "RowListModel.h"

#include <QAbstractItemModelTester>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

namespace {

ImporterRow row(qint64 id, const QString &name, bool include, const QStringList &photos,
                bool hidden = false)
{
    return {ApplePerson{.id = id, .displayName = name, .hidden = hidden, .photos = photos}, name,
            include};
}

QStringList ids(const QList<ImporterRow> &rows)
{
    QStringList result;
    for (const ImporterRow &r : rows)
        result.append(QString::number(r.id()));
    return result;
}

// The counts worked out from scratch: what the kept counts must agree with.
struct Recounted {
    int rows = 0;
    qint64 photos = 0;
    // An empty list counts as fully ticked, as noRows() expects of the model.
    bool all = true;
};

Recounted recount(const QList<ImporterRow> &rows)
{
    Recounted counted;
    QSet<QString> photos;
    for (const ImporterRow &r : rows) {
        // Taken before the skip below, so an unticked row without a name still makes this false.
        counted.all = counted.all && r.include;
        if (!r.include || r.name.trimmed().isEmpty())
            continue;
        ++counted.rows;
        for (const QString &photo : r.person.photos)
            photos.insert(photo);
    }
    counted.photos = photos.size();
    return counted;
}

} // namespace

class TestSelection : public QObject {
    Q_OBJECT

private slots:
    void init();
    void noRows();
    void blankNamesAreNotChosen();
    void sharedPhotosCountOnce();
    void setAllTicksHiddenToo();
    void editsChangeTheSelection();
    void countsFollowEveryChange();

private:
    std::unique_ptr<ImporterModel> m_model;
    // Declared after m_model so that it is destroyed first, while the rows it watches still exist.
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void TestSelection::init()
{
    // The tester still watches the previous model's rows, so it goes before that model is
    // replaced.
    m_tester.reset();
    m_model = std::make_unique<ImporterModel>(
        PlatformServices{std::make_shared<FakePhotosService>(), std::make_shared<FakeSavePanel>(),
                         std::make_shared<FakeWorkspace>()});
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model->rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void TestSelection::noRows()
{
    QVERIFY(m_model->chosen().isEmpty());
    QCOMPARE(m_model->chosenCount(), 0);
    QCOMPARE(m_model->chosenPhotos(), 0);
    QCOMPARE(m_model->allChosen(), true);
    QSignalSpy selection(m_model.get(), &ImporterModel::selectionChanged);
    // With no tick to change there must be no signal.
    m_model->setAll(false);
    QCOMPARE(selection.size(), 0);
}

void TestSelection::blankNamesAreNotChosen()
{
    // trimmed() also strips U+2028, so the second name is as blank as the empty first one, though
    // all three rows are ticked.
    ListRows::replace(*m_model->rows(), {row(1, QString(), true, {u"a"_qs}),
                                         row(2, u" \t\n\u2028"_qs, true, {u"b"_qs}),
                                         row(3, u" Anna "_qs, true, {u"c"_qs})});

    const QList<ImporterRow> chosen = m_model->chosen();
    QCOMPARE(ids(chosen), QStringList{u"3"_qs});
    QCOMPARE(chosen.at(0).name, u" Anna "_qs); // untrimmed until it is written
    QCOMPARE(m_model->chosenCount(), 1);
    QCOMPARE(m_model->chosenPhotos(), 1);
    QCOMPARE(m_model->allChosen(), true); // names play no part

    // The index is the position in the list, not the id: 2 is the row with id 3. It stays ticked,
    // so only the count falls.
    m_model->rows()->setName(2, QString());
    QCOMPARE(m_model->chosenCount(), 0);
    QCOMPARE(m_model->allChosen(), true);
}

void TestSelection::sharedPhotosCountOnce()
{
    ListRows::replace(*m_model->rows(),
                      {row(1, u"Anna"_qs, true, {u"g"_qs, u"a"_qs}),
                       row(2, u"Bo"_qs, true, {u"g"_qs, u"b"_qs}),
                       row(3, u"Cleo"_qs, false, {u"a"_qs, u"only-unticked"_qs})});
    // Anna and Bo give g, a and b; Cleo is unticked, so her second photo adds nothing.
    QCOMPARE(m_model->chosenPhotos(), 3);
    QCOMPARE(m_model->allChosen(), false);

    m_model->rows()->setInclude(1, false); // Bo: "g" stays through Anna
    QCOMPARE(ids(m_model->chosen()), QStringList{u"1"_qs});
    QCOMPARE(m_model->chosenPhotos(), 2);
}

void TestSelection::setAllTicksHiddenToo()
{
    ListRows::replace(*m_model->rows(), {row(1, u"Anna"_qs, true, {u"a"_qs}),
                                         row(2, u"Rex"_qs, false, {u"b"_qs}, true)});
    QSignalSpy selection(m_model.get(), &ImporterModel::selectionChanged);

    m_model->setAll(true);
    QCOMPARE(ids(m_model->chosen()), (QStringList{u"1"_qs, u"2"_qs}));
    QCOMPARE(m_model->allChosen(), true);
    QVERIFY(selection.size() >= 1);

    m_model->setAll(false);
    QVERIFY(m_model->chosen().isEmpty());
    QCOMPARE(m_model->chosenPhotos(), 0);
    QCOMPARE(m_model->allChosen(), false);
    for (const ImporterRow &r : m_model->rows()->rowList())
        QCOMPARE(r.name, r.person.displayName); // names untouched
}

void TestSelection::editsChangeTheSelection()
{
    ListRows::replace(*m_model->rows(), {row(1, QString(), true, {u"a"_qs})});
    // Set up after the rows are filled in, so that only the two edits are counted.
    QSignalSpy selection(m_model.get(), &ImporterModel::selectionChanged);
    RowListModel *rows = m_model->rows();

    // The row was ticked all along; gaining a name is what makes it chosen, with exactly one
    // signal.
    QVERIFY(rows->setData(rows->index(0), u"Anna"_qs, RowListModel::NameRole));
    QCOMPARE(selection.size(), 1);
    QCOMPARE(m_model->chosenCount(), 1);
    QCOMPARE(m_model->rows()->rowList().at(0).name, u"Anna"_qs);

    QVERIFY(rows->setData(rows->index(0), false, RowListModel::IncludeRole));
    QCOMPARE(selection.size(), 2);
    QCOMPARE(m_model->chosenCount(), 0);
}

void TestSelection::countsFollowEveryChange()
{
    // Twelve rows over twenty photos, most shared by several rows, one row
    // listing a photo twice, two starting unticked; then many changes of
    // every kind the list makes, each followed by the counts.
    QList<ImporterRow> rows;
    for (int r = 0; r < 12; ++r) {
        QStringList photos;
        // Row r takes 2 to 6 photos. Row 0 gets p0 and p7, row 1 gets p7, p14 and p1, so p7 is
        // shared.
        for (int p = r; p < r + 2 + r % 5; ++p)
            photos << u"p"_qs + QString::number((p * 7) % 20);
        if (r == 4)
            photos << photos.first();
        rows << row(r + 1, r == 9 ? u" "_qs : u"Name "_qs + QString::number(r % 4), r % 6 != 5,
                    photos);
    }
    RowListModel &list = *m_model->rows();
    ListRows::replace(list, rows);
    quint32 seed = 7;
    // The generator relies on unsigned overflow wrapping, and the fixed seed repeats the same
    // changes on every run. The low eight bits are dropped because they repeat soonest: the lowest
    // merely alternates. From 7 the seed becomes 1025555898, shifted 4006077, so the first
    // next(12) gives 9.
    const auto next = [&](quint32 below) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % below);
    };
    for (int step = 0; step < 400; ++step) {
        const int r = next(12);
        switch (next(6)) {
        case 0:
        case 1:
            list.setInclude(r, !list.rowList().at(r).include);
            break;
        case 2:
            list.setName(r, next(3) == 0 ? u"\t"_qs : u"Name "_qs + QString::number(next(4)));
            break;
        case 3:
            m_model->setAll(next(2) == 0);
            break;
        case 4:
            // Three different positions, not in rising order when they wrap: r = 10 gives 10, 1
            // and 3.
            list.setIncluded({r, (r + 3) % 12, (r + 5) % 12}, next(2) == 0);
            break;
        default:
            // For r below 10 one position is listed twice, and its row must still be counted once.
            list.setIncluded({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, r}, next(2) == 0);
            break;
        }
        const Recounted expected = recount(list.rowList());
        QCOMPARE(m_model->chosenCount(), expected.rows);
        QCOMPARE(m_model->chosenPhotos(), expected.photos);
        QCOMPARE(m_model->allChosen(), expected.all);
        QCOMPARE(m_model->chosen().size(), expected.rows);
    }
}

QTEST_GUILESS_MAIN(TestSelection)
#include "tst_selection.moc"
