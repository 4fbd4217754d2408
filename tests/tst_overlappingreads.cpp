// Overlapping readings: none cancels or waits for another, and the one that
// ends last decides the rows and the stage.
#include "FakePhotosService.h"
#include "FakeSavePanel.h"
#include "FakeWorkspace.h"
#include "ImporterModel.h"
#include "ImporterRow.h"
#include "LibraryFixture.h"
#include "LockHolder.h"
#include "RowListModel.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

using Case = ImporterModel::StageCase;

class TestOverlappingReads : public QObject {
    Q_OBJECT

private slots:
    void lastToEndWins();
};

void TestOverlappingReads::lastToEndWins()
{
    // Each reading needs a worker of its own, or the second would wait for
    // the first and end last after all.
    QThreadPool::globalInstance()->setMaxThreadCount(
        std::max(2, QThreadPool::globalInstance()->maxThreadCount()));

    QTemporaryDir slowHome;
    QTemporaryDir fastHome;
    LibraryFixture slow(LibraryFixture::defaultLibrary(slowHome.path()));
    slow.personWithPhotos(u"Anna"_qs, 2, u"anna"_qs);
    slow.close();
    LibraryFixture fast(LibraryFixture::defaultLibrary(fastHome.path()));
    fast.personWithPhotos(u"Bella"_qs, 1, u"bella"_qs);
    fast.close();

    // The slow library stays locked past the busy timeout: its reading ends
    // seconds later, through the immutable fallback.
    LockHolder holder(QStringLiteral(TEST_CHILD), slow.databasePath());
    QVERIFY(holder.isLocked());

    ImporterModel model(PlatformServices{std::make_shared<FakePhotosService>(),
                                         std::make_shared<FakeSavePanel>(),
                                         std::make_shared<FakeWorkspace>()});
    const QAbstractItemModelTester tester(model.rows(),
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    QStringList applied;
    connect(model.rows(), &QAbstractItemModel::modelReset, this, [&] {
        QStringList names;
        for (const ImporterRow &row : model.rows()->rowList())
            names << row.name;
        applied << names.join(u", ");
    });

    model.openLibrary(slow.libraryPath());
    model.openLibrary(fast.libraryPath());
    QCOMPARE(model.stage(), Case::Reading);

    QTRY_COMPARE_WITH_TIMEOUT(applied.size(), 2, 60000);
    QCOMPARE(applied, (QStringList{u"Bella"_qs, u"Anna"_qs}));
    QCOMPARE(model.stage(), Case::List);

    QVERIFY(holder.release());
}

QTEST_GUILESS_MAIN(TestOverlappingReads)
#include "tst_overlappingreads.moc"
