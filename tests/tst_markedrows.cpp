#include "AppHarness.h"
#include "LibraryFixture.h"

#include <QAccessible>
#include <QLocale>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QScopeGuard>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Wendlecast_CorePlugin)
Q_IMPORT_QML_PLUGIN(Wendlecast_ImporterViewPlugin)

// The rows of people whom Photos shows less or holds a favourite, as a
// recent library marks them, in the list as the user first sees it.
class TestMarkedRows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void startingRow_data();
    void startingRow();
};

namespace {

// As every real library of macOS 13 and later has them: Katie, whom the user
// asked Photos to feature less (type 0 and a feedback row of type 2), Maria
// the favourite (type 1), and Anna, neither.
void recentLibrary(AppHarness &harness)
{
    LibraryFixture::Schema schema;
    schema.macOS14 = true;
    schema.userFeedback = true;
    LibraryFixture library(harness.libraryPath(), schema);
    const qint64 katie = library.person(u"Katie"_qs, u"Katie"_qs, 1, 0);
    library.face(katie, library.asset(u"k-1"_qs));
    library.feedback(katie, 2);
    const qint64 maria = library.person(u"Maria"_qs, u"Maria"_qs, 1, 1);
    library.face(maria, library.asset(u"m-1"_qs));
    library.face(library.person(u"Anna"_qs, u"Anna"_qs, 1, 0), library.asset(u"a-1"_qs));
    library.close();
}

QString accessibleName(QQuickItem *item)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
    return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("<none>");
}

} // namespace

void TestMarkedRows::initTestCase()
{
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
}

void TestMarkedRows::startingRow_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("star");
    QTest::addColumn<QString>("note");

    QTest::newRow("featured less") << "en_US"
                                   << "Katie" << false << false << "Shown less in People & Pets";
    QTest::newRow("favourite") << "en_US"
                               << "Maria" << true << true << "Favourite in Photos";
    QTest::newRow("neither") << "en_US"
                             << "Anna" << true << false << "";
    QTest::newRow("featured less, German")
        << "de_DE"
        << "Katie" << false << false << "In Personen & Haustiere seltener gezeigt";
    QTest::newRow("favourite, German") << "de_DE"
                                       << "Maria" << true << true << "Favorit in Fotos";
}

void TestMarkedRows::startingRow()
{
    QFETCH(QString, locale);
    QFETCH(QString, name);
    QFETCH(bool, ticked);
    QFETCH(bool, star);
    QFETCH(QString, note);
    QLocale::setDefault(QLocale(locale));
    const auto english = qScopeGuard(
        [] { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); });

    AppHarness harness;
    recentLibrary(harness);
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(ImporterModel::StageCase::List));
    QQuickItem *row = harness.listRow(harness.rowNamed(name));
    QVERIFY(row);

    QCOMPARE(harness.find(u"tick"_qs, row)->property("checked").toBool(), ticked);
    QCOMPARE(harness.find(u"favoriteStar"_qs, row)->isVisible(), star);
    QQuickItem *noteLabel = harness.find(u"note"_qs, row);
    QCOMPARE(noteLabel->isVisible(), !note.isEmpty());
    if (note.isEmpty())
        return;
    QCOMPARE(AppHarness::text(noteLabel), note);
    // The star is drawn only; screen readers hear the note's words.
    QCOMPARE(accessibleName(noteLabel), note);
    if (star)
        harness.screenshot(u"list-favourite-"_qs + locale);
}

QTEST_MAIN(TestMarkedRows)
#include "tst_markedrows.moc"
