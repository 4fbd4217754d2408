/*
 * Drives a RowListModel through its item model interface and checks both the values it returns and
 * the signals it sends. Before each test, init() builds a fresh model of three rows and attaches
 * Qt's model tester, so that a breach of the model rules also fails the test that caused it. The
 * edit tests put signal spies on the model first, then change it and compare the announced rows
 * and roles. An edit must announce just what changed, while replacing the rows must reset the
 * model.
 */
#include "ListRows.h"
#include "RowListModel.h"

#include <QAbstractItemModelTester>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// The full name is the same whatever name is passed, so a row called Bella differs from its full
// name and gets a note, and one renamed to Anna Berg loses it.
ImporterRow row(qint64 id, const QString &name, bool include = true)
{
    const ApplePerson person{.id = id,
                             .fullName = u"Anna Berg"_qs,
                             .displayName = name,
                             .kind = ApplePerson::Kind::dog,
                             .photos = {u"p1"_qs, u"p2"_qs}};
    return {person, name, include};
}

// dataChanged carries the first index, the last index and the roles, so the roles are argument 2.
QList<int> roles(const QList<QVariant> &signal)
{
    return signal.at(2).value<QList<int>>();
}

} // namespace

class TestRowListModel : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init() before and cleanup() after each test function, so no edit carries over
    // into the next test.
    void init();
    void cleanup();
    void showsEachRole();
    void nameEditAnnouncesOneRow();
    void includeEditAnnouncesOneRow();
    void unchangedEditAnnouncesNothing();
    void setAllAnnouncesChangedRange();
    void replacingRowsResets();

private:
    // Neither object has a parent: init() creates both and cleanup() has to delete them.
    RowListModel *m_model = nullptr;
    QAbstractItemModelTester *m_tester = nullptr;
};

void TestRowListModel::init()
{
    // Views and the tester ask about the root, which has no data: a warning
    // for each of those questions would bury the ones about a wrong index.
    QTest::failOnWarning(QRegularExpression(u"."_qs));
    m_model = new RowListModel;
    m_tester = new QAbstractItemModelTester(m_model,
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Only the middle row starts excluded, which setAllAnnouncesChangedRange() relies on.
    ListRows::replace(*m_model,
                      {row(7, u"Anna"_qs), row(8, u"Bella"_qs, false), row(9, u"Cleo"_qs)});
}

void TestRowListModel::cleanup()
{
    // The tester goes first, as it watches the model and must not be left with a deleted one.
    delete m_tester;
    delete m_model;
}

void TestRowListModel::showsEachRole()
{
    QCOMPARE(m_model->rowCount(), 3);
    // The middle row is the one whose include flag is false, so a model that returned true for
    // every row would be caught.
    const QModelIndex second = m_model->index(1);
    const QHash<int, QByteArray> names = m_model->roleNames();
    QCOMPARE(names.value(RowListModel::IdRole), "id");
    QCOMPARE(names.value(RowListModel::PhotoCountRole), "photoCount");
    QCOMPARE(m_model->data(second, RowListModel::IdRole).toLongLong(), 8);
    QCOMPARE(m_model->data(second, RowListModel::NameRole).toString(), u"Bella"_qs);
    QCOMPARE(m_model->data(second, RowListModel::IncludeRole).toBool(), false);
    QCOMPARE(m_model->data(second, RowListModel::KindRole).value<RowListModel::Kind>(),
             RowListModel::Kind::Dog);
    QCOMPARE(m_model->data(second, RowListModel::PhotoCountRole).toInt(), 2);
    // The two escapes are Unicode's first strong isolate and its closing mark, which keep a
    // right-to-left name from reordering the text around it.
    QCOMPARE(m_model->data(second, RowListModel::NoteRole).toString(),
             u"In Photos: \u2068Anna Berg\u2069"_qs);
    QCOMPARE(names.value(RowListModel::FaceRole), "face");
    // Without faces the role gives an empty string, not an address with nothing after the
    // provider's name.
    QCOMPARE(m_model->data(second, RowListModel::FaceRole).toString(), QString());

    // A person with faces names them for the image provider, in their order.
    ImporterRow withFace = row(10, u"Dora"_qs);
    withFace.person.faces = {
        ApplePerson::Face{.photo = u"ABC-1"_qs, .centerX = 0.25, .centerY = 0.5, .size = 0.125},
        ApplePerson::Face{.photo = u"DEF-2"_qs, .centerX = 0.75, .centerY = 0.5, .size = 0.0625}};
    // This replaces all three rows, so the new one is at index 0 and the index held in second no
    // longer counts.
    ListRows::replace(*m_model, {withFace});
    // Each face adds four parts: photo, centre x, centre y and size. The fractions are exact in
    // binary, so their text has no rounding digits.
    QCOMPARE(m_model->data(m_model->index(0), RowListModel::FaceRole).toString(),
             u"image://faces/ABC-1/0.25/0.5/0.125/DEF-2/0.75/0.5/0.0625"_qs);
}

void TestRowListModel::nameEditAnnouncesOneRow()
{
    QSignalSpy changed(m_model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(m_model, &QAbstractItemModel::modelReset);
    const QModelIndex first = m_model->index(0);

    // Apart from the outer space and newline this is the full name, so the note must go although
    // the stored name keeps both.
    QVERIFY(m_model->setData(first, u" Anna Berg\n"_qs, RowListModel::NameRole));

    QCOMPARE(m_model->rowList().at(0).name, u" Anna Berg\n"_qs); // exactly as typed
    QCOMPARE(m_model->data(first, RowListModel::NoteRole).toString(), QString());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), first);
    QCOMPARE(changed.at(0).at(1).toModelIndex(), first);
    // The note depends on the name, so both roles must be announced or a view would go on showing
    // the old note.
    QCOMPARE(roles(changed.at(0)), (QList<int>{RowListModel::NameRole, RowListModel::NoteRole}));
    QCOMPARE(reset.size(), 0);
}

void TestRowListModel::includeEditAnnouncesOneRow()
{
    QSignalSpy changed(m_model, &QAbstractItemModel::dataChanged);
    const QModelIndex third = m_model->index(2);

    QVERIFY(m_model->setData(third, false, RowListModel::IncludeRole));

    QCOMPARE(m_model->rowList().at(2).include, false);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), third);
    QCOMPARE(changed.at(0).at(1).toModelIndex(), third);
    QCOMPARE(roles(changed.at(0)), QList<int>{RowListModel::IncludeRole});
    // The kind can't be edited through the model, so setData reports false.
    QVERIFY(!m_model->setData(third, u"x"_qs, RowListModel::KindRole));
}

void TestRowListModel::unchangedEditAnnouncesNothing()
{
    QSignalSpy changed(m_model, &QAbstractItemModel::dataChanged);
    // Setting the value a row already has still counts as success; only the signal is left out.
    QVERIFY(m_model->setData(m_model->index(0), u"Anna"_qs, RowListModel::NameRole));
    QVERIFY(m_model->setData(m_model->index(0), true, RowListModel::IncludeRole));
    QCOMPARE(changed.size(), 0);
}

void TestRowListModel::setAllAnnouncesChangedRange()
{
    QSignalSpy changed(m_model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(m_model, &QAbstractItemModel::modelReset);

    // Rows 0 and 2 are already included, so the announced range is row 1 alone.
    m_model->setAllIncluded(true);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), m_model->index(1));
    QCOMPARE(changed.at(0).at(1).toModelIndex(), m_model->index(1));

    // Now all three rows are included and all change, so one signal covers rows 0 to 2.
    m_model->setAllIncluded(false);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.at(1).at(0).toModelIndex(), m_model->index(0));
    QCOMPARE(changed.at(1).at(1).toModelIndex(), m_model->index(2));
    QCOMPARE(roles(changed.at(1)), QList<int>{RowListModel::IncludeRole});
    for (const ImporterRow &r : m_model->rowList())
        QCOMPARE(r.include, false);
    QCOMPARE(reset.size(), 0);
}

void TestRowListModel::replacingRowsResets()
{
    QSignalSpy reset(m_model, &QAbstractItemModel::modelReset);
    // One row takes the place of three and must arrive as a single reset.
    ListRows::replace(*m_model, {row(1, u"Dora"_qs)});
    QCOMPARE(reset.size(), 1);
    QCOMPARE(m_model->rowCount(), 1);
    QCOMPARE(m_model->data(m_model->index(0), RowListModel::NameRole).toString(), u"Dora"_qs);
}

QTEST_GUILESS_MAIN(TestRowListModel)
#include "tst_rowlistmodel.moc"
