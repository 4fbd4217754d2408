/*
 * Drives an ImporterModel over three made-up rows and checks that undo() takes edits back in
 * reverse order, returning a row number, or -1 when nothing is left. init() builds a fresh model
 * for each test, so no steps carry over. Edits enter through setData(), setAll() or a
 * RowSearchModel, and rowsOf() turns the rows into one string to compare. Meanwhile a model tester
 * watches the rows and reports a broken model contract as a test failure.
 */
#include "FakePhotosService.h"
#include "FakeSavePanel.h"
#include "FakeWorkspace.h"
#include "ImporterModel.h"
#include "ImporterRow.h"
#include "ListRows.h"
#include "RowHistory.h"
#include "RowListModel.h"
#include "RowSearchModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

// Taking back what the user did to the rows, the last first: a tick, a
// press of Select All or Unselect All (over every row or the rows found),
// a rename with all its keystrokes.
namespace {

ImporterRow row(qint64 id, const QString &name, bool include)
{
    return {ApplePerson{.id = id, .fullName = name, .displayName = name}, name, include};
}

// "Anna+ Max- Zoë+": each row's name and tick.
QString rowsOf(const ImporterModel &model)
{
    QStringList parts;
    for (const ImporterRow &r : model.rows()->rowList())
        parts << r.name + (r.include ? u'+' : u'-');
    return parts.join(u' ');
}

} // namespace

class TestUndo : public QObject {
    Q_OBJECT

private slots:
    void init();
    void stepsComeBackLastFirst();
    void aRenameIsOneStep();
    void renameTypedBackIsNoStep();
    void selectAllOverTheRowsFound();
    void newRowsForgetTheSteps();
    void historyKeepsTheLastSteps();

private:
    // Declared before the tester and so destroyed after it, because the tester watches this
    // model's rows.
    std::unique_ptr<ImporterModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void TestUndo::init()
{
    // The previous test's tester goes first, while the rows it watches still exist.
    m_tester.reset();
    m_model = std::make_unique<ImporterModel>(
        PlatformServices{std::make_shared<FakePhotosService>(), std::make_shared<FakeSavePanel>(),
                         std::make_shared<FakeWorkspace>()});
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model->rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    ListRows::replace(*m_model->rows(), {row(1, u"Anna"_qs, true), row(2, u"Max"_qs, false),
                                         row(3, u"Zoë"_qs, true)});
}

void TestUndo::stepsComeBackLastFirst()
{
    RowListModel *rows = m_model->rows();
    QSignalSpy canUndo(m_model.get(), &ImporterModel::canUndoChanged);
    QVERIFY(!m_model->canUndo());
    QCOMPARE(m_model->undo(), -1);

    rows->setData(rows->index(0), false, RowListModel::IncludeRole);
    QVERIFY(m_model->canUndo());
    QCOMPARE(canUndo.count(), 1);
    m_model->setAll(true);
    rows->setData(rows->index(2), u"Zoe"_qs, RowListModel::NameRole);
    QCOMPARE(rowsOf(*m_model), u"Anna+ Max+ Zoe+"_qs);

    // The result is the row that changed, here Zoë at 2. For a step over several rows it is the
    // first of them, so Select All gives 0.
    QCOMPARE(m_model->undo(), 2);
    QCOMPARE(rowsOf(*m_model), u"Anna+ Max+ Zoë+"_qs);
    // Select All changed Anna and Max; only they go back.
    QCOMPARE(m_model->undo(), 0);
    QCOMPARE(rowsOf(*m_model), u"Anna- Max- Zoë+"_qs);
    QCOMPARE(m_model->undo(), 0);
    QCOMPARE(rowsOf(*m_model), u"Anna+ Max- Zoë+"_qs);
    QVERIFY(!m_model->canUndo());
    // One signal when the first step arrived, one when the last was undone; the steps in between
    // leave canUndo as it was.
    QCOMPARE(canUndo.count(), 2);
    // Undoing is no edit of its own to undo.
    QCOMPARE(m_model->undo(), -1);
    QCOMPARE(rowsOf(*m_model), u"Anna+ Max- Zoë+"_qs);
}

void TestUndo::aRenameIsOneStep()
{
    RowListModel *rows = m_model->rows();
    rows->setData(rows->index(1), false, RowListModel::IncludeRole); // no change: no step
    QVERIFY(!m_model->canUndo());
    for (const QString &typed : {u"M"_qs, u"Ma"_qs, u"Mat"_qs, u"Matt"_qs})
        rows->setData(rows->index(1), typed, RowListModel::NameRole);
    // Closes the step that the four keystrokes share. Without it "Matti" would join the same
    // rename, and one undo would go straight back to Max.
    m_model->endRename();
    // The same row renamed again, once the first rename is complete.
    rows->setData(rows->index(1), u"Matti"_qs, RowListModel::NameRole);
    QCOMPARE(m_model->undo(), 1);
    QCOMPARE(rowsOf(*m_model), u"Anna+ Matt- Zoë+"_qs);
    QCOMPARE(m_model->undo(), 1);
    QCOMPARE(rowsOf(*m_model), u"Anna+ Max- Zoë+"_qs);
    QVERIFY(!m_model->canUndo());
}

void TestUndo::renameTypedBackIsNoStep()
{
    RowListModel *rows = m_model->rows();
    rows->setData(rows->index(0), false, RowListModel::IncludeRole);
    rows->setData(rows->index(0), u"Ann"_qs, RowListModel::NameRole);
    rows->setData(rows->index(0), u"Anna"_qs, RowListModel::NameRole);
    // With "Anna" typed back the rename has nothing to restore, so the first undo must reach the
    // untick before it.
    QCOMPARE(m_model->undo(), 0);
    QCOMPARE(rowsOf(*m_model), u"Anna+ Max- Zoë+"_qs);
    QVERIFY(!m_model->canUndo());
}

void TestUndo::selectAllOverTheRowsFound()
{
    RowSearchModel found;
    found.setRows(m_model->rows());
    found.setSearch(u"a"_qs); // Anna, Max
    // Max is unticked already, so this step holds Anna alone. The setAll() below goes over the
    // whole model, whatever the search finds.
    found.setAllIncluded(false);
    QCOMPARE(rowsOf(*m_model), u"Anna- Max- Zoë+"_qs);
    m_model->setAll(true);
    QCOMPARE(m_model->undo(), 0);
    QCOMPARE(rowsOf(*m_model), u"Anna- Max- Zoë+"_qs);
    QCOMPARE(m_model->undo(), 0);
    QCOMPARE(rowsOf(*m_model), u"Anna+ Max- Zoë+"_qs);
}

void TestUndo::newRowsForgetTheSteps()
{
    QSignalSpy canUndo(m_model.get(), &ImporterModel::canUndoChanged);
    m_model->setAll(false);
    QVERIFY(m_model->canUndo());
    ListRows::replace(*m_model->rows(), {row(4, u"Rex"_qs, true)});
    QVERIFY(!m_model->canUndo());
    // One signal for the step gained by setAll(), one for losing it when the rows were replaced.
    QCOMPARE(canUndo.count(), 2);
    QCOMPARE(m_model->undo(), -1);
    QCOMPARE(rowsOf(*m_model), u"Rex+"_qs);
}

void TestUndo::historyKeepsTheLastSteps()
{
    RowListModel *rows = m_model->rows();
    const qsizetype steps = RowHistory::maximumSteps + 5;
    // Anna starts ticked and an even i unticks her, so each pass is a real change and makes a
    // step. Passes 0 to 4 go off, on, off, on, off, which leaves her unticked once the later steps
    // are undone.
    for (qsizetype i = 0; i < steps; ++i)
        rows->setData(rows->index(0), i % 2 == 1, RowListModel::IncludeRole);
    qsizetype undone = 0;
    while (m_model->undo() >= 0)
        ++undone;
    QCOMPARE(undone, RowHistory::maximumSteps);
    // The oldest five stay done: the first of them unticked Anna.
    QCOMPARE(rowsOf(*m_model), u"Anna- Max- Zoë+"_qs);
}

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included here as
// well.
QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
