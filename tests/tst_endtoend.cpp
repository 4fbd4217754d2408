/*
 * Drives ImporterModel from a library written to a temporary home folder through a read, three row
 * edits and a save, then checks the saved JSON. Fakes take the place of the photo service, the
 * save panel and the workspace, and their answers are set before the model is built. The order
 * matters: the library must exist before the read, and the edits need the rows the read yields.
 * The expected counts follow from seven photos and six cloud identifiers, so a change to either
 * means recounting them.
 */
#include "FakePhotosService.h"
#include "FakeSavePanel.h"
#include "FakeWorkspace.h"
#include "ImporterModel.h"
#include "LibraryFixture.h"
#include "RowListModel.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

// From a synthetic library in the home folder to the file the phone reads.
namespace {

using Case = ImporterModel::StageCase;

// Two people who share a display name, a person, a dog Photos shows less and
// a cat; Max shares photo u3 with Anna Berg.
void writeLibrary(const QString &home)
{
    LibraryFixture fixture(LibraryFixture::defaultLibrary(home));
    QHash<QString, qint64> assets;
    const auto photo = [&](qint64 person, const QString &uuid) {
        // A repeated uuid reuses its asset, so u3 becomes one asset with two faces rather than two
        // assets.
        if (!assets.contains(uuid))
            assets.insert(uuid, fixture.asset(uuid));
        fixture.face(person, assets.value(uuid));
    };
    const qint64 berg = fixture.person(u"Anna Berg"_qs, u"Anna"_qs);
    const qint64 lind = fixture.person(u"Anna Lind"_qs, u"anna"_qs);
    const qint64 max = fixture.person(u"Max Weber"_qs, u"Max"_qs);
    const qint64 rex = fixture.person(u"Rex"_qs, u"Rex"_qs, 3, -1);
    const qint64 mia = fixture.person(QString(), u"Mia"_qs, 4);
    for (const char *uuid : {"u1", "u2", "u3"})
        photo(berg, QString::fromLatin1(uuid));
    photo(lind, u"u4"_qs);
    photo(max, u"u3"_qs);
    photo(max, u"u5"_qs);
    photo(rex, u"u6"_qs);
    photo(mia, u"u7"_qs);
}

// Every photo but Mia's u7 has a cloud identifier.
std::shared_ptr<FakePhotosService> answeringPhotos()
{
    const auto photos = std::make_shared<FakePhotosService>();
    for (const auto &[uuid, cloud] : {std::pair{"u1", "Zc1"},
                                      {"u2", "ac2"},
                                      {"u3", "Mc3"},
                                      {"u4", "c4"},
                                      {"u5", "c5"},
                                      {"u6", "c6"}})
        photos->answer(QString::fromLatin1(uuid), QString::fromLatin1(cloud));
    return photos;
}

// The file after Anna Lind became " Oma \n", Max was unticked and Rex ticked.
void checkExport(const QByteArray &bytes)
{
    // Compares raw bytes because parsing would lose the key order and the compact spacing. The
    // prefix stops at the opening quote of the time, which differs from run to run.
    const QByteArray start = "{\"app\":\"Wendlecast\",\"kinds\":{\"Anna "
                             "Berg\":\"person\",\"Oma\":\"person\",\"Rex\":\"dog\"},\"made\":\"";
    QVERIFY(bytes.startsWith(start));
    const QJsonObject json = QJsonDocument::fromJson(bytes).object();
    QCOMPARE(json.value(u"version"_qs).toInteger(), 2);
    QCOMPARE(json.value(u"source"_qs).toString(), u"Photos on a Mac"_qs);
    QCOMPARE(json.value(u"prefs"_qs).toObject(), QJsonObject());
    QVERIFY(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"_qs)
                .match(json.value(u"made"_qs).toString())
                .hasMatch());
    const QJsonObject tags = json.value(u"tags"_qs).toObject();
    QCOMPARE(tags.keys(), (QStringList{u"Anna Berg"_qs, u"Oma"_qs, u"Rex"_qs}));
    // Code point order puts capitals first, so M and Z come before a. Mc3 stays although Max, who
    // is also on u3, was unticked.
    QCOMPARE(tags.value(u"Anna Berg"_qs).toArray(), (QJsonArray{u"Mc3"_qs, u"Zc1"_qs, u"ac2"_qs}));
    QCOMPARE(tags.value(u"Oma"_qs).toArray(), QJsonArray{u"c4"_qs});
    QCOMPARE(tags.value(u"Rex"_qs).toArray(), QJsonArray{u"c6"_qs});
}

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void readEditAndSave();
};

void TestEndToEnd::readEditAndSave()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // The model is never handed a library path, so HOME has to point at the temporary folder
    // before the model starts to read.
    qputenv("HOME", QFile::encodeName(home.path()));
    writeLibrary(home.path());
    const auto panel = std::make_shared<FakeSavePanel>();
    panel->answer = home.filePath(u"export.json"_qs);
    ImporterModel model(
        PlatformServices{answeringPhotos(), panel, std::make_shared<FakeWorkspace>()});
    // Watches the row model through the read and the edits below, and reports a broken model rule
    // as a test failure.
    const QAbstractItemModelTester tester(model.rows(),
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);

    model.read();
    QTRY_COMPARE(model.stage(), Case::List);
    QCOMPARE(model.rows()->rowList().size(), 5);
    RowListModel *rows = model.rows();
    // Searches by the person's full name, which a rename of the row leaves alone, and gives an
    // invalid index when no row matches.
    const auto rowOf = [&](const QString &fullName) {
        for (int i = 0; i < rows->rowCount(); ++i) {
            if (model.rows()->rowList().at(i).person.fullName == fullName)
                return rows->index(i);
        }
        return QModelIndex();
    };
    // The display names "Anna" and "anna" differ only in case; the full name in the row tells the
    // two apart.
    QCOMPARE(rows->data(rowOf(u"Anna Lind"_qs), RowListModel::NameRole).toString(),
             u"Anna Lind"_qs);
    QVERIFY(rows->setData(rowOf(u"Anna Lind"_qs), u" Oma \n"_qs, RowListModel::NameRole));
    QVERIFY(rows->setData(rowOf(u"Max Weber"_qs), false, RowListModel::IncludeRole));
    QVERIFY(rows->setData(rowOf(u"Rex"_qs), true, RowListModel::IncludeRole));
    // Anna Berg, Anna Lind, Rex and Mia are ticked. Their photos are u1 to u4, u6 and u7, which
    // makes six; u5 belongs to Max alone.
    QCOMPARE(model.chosenCount(), 4);
    QCOMPARE(model.chosenPhotos(), 6);

    model.save();
    QTRY_COMPARE(model.stage(), Case::Saved);

    QFile file(*panel->answer);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A failed check in there returns from checkExport alone, so the counts below are still
    // compared.
    checkExport(file.readAll());
    QCOMPARE(model.savedTo(), *panel->answer);
    // Mia drops out with u7, which leaves three names and the five photos u1 to u4 and u6.
    QCOMPARE(model.savedNames(), 3);
    QCOMPARE(model.savedPhotos(), 5);
    QCOMPARE(model.unmatched(), 1); // Mia's one photo
    // Lets pool work end before the temporary folder and the other locals are destroyed.
    QThreadPool::globalInstance()->waitForDone();
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
