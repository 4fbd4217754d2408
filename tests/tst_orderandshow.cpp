#include "AppHarness.h"
#include "LibraryFixture.h"

#include <QFile>
#include <QLocale>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Wendlecast_CorePlugin)
Q_IMPORT_QML_PLUGIN(Wendlecast_ImporterViewPlugin)

// The menu beside the search that orders the list and picks which rows it
// shows, driven as a user does; the saved file is the same whatever the view.
class TestOrderAndShow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void byNameInGerman();
    void favouritesFirst();
    void petsOnlyThenEveryone();
    void savedFileWhateverTheView();
};

namespace {

using Case = ImporterModel::StageCase;

constexpr int human = 1, dog = 3, cat = 4;

// Most photos first: Zoë 7, Ölaf 6, Rex the dog 5, Émile 4, Ärne 3, Mog
// the cat 2, Oskar 1. Ärne is a favourite, and so is Mog.
void household(AppHarness &harness)
{
    LibraryFixture library(harness.libraryPath());
    const struct {
        const char16_t *name;
        int detectionType;
        int type;
        int photos;
    } people[] = {
        {u"Zoë", human, 0, 7},   {u"Ölaf", human, 0, 6}, {u"Rex", dog, 0, 5},
        {u"Émile", human, 0, 4}, {u"Ärne", human, 1, 3}, {u"Mog", cat, 1, 2},
        {u"Oskar", human, 0, 1},
    };
    int photo = 0;
    for (const auto &p : people) {
        const QString name = QString::fromUtf16(p.name);
        const qint64 key = library.person(name, name, p.detectionType, p.type);
        for (int n = 0; n < p.photos; ++n)
            library.face(key, library.asset(u"P-%1"_qs.arg(++photo)));
    }
    library.close();
}

// The names of the rows the list shows, top to bottom.
QStringList shownNames(AppHarness &harness)
{
    QQuickItem *list = harness.find(u"rows"_qs);
    QStringList names;
    const int count = list->property("count").toInt();
    for (int i = 0; i < count; ++i)
        names << AppHarness::text(harness.find(u"nameField"_qs, harness.listRow(i)));
    return names;
}

// Opens the menu by its button and clicks the item.
void choose(AppHarness &harness, const QString &item)
{
    harness.click(harness.find(u"viewMenuButton"_qs));
    QQuickItem *entry = nullptr;
    QTRY_VERIFY((entry = harness.find(item)) != nullptr && entry->isVisible()
                && entry->property("opacity").toReal() == 1.0);
    harness.click(entry);
    QTRY_VERIFY(!entry->isVisible());
}

QQuickItem *rowOf(AppHarness &harness, const QString &name)
{
    const QStringList names = shownNames(harness);
    const qsizetype at = names.indexOf(name);
    return at < 0 ? nullptr : harness.listRow(int(at));
}

} // namespace

void TestOrderAndShow::initTestCase()
{
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestOrderAndShow::byNameInGerman()
{
    QLocale::setDefault(QLocale(u"de_DE"_qs));
    const auto english = qScopeGuard(
        [] { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); });
    AppHarness harness;
    household(harness);
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    QCOMPARE(shownNames(harness), (QStringList{u"Zoë"_qs, u"Ölaf"_qs, u"Rex"_qs, u"Émile"_qs,
                                               u"Ärne"_qs, u"Mog"_qs, u"Oskar"_qs}));
    QQuickItem *button = harness.find(u"viewMenuButton"_qs);
    QCOMPARE(AppHarness::text(button), u"Meiste Fotos"_qs);

    choose(harness, u"order1"_qs);
    // Letters with marks among their base letters, as German orders them.
    QTRY_COMPARE(shownNames(harness), (QStringList{u"Ärne"_qs, u"Émile"_qs, u"Mog"_qs, u"Ölaf"_qs,
                                                   u"Oskar"_qs, u"Rex"_qs, u"Zoë"_qs}));
    QCOMPARE(AppHarness::text(button), u"Name"_qs);

    choose(harness, u"order0"_qs);
    QTRY_COMPARE(shownNames(harness).first(), u"Zoë"_qs);
}

void TestOrderAndShow::favouritesFirst()
{
    AppHarness harness;
    household(harness);
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    choose(harness, u"order2"_qs);
    // The favourites, then everyone else, each in the order of most photos.
    QTRY_COMPARE(shownNames(harness), (QStringList{u"Ärne"_qs, u"Mog"_qs, u"Zoë"_qs, u"Ölaf"_qs,
                                                   u"Rex"_qs, u"Émile"_qs, u"Oskar"_qs}));
    QCOMPARE(AppHarness::text(harness.find(u"viewMenuButton"_qs)), u"Favourites first"_qs);
}

void TestOrderAndShow::petsOnlyThenEveryone()
{
    AppHarness harness;
    household(harness);
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    QQuickWindow *window = harness.window();

    // Zoë unticked, Rex renamed, as a user does it.
    harness.click(harness.find(u"tick"_qs, rowOf(harness, u"Zoë"_qs)));
    QQuickItem *rexField = harness.find(u"nameField"_qs, rowOf(harness, u"Rex"_qs));
    harness.click(rexField);
    QTRY_VERIFY(rexField->hasActiveFocus());
    QTest::keyClick(window, Qt::Key_End);
    QTest::keyClick(window, 'i');
    QTest::keyClick(window, 'e');
    QTest::keyClick(window, Qt::Key_Tab);

    choose(harness, u"show2"_qs);
    QTRY_COMPARE(shownNames(harness), (QStringList{u"Rexie"_qs, u"Mog"_qs}));
    QCOMPARE(AppHarness::text(harness.find(u"viewMenuButton"_qs)), u"Most photos · Pets"_qs);
    // Select All answers for the rows shown: both pets are ticked.
    QQuickItem *select = harness.find(u"selectAll"_qs);
    QCOMPARE(AppHarness::text(select), u"Unselect All"_qs);
    harness.click(select);
    QTRY_COMPARE(AppHarness::text(select), u"Select All"_qs);
    QVERIFY(!harness.find(u"tick"_qs, rowOf(harness, u"Mog"_qs))->property("checked").toBool());
    // The bar counts what goes into the file, as with a search: the four
    // people still ticked.
    QCOMPARE(harness.model()->chosenCount(), 4);

    choose(harness, u"show1"_qs);
    QTRY_COMPARE(shownNames(harness),
                 (QStringList{u"Zoë"_qs, u"Ölaf"_qs, u"Émile"_qs, u"Ärne"_qs, u"Oskar"_qs}));

    choose(harness, u"show0"_qs);
    QTRY_COMPARE(shownNames(harness), (QStringList{u"Zoë"_qs, u"Ölaf"_qs, u"Rexie"_qs, u"Émile"_qs,
                                                   u"Ärne"_qs, u"Mog"_qs, u"Oskar"_qs}));
    const auto ticked = [&](const QString &name) {
        return harness.find(u"tick"_qs, rowOf(harness, name))->property("checked").toBool();
    };
    QVERIFY(!ticked(u"Zoë"_qs));
    QVERIFY(!ticked(u"Rexie"_qs));
    QVERIFY(!ticked(u"Mog"_qs));
    QVERIFY(ticked(u"Ölaf"_qs));
    QCOMPARE(AppHarness::text(harness.find(u"viewMenuButton"_qs)), u"Most photos"_qs);
}

void TestOrderAndShow::savedFileWhateverTheView()
{
    AppHarness harness;
    household(harness);
    for (int n = 1; n <= 28; ++n)
        harness.photos->answer(u"P-%1"_qs.arg(n), u"cloud-%1"_qs.arg(n));
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    harness.click(harness.find(u"tick"_qs, rowOf(harness, u"Oskar"_qs)));

    const auto save = [&](const QString &file) {
        harness.panel->answer = harness.home() + u'/' + file;
        harness.click(harness.find(u"save"_qs));
        if (!harness.waitForStage(Case::Saved))
            return QByteArray();
        QFile saved(*harness.panel->answer);
        if (!saved.open(QIODevice::ReadOnly))
            return QByteArray();
        // The moment of saving is the one thing that may differ.
        return QString::fromUtf8(saved.readAll())
            .replace(QRegularExpression(u"\"[0-9]{4}-[0-9]{2}-[0-9]{2}T[^\"]*\""_qs),
                     u"\"<time>\""_qs)
            .toUtf8();
    };
    const QByteArray everyone = save(u"everyone.json"_qs);
    QVERIFY(everyone.contains("Zoë"));
    QVERIFY(!everyone.contains("Oskar"));

    harness.click(harness.find(u"startOver"_qs));
    QVERIFY(harness.waitForStage(Case::List));
    // The view lasts across readings, while the window is open.
    choose(harness, u"order1"_qs);
    choose(harness, u"show2"_qs);
    QTRY_COMPARE(shownNames(harness), (QStringList{u"Mog"_qs, u"Rex"_qs}));
    harness.click(harness.find(u"tick"_qs, harness.listRow(0))); // Mog unticked
    choose(harness, u"show0"_qs);
    QTRY_COMPARE(shownNames(harness).first(), u"Ärne"_qs);
    harness.click(harness.find(u"tick"_qs, rowOf(harness, u"Oskar"_qs)));
    harness.click(harness.find(u"tick"_qs, rowOf(harness, u"Mog"_qs)));
    choose(harness, u"show2"_qs);
    const QByteArray pets = save(u"pets.json"_qs);
    QCOMPARE(pets, everyone);
}

QTEST_MAIN(TestOrderAndShow)
#include "tst_orderandshow.moc"
