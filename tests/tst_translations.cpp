/*
 * Runs the importer's window in several locales and compares the texts and buttons on its screens
 * with the wording expected there. Libraries, photo matches and the save panel's answer are
 * prepared on an AppHarness before it starts; the test then waits for a stage, clicks where needed
 * and collects what is visible. A second part needs no window: it installs the German table by
 * hand, provokes one failure after another in the reader and the save, and compares the message.
 * The default locale is shared by the whole process, so it is set before a window starts and put
 * back afterwards.
 */
#include "AppHarness.h"
#include "FakePhotosService.h"
#include "FileSystem.h"
#include "ImporterModel.h"
#include "LibraryFixture.h"
#include "PhotosDatabase.h"
#include "ReadFlow.h"
#include "SaveFlow.h"
#include "WendlecastFile.h"
#include "WriteGate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <cerrno>
#include <memory>
#include <new>

// The QML modules are linked in as static plugins; without a reference like this one the linker
// may drop them and the engine would not find their types.
Q_IMPORT_QML_PLUGIN(Wendlecast_CorePlugin)
Q_IMPORT_QML_PLUGIN(Wendlecast_ImporterViewPlugin)

// The screens in the locale the program starts in: the window picks its
// translation the way it does for a user, from the default locale.
namespace {

using Case = ImporterModel::StageCase;

// Anna in 1234 photos and Max in 2, one of which is not in iCloud Photos.
void twoPeople(AppHarness &harness)
{
    // One transaction around the inserts spares SQLite a commit for each of the more than a
    // thousand rows.
    LibraryFixture library(harness.libraryPath());
    library.exec("BEGIN");
    library.personWithPhotos(QStringLiteral("Anna"), 1234, QStringLiteral("a"));
    library.personWithPhotos(QStringLiteral("Max"), 2, QStringLiteral("m"));
    library.exec("COMMIT");
    library.close();
    // Photos are answered by the identifiers the fixture makes, a-1 to a-1234 and m-1. Nothing
    // answers for m-2, so the list counts 1236 photos and the saved screen 1235 and one left out.
    for (int n = 1; n <= 1234; ++n)
        harness.photos->answer(QStringLiteral("a-%1").arg(n), QStringLiteral("cloud-a-%1").arg(n));
    harness.photos->answer(QStringLiteral("m-1"), QStringLiteral("cloud-m-1"));
}

// Where a failure of ours comes from: the reader, the reading, the save.
enum class Failing {
    // The values from here to olderLibrary are made as files on disk by libraryFailing; the later
    // ones come from thrown objects, a fake Photos service or direct calls in failureText.
    noLibrary,
    notADatabase,
    companionFolder,
    generatedColumn,
    hugeValue,
    noFaceTable,
    noDatabase,
    databaseFolder,
    emptyDatabase,
    olderLibrary,
    readingOutOfMemory,
    readingNotAnException,
    noOneNamed,
    accessRefused,
    accessRestricted,
    noCloudIdentifiers,
    folderMissing,
    savingOutOfMemory,
    savingNotAnException,
    destinationFolder,
    undatedExport,
};

// An exception_ptr can be had from current_exception only while an exception is being handled, so
// one is thrown and caught on the spot. The number 42 stands for something not derived from
// std::exception, which a handler for that class does not catch.
std::exception_ptr thrown(Failing failing)
{
    try {
        if (failing == Failing::readingOutOfMemory || failing == Failing::savingOutOfMemory)
            throw std::bad_alloc();
        throw 42;
    } catch (...) {
        return std::current_exception();
    }
}

// A save that unexpectedly succeeds gives a marker that equals none of the expected texts, so the
// comparison fails and shows what happened.
QString failedText(const SaveFlow::Outcome &outcome)
{
    const auto *failed = std::get_if<SaveFlow::Failed>(&outcome);
    return failed == nullptr ? u"<saved>"_qs : failed->message;
}

// A library at `library` that fails to read in the way `failing` names.
void libraryFailing(Failing failing, const QString &library)
{
    QString database = FileSystem::photosDatabase(library);
    if (failing == Failing::noLibrary)
        return;
    // From here on the folder meant for the database exists, which is what tells noDatabase apart
    // from noLibrary.
    QDir().mkpath(QFileInfo(database).path());
    switch (failing) {
    case Failing::noDatabase:
        return;
    case Failing::databaseFolder:
        QDir().mkpath(database);
        return;
    case Failing::olderLibrary:
        // Only the path changes before the fall through: the file under the older name gets the
        // same filler as notADatabase, and nothing is made at the path the reader would normally
        // use.
        database = FileSystem::appending(library, u"database/photos.db"_qs);
        [[fallthrough]];
    case Failing::notADatabase:
    case Failing::emptyDatabase: {
        QFile file(database);
        // Opening for writing already creates the file, so writing no bytes leaves it with length
        // zero. The other two cases get 4096 bytes of one letter.
        if (file.open(QIODevice::WriteOnly))
            file.write(failing == Failing::emptyDatabase ? QByteArray() : QByteArray(4096, 'j'));
        return;
    }
    default:
        break;
    }
    // The remaining cases start from a sound library with one person, one face and one photo,
    // which is then damaged in a single place.
    LibraryFixture fixture(library);
    // Two million letters take about 2 MB in UTF-8, twice the limit of 1 MB named in the expected
    // text.
    const qint64 anna = fixture.person(
        failing == Failing::hugeValue ? QString(2'000'000, u'a') : u"Anna"_qs, u"Anna"_qs);
    fixture.face(anna, fixture.asset(u"a-1"_qs));
    // SQLite's ADD COLUMN accepts a generated column only if it is VIRTUAL, not STORED.
    if (failing == Failing::generatedColumn)
        fixture.exec("ALTER TABLE ZASSET ADD COLUMN ZHUGE TEXT GENERATED ALWAYS AS ('x') VIRTUAL");
    if (failing == Failing::noFaceTable)
        fixture.exec("DROP TABLE ZDETECTEDFACE");
    fixture.close();
    // The folder is made after the fixture is closed, so the fixture's own connection does not
    // meet it.
    if (failing == Failing::companionFolder)
        QDir().mkpath(database + u"-wal"_qs);
}

// The text the user is told, made as the program makes it, with `home` as
// the home folder.
QString failureText(Failing failing, const QString &home)
{
    const QString library = FileSystem::photosLibrary(home);
    // The folder "missing" is not created, except by destinationFolder, so a save that gets as far
    // as writing finds no place for its file. Both parts of the path appear in the expected texts.
    const QString destination = home + u"/missing/out.json"_qs;
    const NumberedRows anna = NumberedRows::from(
        {{ApplePerson{
              .id = 1, .fullName = u"Anna"_qs, .displayName = u"Anna"_qs, .photos = {u"a-1"_qs}},
          u"Anna"_qs, true}});
    FakePhotosService photos;
    WriteGate wanted;
    switch (failing) {
    case Failing::noLibrary:
    case Failing::notADatabase:
    case Failing::companionFolder:
    case Failing::generatedColumn:
    case Failing::hugeValue:
    case Failing::noFaceTable:
    case Failing::noDatabase:
    case Failing::databaseFolder:
    case Failing::emptyDatabase:
    case Failing::olderLibrary:
        libraryFailing(failing, library);
        // Only the reader's own kind of failure is caught; any other exception leaves the function
        // and fails the test.
        try {
            (void)PhotosDatabase::people(library);
        } catch (const PhotosDatabase::Failure &failure) {
            return failure.description();
        }
        return u"<read>"_qs;
    case Failing::readingOutOfMemory:
    case Failing::readingNotAnException:
        // ReadFlow::failure gives an outcome from which the failed state has to be taken, while
        // SaveFlow::failure below gives the failed state itself.
        return std::get<ReadFlow::Failed>(ReadFlow::failure(thrown(failing))).message;
    case Failing::noOneNamed:
        return ReadFlow::noOneNamed();
    case Failing::accessRefused:
        // Both fields are set, so the answer is a refusal whether the save looks before it asks or
        // after.
        photos.status = PhotosService::denied;
        photos.statusAfterRequest = PhotosService::denied;
        return failedText(SaveFlow::run(photos, anna, {0}, destination, {}, wanted));
    case Failing::accessRestricted:
        photos.status = PhotosService::restricted;
        photos.statusAfterRequest = PhotosService::restricted;
        return failedText(SaveFlow::run(photos, anna, {0}, destination, {}, wanted));
    case Failing::noCloudIdentifiers:
        // No answer is prepared for a-1, so the save finds no cloud identifier for its only photo.
        return failedText(SaveFlow::run(photos, anna, {0}, destination, {}, wanted));
    case Failing::folderMissing:
        // With this answer the save gets past the point where noCloudIdentifiers stops and fails
        // at the folder instead.
        photos.answer(u"a-1"_qs, u"cloud-a-1"_qs);
        return failedText(SaveFlow::run(photos, anna, {0}, destination, {}, wanted));
    case Failing::savingOutOfMemory:
    case Failing::savingNotAnException:
        return SaveFlow::failure(destination, thrown(failing)).message;
    case Failing::destinationFolder:
        // This makes a folder called out.json, and its parent "missing" along with it, so the
        // failure is about the name being taken and not about a missing folder.
        QDir().mkpath(destination);
        photos.answer(u"a-1"_qs, u"cloud-a-1"_qs);
        return failedText(SaveFlow::run(photos, anna, {0}, destination, {}, wanted));
    case Failing::undatedExport:
        try {
            WendlecastFile undated;
            // The date is emptied on purpose; encoding is expected to refuse it rather than write
            // a file without one.
            undated.made = {};
            (void)undated.encoded();
        } catch (const FileSystem::Failure &failure) {
            return failure.description();
        }
        return u"<encoded>"_qs;
    }
    // Every value of the enum returns inside the switch. Leaving out a default lets the compiler
    // warn when a new value has no case.
    return {};
}

} // namespace

class TestTranslations : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void screens_data();
    void screens();
    void singleCounts_data();
    void singleCounts();
    void failuresInGerman_data();
    void failuresInGerman();
};

void TestTranslations::initTestCase()
{
    // Qt Quick Controls takes its style when the controls are first loaded, so this has to come
    // before any window is made. A fixed style also keeps the screens independent of the
    // platform's own.
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
}

void TestTranslations::cleanup()
{
    // Runs after every row, also after a failed one, so a German or French default does not carry
    // over into the next.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTranslations::screens_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<Case>("stage");
    // What the screen shows, its texts first, then its buttons; for the
    // reading screen, the whole window. {library} stands for the library.
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("German: reading")
        << u"de_DE"_qs << Case::Reading
        << QStringList{u"Bring deine Leute zu Wendlecast"_qs,
                       u"Alle, die du in Fotos → Personen & Haustiere benannt hast, mit "
                       "jedem Foto, auf dem Fotos sie gefunden hat. In Fotos ändert sich "
                       "nichts."_qs,
                       u"Mediathek: Photos Library"_qs,
                       u"Personen & Haustiere werden gelesen …"_qs};
    // The failure, in the words the reading gave it.
    QTest::newRow("German: failed")
        << u"de_DE"_qs << Case::Failed
        << QStringList{u"Unter {library} gibt es keine Fotos-Mediathek."_qs,
                       u"Erneut versuchen (default)"_qs, u"Mediathek öffnen …"_qs};
    // The ending "(default)" is compared like the rest of the text, so the row also fixes which
    // button is the default one.
    QTest::newRow("German: Full Disk Access")
        << u"de_DE"_qs << Case::NeedsDiskAccess
        << QStringList{u"Festplattenvollzugriff erlauben"_qs,
                       u"macOS schützt die Fotos-Mediathek. Um die Namen darin zu lesen (nur "
                       "lesend), braucht Wendlecast Importer Festplattenvollzugriff:"_qs,
                       u"1. Klicke auf „Systemeinstellungen öffnen“."_qs,
                       u"2. Aktiviere Wendlecast Importer in der Liste "
                       "(oder füge es mit + hinzu)."_qs,
                       u"3. Wenn macOS fragt, wähle „Beenden & erneut öffnen“. "
                       "Klicke andernfalls auf „Erneut versuchen“."_qs,
                       u"Systemeinstellungen öffnen (default)"_qs,
                       u"Erneut versuchen"_qs};
    // Austrian German takes the German table, and groups digits the Austrian way.
    QTest::newRow("Austrian German: list") << u"de_AT"_qs << Case::List
                                           << QStringList{u"Suchen"_qs,
                                                          u"1\u00A0234 Fotos"_qs,
                                                          u"2 Fotos"_qs,
                                                          u"2 ausgewählt · 1\u00A0236 Fotos"_qs,
                                                          u"Meiste Fotos"_qs,
                                                          u"Alle abwählen"_qs,
                                                          u"Rückgängig [disabled]"_qs,
                                                          u"Für iPhone sichern …"_qs};
    // The screen offers no button while saving, so the list holds its one text and nothing more.
    QTest::newRow("German: saving")
        << u"de_DE"_qs << Case::Saving
        << QStringList{u"Fotos werden mit iCloud-Fotos abgeglichen …"_qs};
    QTest::newRow("German: saved")
        << u"de_DE"_qs << Case::Saved
        << QStringList{u"Für dein iPhone gesichert"_qs,
                       u"2 Personen und Haustiere · 1.235 Fotos"_qs,
                       u"1 Foto ist nicht in iCloud-Fotos und bleibt deshalb außen vor."_qs,
                       u"Öffne Wendlecast auf deinem iPhone."_qs,
                       u"Wenn die App in diesen Ordner in iCloud Drive sichert, kommen die Namen "
                       "von selbst an. Wenn nicht: Einstellungen → Aus Sicherungsdatei "
                       "wiederherstellen → „\u2068out.json\u2069“ wählen."_qs,
                       u"Im Ordner zeigen"_qs,
                       u"Zurück zur Liste"_qs,
                       u"Neu beginnen"_qs};

    // The count by the choice is 1234 + 2 = 1,236, since nothing has been matched with iCloud yet;
    // the saved row below has one photo fewer.
    QTest::newRow("English: list")
        << u"en_US"_qs << Case::List
        << QStringList{u"Search"_qs,          u"1,234 photos"_qs,
                       u"2 photos"_qs,        u"2 chosen · 1,236 photos"_qs,
                       u"Most photos"_qs,     u"Unselect All"_qs,
                       u"Undo [disabled]"_qs, u"Save for iPhone…"_qs};
    QTest::newRow("English: saved")
        << u"en_US"_qs << Case::Saved
        << QStringList{u"Saved for your iPhone"_qs,
                       u"2 people and pets · 1,235 photos"_qs,
                       u"1 photo isn't in iCloud Photos, so it stays out."_qs,
                       u"On your iPhone, open Wendlecast."_qs,
                       u"If it backs up to this folder in iCloud Drive, the names come in by "
                       "themselves. If not: Settings → Restore from a backup file → choose "
                       "“\u2068out.json\u2069”."_qs,
                       u"Show in Folder"_qs,
                       u"Back to List"_qs,
                       u"Start Over"_qs};
    // A language without a table shows the texts as written.
    QTest::newRow("French: Full Disk Access")
        << u"fr_FR"_qs << Case::NeedsDiskAccess
        << QStringList{u"Allow Full Disk Access"_qs,
                       u"macOS keeps the Photos library private. To read the names in it (read "
                       "only), Wendlecast Importer needs Full Disk Access:"_qs,
                       u"1. Click Open Settings."_qs,
                       u"2. Turn on Wendlecast Importer in the list (or add it with +)."_qs,
                       u"3. If macOS asks, choose Quit & Reopen. Otherwise click Try Again."_qs,
                       u"Open Settings (default)"_qs,
                       u"Try Again"_qs};
}

void TestTranslations::screens()
{
    QFETCH(QString, locale);
    QFETCH(Case, stage);
    QFETCH(QStringList, shown);
    QLocale::setDefault(QLocale(locale));

    AppHarness harness;
    auto gated = std::make_shared<FakePhotosService>();
    // The guard below is declared after the harness and the service, so it runs before either is
    // destroyed, and also when a failed check returns early.
    gated->hold(1);
    // Never leave the worker waiting, or the program could not end.
    const auto open = qScopeGuard([&] { gated->release(); });
    if (stage == Case::NeedsDiskAccess) {
        // A library whose database cannot be opened reads as missing access.
        LibraryFixture::refuseDatabase(harness.libraryPath());
    } else if (stage != Case::Failed && stage != Case::Reading) {
        // The service has to be swapped before twoPeople, which puts its answers on whatever
        // harness.photos points to; afterwards they would sit on the replaced one. Failed and
        // Reading get no library at all, and for Failed that is the failure shown.
        if (stage == Case::Saving)
            harness.photos = gated;
        twoPeople(harness);
        harness.panel->answer = harness.home() + u"/out.json"_qs;
    }

    if (stage == Case::Reading) {
        // With false the harness must not run on to the next stage, or the reading screen would be
        // gone before it could be compared.
        QVERIFY(harness.start(false));
        // The reading starts once the event loop turns; this is the first frame.
        QCOMPARE(harness.screen()->objectName(), u"reading"_qs);
        QCOMPARE(AppHarness::visibleTexts(harness.window()->contentItem()), shown);
    } else {
        QVERIFY(harness.start());
        if (stage == Case::Saving || stage == Case::Saved) {
            // The save button belongs to the list, so the list has to be there before the click,
            // even when a later stage is wanted. Saving then lasts because the service is held,
            // while Saved goes through with the ordinary one.
            QVERIFY(harness.waitForStage(Case::List));
            harness.click(harness.find(u"save"_qs));
        }
        QVERIFY(harness.waitForStage(stage));
        // The harness picks its folder at run time, so the path can be filled in only now. Rows
        // without the placeholder stay as they are.
        shown.replaceInStrings(u"{library}"_qs, harness.libraryPath());
        // The order counts: texts as the screen gives them, then buttons, as the expected lists
        // are written.
        QCOMPARE(AppHarness::visibleTexts(harness.screen()) + AppHarness::buttons(harness.screen()),
                 shown);
    }
    // The program's name stays as it is in every language.
    QCOMPARE(harness.window()->title(), u"Wendlecast Importer"_qs);
    // The picture is named by locale and screen, for example de_DE-reading.
    harness.screenshot(u"%1-%2"_qs.arg(locale, harness.screen()->objectName()));
}

void TestTranslations::singleCounts_data()
{
    QTest::addColumn<QString>("locale");
    // A row's count, the bar with one row chosen, and the saved screen's counts.
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("English") << u"en_US"_qs
                             << QStringList{u"1 photo"_qs, u"1 chosen · 1 photo"_qs,
                                            u"1 person or pet · 1 photo"_qs,
                                            u"1 photo isn't in iCloud Photos, so it stays out."_qs};
    QTest::newRow("German")
        << u"de_DE"_qs
        << QStringList{u"1 Foto"_qs, u"1 ausgewählt · 1 Foto"_qs,
                       u"1 Person oder Haustier · 1 Foto"_qs,
                       u"1 Foto ist nicht in iCloud-Fotos und bleibt deshalb außen vor."_qs};
}

// Counts of one take the singular of the locale's plural forms: Anna's one
// photo is in iCloud Photos, Max's is not, so the saved file holds one name.
void TestTranslations::singleCounts()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, shown);
    QLocale::setDefault(QLocale(locale));

    AppHarness harness;
    LibraryFixture library(harness.libraryPath());
    library.personWithPhotos(u"Anna"_qs, 1, u"a"_qs);
    library.personWithPhotos(u"Max"_qs, 1, u"m"_qs);
    library.close();
    harness.photos->answer(u"a-1"_qs, u"cloud-a-1"_qs);
    harness.panel->answer = harness.home() + u"/out.json"_qs;
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));

    // The row is looked up by name, so the test does not depend on how the list is sorted.
    QQuickItem *max = harness.listRow(harness.rowNamed(u"Max"_qs));
    QVERIFY(max);
    QStringList seen = AppHarness::visibleTexts(harness.find(u"photoCount"_qs, max));
    // Everyone starts out chosen, so this click takes Max out and leaves Anna alone, which gives
    // the bar its singular "1 chosen · 1 photo".
    harness.click(harness.find(u"tick"_qs, max));
    seen += AppHarness::visibleTexts(harness.find(u"countLine"_qs));
    // The second click brings Max back. Without him the save would have no unmatched photo to
    // report, and the last expected text would be missing.
    harness.click(harness.find(u"tick"_qs, max));

    harness.click(harness.find(u"save"_qs));
    QVERIFY(harness.waitForStage(Case::Saved));
    // The texts are appended in the order of the expected list: row, bar, saved counts, photos
    // left out.
    seen += AppHarness::visibleTexts(harness.find(u"counts"_qs));
    seen += AppHarness::visibleTexts(harness.find(u"unmatched"_qs));
    QCOMPARE(seen, shown);
}

void TestTranslations::failuresInGerman_data()
{
    QTest::addColumn<Failing>("failing");
    QTest::addColumn<QString>("text"); // {home}: the home folder
    // The rows put their reason in place of %1, so a change of the sentence around it is made
    // once.
    const QString unreadable = u"Die Fotos-Mediathek konnte nicht gelesen werden (%1)."_qs;
    // Only the beginning is shared, because the endings differ: a reason in brackets, one after a
    // colon, or the system's own words, which are fetched at run time and not written out here.
    const QString notSaved =
        u"„\u2068out.json\u2069“ konnte nicht in „\u2068missing\u2069“ gesichert werden"_qs;
    QTest::newRow("no library")
        << Failing::noLibrary
        << u"Unter {home}/Pictures/Photos Library.photoslibrary gibt es keine Fotos-Mediathek."_qs;
    // The engine's own words stay as it gave them.
    QTest::newRow("not a database")
        << Failing::notADatabase << unreadable.arg(u"file is not a database"_qs);
    // Our own reasons beside the engine's are in the user's language too.
    QTest::newRow("a folder as the -wal")
        << Failing::companionFolder
        << unreadable.arg(u"Photos.sqlite-wal ist keine gewöhnliche Datei"_qs);
    QTest::newRow("generated column")
        << Failing::generatedColumn << unreadable.arg(u"ZASSET hat eine berechnete Spalte"_qs);
    QTest::newRow("value too long")
        << Failing::hugeValue << unreadable.arg(u"ein Wert ist größer als 1 MB"_qs);
    QTest::newRow("no face table")
        << Failing::noFaceTable << unreadable.arg(u"keine Tabelle ZDETECTEDFACE"_qs);
    // A folder that is not a whole library is told so in words of its own.
    QTest::newRow("no database")
        << Failing::noDatabase
        << u"Dieser Ordner ist keine vollständige Fotos-Mediathek: ihre Datenbank fehlt."_qs;
    QTest::newRow("a folder in place of the database")
        << Failing::databaseFolder
        << u"Dieser Ordner ist keine vollständige Fotos-Mediathek: Wo ihre Datenbank sein "
           "sollte, liegt ein Ordner."_qs;
    // SQLite takes a file of length zero for a database without tables, so this case needs a text
    // other than the one for a file full of filler.
    QTest::newRow("empty database")
        << Failing::emptyDatabase
        << u"Die Datenbank dieser Fotos-Mediathek ist leer. Die Mediathek wurde vielleicht "
           "nicht vollständig kopiert."_qs;
    // The file under the older name holds only filler, so this text does not depend on an old
    // database that can be read.
    QTest::newRow("library of an older Photos")
        << Failing::olderLibrary
        << u"Diese Mediathek wurde mit einer älteren Version von Fotos erstellt. Öffne sie "
           "einmal in Fotos auf einem Mac mit macOS 10.15 oder neuer und versuche es dann "
           "erneut."_qs;
    QTest::newRow("reading: out of memory")
        << Failing::readingOutOfMemory << unreadable.arg(u"zu wenig Arbeitsspeicher"_qs);
    QTest::newRow("reading: not an exception")
        << Failing::readingNotAnException << unreadable.arg(u"unbekannter Fehler"_qs);
    // This text is asked for directly, without a library in which nobody has a name.
    QTest::newRow("no one named")
        << Failing::noOneNamed
        << u"In Fotos ist noch niemand benannt. Benenne Personen und Haustiere in Fotos → "
           "Personen & Haustiere und versuche es dann erneut."_qs;
    QTest::newRow("Photos access refused")
        << Failing::accessRefused
        << u"Wendlecast Importer braucht Zugriff auf Fotos, um dieselben Fotos auf deinem "
           "iPhone zu finden. Erlaube ihn unter Systemeinstellungen → Datenschutz & "
           "Sicherheit → Fotos und versuche es dann erneut."_qs;
    QTest::newRow("Photos access restricted")
        << Failing::accessRestricted
        << u"Der Zugriff auf Fotos ist auf diesem Mac von seinem Administrator abgeschaltet, "
           "deshalb kann Wendlecast Importer dieselben Fotos auf deinem iPhone nicht finden."_qs;
    QTest::newRow("no cloud identifiers")
        << Failing::noCloudIdentifiers
        << u"Keines dieser Fotos ist auf diesem Mac in iCloud-Fotos, deshalb könnte das iPhone "
           "sie nicht finden. Ist iCloud-Fotos aktiviert (Fotos → Einstellungen → iCloud)?"_qs;
    // The system's reason stays in the system's words.
    QTest::newRow("folder missing")
        << Failing::folderMissing << notSaved + u": "_qs + qt_error_string(ENOENT) + u"."_qs;
    QTest::newRow("saving: out of memory")
        << Failing::savingOutOfMemory << notSaved + u" (zu wenig Arbeitsspeicher)."_qs;
    QTest::newRow("saving: not an exception")
        << Failing::savingNotAnException << notSaved + u": unbekannter Fehler."_qs;
    QTest::newRow("a folder in the file's place")
        << Failing::destinationFolder << notSaved + u": Der Dateiname bezeichnet einen Ordner."_qs;
    QTest::newRow("export without a date")
        << Failing::undatedExport << u"Das Datum der Datei lässt sich nicht schreiben."_qs;
}

// The failures of ours are made in the user's language, as the screens' own
// texts are; the failed screen then shows them as they come.
void TestTranslations::failuresInGerman()
{
    QFETCH(Failing, failing);
    QFETCH(QString, text);
    QTranslator german;
    // No window runs here to pick a translation, so the table is loaded by hand. If it could not
    // be loaded, the messages would come in the source language, so the test stops first.
    QVERIFY(german.load(u":/i18n/wendlecast_de.qm"_qs));
    QCoreApplication::installTranslator(&german);
    // The application does not own the translator. The guard is declared after it and so removes
    // it before it is destroyed, and the next row starts without it.
    const auto uninstall = qScopeGuard([&] { QCoreApplication::removeTranslator(&german); });
    // A fresh folder for each row, since many rows leave a damaged library or a folder behind that
    // would change the next failure.
    QTemporaryDir home;

    // Rows without {home} are compared as they stand; the replacement changes only those that name
    // a path.
    QCOMPARE(failureText(failing, home.path()), text.replace(u"{home}"_qs, home.path()));
}

// The screens need a GUI application, so the variant without one that other tests use would not do
// here.
QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
