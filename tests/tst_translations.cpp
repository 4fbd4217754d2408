#include "AppHarness.h"
#include "ImporterModel.h"
#include "LibraryFixture.h"

#include <QDir>
#include <QLocale>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(Wendlecast_CorePlugin)
Q_IMPORT_QML_PLUGIN(Wendlecast_ImporterViewPlugin)

// The screens in the locale the program starts in: the window picks its
// translation the way it does for a user, from the default locale.
namespace {

using Case = ImporterModel::StageCase;

// Anna in 1234 photos and Max in 2, one of which is not in iCloud Photos.
void twoPeople(AppHarness &harness)
{
    LibraryFixture library(harness.libraryPath());
    library.exec("BEGIN");
    library.personWithPhotos(QStringLiteral("Anna"), 1234, QStringLiteral("a"));
    library.personWithPhotos(QStringLiteral("Max"), 2, QStringLiteral("m"));
    library.exec("COMMIT");
    library.close();
    for (int n = 1; n <= 1234; ++n)
        harness.photos->answer(QStringLiteral("a-%1").arg(n), QStringLiteral("cloud-a-%1").arg(n));
    harness.photos->answer(QStringLiteral("m-1"), QStringLiteral("cloud-m-1"));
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
};

void TestTranslations::initTestCase()
{
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
}

void TestTranslations::cleanup()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTranslations::screens_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<Case>("stage");
    // What the screen shows, its texts first, then its buttons; for the
    // reading screen, the whole window. {message} stands for the failure.
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("German: reading")
        << u"de_DE"_qs << Case::Reading
        << QStringList{u"Bring deine Leute zu Wendlecast"_qs,
                       u"Alle, die du in Fotos → Personen & Haustiere benannt hast, mit "
                       "jedem Foto, auf dem Fotos sie gefunden hat. In Fotos ändert sich "
                       "nichts."_qs,
                       u"Personen & Haustiere werden gelesen …"_qs};
    // The failure itself is the library's own text, shown unchanged.
    QTest::newRow("German: failed")
        << u"de_DE"_qs << Case::Failed
        << QStringList{u"{message}"_qs, u"Erneut versuchen (default)"_qs};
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
    QTest::newRow("Austrian German: list")
        << u"de_AT"_qs << Case::List
        << QStringList{u"Suchen"_qs,        u"1\u00A0234 Fotos"_qs,
                       u"2 Fotos"_qs,       u"2 ausgewählt · 1\u00A0236 Fotos"_qs,
                       u"Alle abwählen"_qs, u"Für iPhone sichern …"_qs};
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
                       "wiederherstellen → „\u2068Wendlecast from Photos.json\u2069“ wählen."_qs,
                       u"Im Finder zeigen"_qs,
                       u"Neu beginnen"_qs};

    QTest::newRow("English: list") << u"en_US"_qs << Case::List
                                   << QStringList{u"Search"_qs,       u"1,234 photos"_qs,
                                                  u"2 photos"_qs,     u"2 chosen · 1,236 photos"_qs,
                                                  u"Unselect All"_qs, u"Save for iPhone…"_qs};
    QTest::newRow("English: saved")
        << u"en_US"_qs << Case::Saved
        << QStringList{u"Saved for your iPhone"_qs,
                       u"2 people and pets · 1,235 photos"_qs,
                       u"1 photo isn't in iCloud Photos, so it stays out."_qs,
                       u"On your iPhone, open Wendlecast."_qs,
                       u"If it backs up to this folder in iCloud Drive, the names come in by "
                       "themselves. If not: Settings → Restore from a backup file → choose "
                       "“\u2068Wendlecast from Photos.json\u2069”."_qs,
                       u"Show in Finder"_qs,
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
    gated->hold(1);
    // Never leave the worker waiting, or the program could not end.
    const auto open = qScopeGuard([&] { gated->release(); });
    if (stage == Case::NeedsDiskAccess) {
        // A library whose database cannot be opened reads as missing access.
        QVERIFY(QDir().mkpath(harness.libraryPath()));
    } else if (stage != Case::Failed && stage != Case::Reading) {
        if (stage == Case::Saving)
            harness.photos = gated;
        twoPeople(harness);
        harness.panel->answer = harness.home() + u"/out.json"_qs;
    }

    if (stage == Case::Reading) {
        QVERIFY(harness.start(false));
        // The reading starts once the event loop turns; this is the first frame.
        QCOMPARE(harness.screen()->objectName(), u"reading"_qs);
        QCOMPARE(AppHarness::visibleTexts(harness.window()->contentItem()), shown);
    } else {
        QVERIFY(harness.start());
        if (stage == Case::Saving || stage == Case::Saved) {
            QVERIFY(harness.waitForStage(Case::List));
            harness.click(harness.find(u"save"_qs));
        }
        QVERIFY(harness.waitForStage(stage));
        shown.replaceInStrings(u"{message}"_qs,
                               u"There's no Photos library at %1."_qs.arg(harness.libraryPath()));
        QCOMPARE(AppHarness::visibleTexts(harness.screen()) + AppHarness::buttons(harness.screen()),
                 shown);
    }
    // The program's name stays as it is in every language.
    QCOMPARE(harness.window()->title(), u"Wendlecast Importer"_qs);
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

    QQuickItem *max = harness.listRow(harness.rowNamed(u"Max"_qs));
    QVERIFY(max);
    QStringList seen = AppHarness::visibleTexts(harness.find(u"photoCount"_qs, max));
    harness.click(harness.find(u"tick"_qs, max));
    seen += AppHarness::visibleTexts(harness.find(u"countLine"_qs));
    harness.click(harness.find(u"tick"_qs, max));

    harness.click(harness.find(u"save"_qs));
    QVERIFY(harness.waitForStage(Case::Saved));
    seen += AppHarness::visibleTexts(harness.find(u"counts"_qs));
    seen += AppHarness::visibleTexts(harness.find(u"unmatched"_qs));
    QCOMPARE(seen, shown);
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
