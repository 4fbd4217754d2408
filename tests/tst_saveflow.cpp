/*
 * Runs a whole save against a fake photo service and a real temporary folder, then checks what
 * came of it. Each test registers cloud identifiers with the service, builds rows that use those
 * photos, and passes both to SaveFlow::run with a WriteGate and a progress callback that may be
 * empty. The outcome is a variant, so a test first asks which alternative it holds; the other
 * evidence is the file's bytes, the progress pairs and the batches the service received.
 */
#include "FakePhotosService.h"
#include "SaveFlow.h"
#include "WriteGate.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <numeric>
#include <utility>

namespace {

using Progress = QList<std::pair<qsizetype, qsizetype>>;

ImporterRow row(qint64 id, const QString &name, ApplePerson::Kind kind, const QStringList &photos)
{
    return {ApplePerson{.id = id, .displayName = name, .kind = kind, .photos = photos}, name, true};
}

// Anna and Bella share "g"; "a2" has no cloud identifier.
QList<ImporterRow> annaAndBella(FakePhotosService &photos)
{
    photos.answer(u"g"_qs, u"cloud-g"_qs);
    photos.answer(u"a1"_qs, u"cloud-a1"_qs);
    photos.answer(u"b1"_qs, u"cloud-b1"_qs);
    return {row(1, u"Anna"_qs, ApplePerson::Kind::person, {u"g"_qs, u"a1"_qs, u"a2"_qs}),
            row(2, u"Bella"_qs, ApplePerson::Kind::dog, {u"g"_qs, u"b1"_qs})};
}

// Every row saved, as the list hands them over: numbered, by place.
SaveFlow::Outcome save(PhotosService &photos, const QList<ImporterRow> &rows,
                       const QString &destination, const SaveFlow::Progress &progress,
                       WriteGate &gate)
{
    // Places are indexes into the rows, counted from 0: two rows give {0, 1}.
    QList<qsizetype> places(rows.size());
    std::iota(places.begin(), places.end(), 0);
    return SaveFlow::run(photos, NumberedRows::from(rows), places, destination, progress, gate);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a check needs some text that must be there.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSaveFlow : public QObject {
    Q_OBJECT

private slots:
    void savesAndCounts();
    void progressCountsDistinctPhotos();
    void notWantedLeavesTheFile();
    void onlyTheChosenPlaces();
};

void TestSaveFlow::savesAndCounts()
{
    QTemporaryDir dir;
    const QString destination = dir.filePath(u"out.json"_qs);
    FakePhotosService photos;
    Progress seen;
    WriteGate gate;

    // Building the rows also registers the answers. Arguments are evaluated before the body of
    // save() runs, so the service knows them by the time it is asked.
    const SaveFlow::Outcome outcome = save(
        photos, annaAndBella(photos), destination,
        [&](qsizetype done, qsizetype total) {
            seen.append({done, total});
        },
        gate);

    const auto *saved = std::get_if<SaveFlow::Saved>(&outcome);
    QVERIFY(saved);
    QCOMPARE(saved->file, destination);
    QCOMPARE(saved->names, 2);
    // g, a1 and b1 have cloud identifiers, g counting once though both rows use it; a2 is the one
    // left unmatched.
    QCOMPARE(saved->photos, 3);
    QCOMPARE(saved->unmatched, 1);
    QCOMPARE(seen, (Progress{{4, 4}})); // "g" is asked for once
    // Bella's photos went in as g, b1 and come out as cloud-b1, cloud-g: the identifiers are
    // written in sorted order.
    QVERIFY(contents(destination).contains("\"Bella\":[\"cloud-b1\",\"cloud-g\"]"));
}

void TestSaveFlow::progressCountsDistinctPhotos()
{
    QTemporaryDir dir;
    FakePhotosService photos;
    QStringList many;
    // One photo more than 2000, which takes a second progress report: one at 2000 and one at the
    // end.
    for (int n = 0; n < 2001; ++n) {
        many.append(u"p"_qs + QString::number(n));
        photos.answer(many.constLast(), u"c"_qs + QString::number(n));
    }
    Progress seen;
    WriteGate gate;

    // many + many holds 4002 entries but only 2001 distinct ones, and the total reported must be
    // the latter.
    const SaveFlow::Outcome outcome = save(
        photos, {row(1, u"Anna"_qs, ApplePerson::Kind::person, many + many)},
        dir.filePath(u"out.json"_qs),
        [&](qsizetype done, qsizetype total) {
            seen.append({done, total});
        },
        gate);

    QVERIFY(std::holds_alternative<SaveFlow::Saved>(outcome));
    QCOMPARE(seen, (Progress{{2000, 2001}, {2001, 2001}}));
}

void TestSaveFlow::notWantedLeavesTheFile()
{
    // What a model gone by the time of the write asks for: nothing written.
    QTemporaryDir dir;
    const QString destination = dir.filePath(u"out.json"_qs);
    QFile earlier(destination);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    // Closing flushes the bytes, so they are on disk before the run and the later comparison.
    earlier.close();
    FakePhotosService photos;
    WriteGate gate;
    // Closed before the run, so the flow meets a shut gate when it comes to write.
    QVERIFY(gate.close());

    const SaveFlow::Outcome outcome = save(photos, annaAndBella(photos), destination, {}, gate);

    QVERIFY(std::holds_alternative<SaveFlow::Abandoned>(outcome));
    QCOMPARE(contents(destination), QByteArray("earlier"));
    QCOMPARE(photos.batches().size(), 1); // it got as far as the write
}

void TestSaveFlow::onlyTheChosenPlaces()
{
    // The list hands over all its rows and the places of the chosen ones:
    // a photo only an unchosen row has is neither asked for nor counted.
    QTemporaryDir dir;
    const QString destination = dir.filePath(u"out.json"_qs);
    FakePhotosService photos;
    photos.answer(u"c1"_qs, u"cloud-c1"_qs);
    const QList<ImporterRow> rows = annaAndBella(photos)
                                    << row(3, u"Cleo"_qs, ApplePerson::Kind::cat,
                                           {u"c1"_qs, u"a1"_qs});

    WriteGate gate;
    // Place 2 is Cleo and place 0 is Anna, not in list order; Bella, at place 1, is left out.
    const SaveFlow::Outcome outcome = SaveFlow::run(photos, NumberedRows::from(rows), {2, 0},
                                                    destination, {}, gate);

    const auto *saved = std::get_if<SaveFlow::Saved>(&outcome);
    QVERIFY(saved);
    QCOMPARE(saved->names, 2);
    QCOMPARE(saved->photos, 3);    // c1, a1, g
    QCOMPARE(saved->unmatched, 1); // a2
    // Photos are asked for in the order of the places, each once: Cleo's c1 and a1, then Anna's g
    // and a2, her a1 being there already.
    QCOMPARE(photos.batches(), (QList<QStringList>{{u"c1/L0/001"_qs, u"a1/L0/001"_qs,
                                                    u"g/L0/001"_qs, u"a2/L0/001"_qs}}));
    const QByteArray file = contents(destination);
    // The file does not follow the order of the places: Anna comes before Cleo, and their
    // identifiers are sorted.
    QVERIFY(file.contains("\"tags\":{\"Anna\":[\"cloud-a1\",\"cloud-g\"],"
                          "\"Cleo\":[\"cloud-a1\",\"cloud-c1\"]}"));
    QVERIFY(!file.contains("Bella"));
}

// Nothing here opens a window, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(TestSaveFlow)
#include "tst_saveflow.moc"
