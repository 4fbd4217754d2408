// A separate process for the reliability tests: something they can kill, put
// limits on, or keep busy with a lock while the code under test runs.
//
//   test_child hold-lock <database>        an exclusive transaction that adds a
//       named person with a photo, uncommitted; prints "locked" and holds
//       it until stdin closes
//   test_child crash-mid-write <database>  a transaction big enough to spill
//       into the file, then an exit without commit: a hot journal is left
//   test_child write-export <destination> <names>  a fixed export of that many
//       names; prints "writing" just before the write, "written" after it
//   test_child save <destination>          reads the library under $HOME,
//       saves everyone to <destination>; prints the stage and its message
#include "FakePhotosService.h"
#include "FakeSavePanel.h"
#include "FakeWorkspace.h"
#include "FileSystem.h"
#include "ImporterModel.h"
#include "ImporterRow.h"
#include "RowListModel.h"
#include "WendlecastFile.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QMetaEnum>
#include <QTimeZone>
#include <QTimer>

#include <sqlite3.h>

#include <cstdio>
#include <iostream>
#include <string>

#include <unistd.h>

namespace {

sqlite3 *openForWriting(const char *database)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(database, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "open: %s\n", db ? sqlite3_errmsg(db) : "no handle");
        std::exit(1);
    }
    return db;
}

void exec(sqlite3 *db, const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, message ? message : "failed");
        std::exit(1);
    }
}

int holdLock(const char *database)
{
    sqlite3 *db = openForWriting(database);
    exec(db, "BEGIN EXCLUSIVE");
    exec(db, "INSERT INTO ZPERSON (ZFULLNAME, ZDISPLAYNAME) VALUES ('Uncommitted', 'Uncommitted');"
             "INSERT INTO ZASSET (ZUUID) VALUES ('uncommitted-1');"
             "INSERT INTO ZDETECTEDFACE (ZPERSONFORFACE, ZASSETFORFACE) "
             "VALUES ((SELECT max(Z_PK) FROM ZPERSON), (SELECT max(Z_PK) FROM ZASSET))");
    std::puts("locked");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    sqlite3_close(db); // rolls the transaction back
    return 0;
}

int crashMidWrite(const char *database)
{
    sqlite3 *db = openForWriting(database);
    // A tiny page cache makes the transaction spill pages into the file.
    exec(db, "PRAGMA cache_size=2");
    exec(db, "BEGIN");
    exec(db, "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000) "
             "INSERT INTO ZEXTRA SELECT hex(randomblob(100)) FROM n");
    std::fflush(stdout);
    _exit(0); // no commit, no rollback: the journal stays hot
}

int writeExport(const QString &destination, int names)
{
    WendlecastFile file;
    file.made = QDateTime(QDate(2026, 12, 23), QTime(2, 20, 6), QTimeZone::utc());
    for (int n = 0; n < names; ++n) {
        const QString name = QStringLiteral("Name %1").arg(n);
        QStringList ids;
        for (int i = 0; i < 40; ++i)
            ids << QStringLiteral("cloud-%1-%2").arg(n).arg(i);
        file.tags.insert(name, ids);
        file.kinds.insert(name, QStringLiteral("person"));
    }
    // What WendlecastFile::write does, with the encoding done first, so that
    // "writing" marks the start of the file work itself.
    const QByteArray bytes = file.encoded();
    std::puts("writing");
    std::fflush(stdout);
    try {
        FileSystem::writeAtomically(destination, bytes);
    } catch (const FileSystem::Failure &failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    std::puts("written");
    std::fflush(stdout);
    return 0;
}

// Runs the event loop until the model's stage is one of `stages`.
bool waitForStage(ImporterModel &model, std::initializer_list<ImporterModel::StageCase> stages)
{
    const auto reached = [&] {
        return std::find(stages.begin(), stages.end(), model.stage()) != stages.end();
    };
    QEventLoop loop;
    QObject::connect(&model, &ImporterModel::stageChanged, &loop, [&] {
        if (reached())
            loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    if (!reached())
        loop.exec();
    return reached();
}

int save(const QString &destination)
{
    using Case = ImporterModel::StageCase;
    auto photos = std::make_shared<FakePhotosService>();
    auto panel = std::make_shared<FakeSavePanel>();
    panel->answer = destination;
    ImporterModel model(PlatformServices{photos, panel, std::make_shared<FakeWorkspace>()});
    model.read();
    waitForStage(model, {Case::List, Case::Failed, Case::NeedsDiskAccess});
    if (model.stage() == Case::List) {
        for (const ImporterRow &row : model.rows()->rowList()) {
            for (const QString &photo : row.person.photos)
                photos->answer(photo, QStringLiteral("cloud-") + photo);
        }
        model.save();
        waitForStage(model, {Case::Saved, Case::SaveFailed});
    }
    std::printf("%s\n%s\n", QMetaEnum::fromType<Case>().valueToKey(int(model.stage())),
                model.stageMessage().toUtf8().constData());
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "hold-lock" && argc == 3)
        return holdLock(argv[2]);
    if (mode == "crash-mid-write" && argc == 3)
        return crashMidWrite(argv[2]);
    if (mode == "write-export" && argc == 4)
        return writeExport(QFile::decodeName(argv[2]), std::atoi(argv[3]));
    if (mode == "save" && argc == 3)
        return save(QFile::decodeName(argv[2]));
    std::fprintf(stderr, "usage: test_child hold-lock|crash-mid-write|write-export|save ...\n");
    return 2;
}
