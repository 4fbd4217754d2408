#include "AppHarness.h"
#include "LibraryFixture.h"
#include "RenderFixture.h"

#include <QAccessible>
#include <QLocale>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Wendlecast_CorePlugin)
Q_IMPORT_QML_PLUGIN(Wendlecast_ImporterViewPlugin)

// The look at a person's photos that the list opens from a row, driven
// with the mouse and the keyboard.
class TestPersonPhotos : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void clickOnTheFaceThenEscape();
    void ctrlReturnThenClickOutside();
    void rowMenuOpensIt();
    void manyPhotosWithRendersFirst();
    void inGerman();
};

namespace {

using Case = ImporterModel::StageCase;

// Katie has three photos, of which the first has no render; Maria has 40,
// with renders for the 31st to the 35th only.
void library(AppHarness &harness)
{
    LibraryFixture fixture(harness.libraryPath());
    fixture.personWithPhotos(u"Maria"_qs, 40, u"M"_qs);
    fixture.personWithPhotos(u"Katie"_qs, 3, u"K"_qs);
    fixture.close();
    const QByteArray render = RenderFixture::jpeg(
        RenderFixture::withMarker(QSize(320, 240), QPointF(0.5, 0.5), 40));
    for (const char *photo : {"K-2", "K-3", "M-31", "M-32", "M-33", "M-34", "M-35"})
        RenderFixture::write(harness.libraryPath(), QString::fromLatin1(photo), render);
}

QQuickItem *started(AppHarness &harness)
{
    library(harness);
    if (harness.start() == nullptr || !harness.waitForStage(Case::List))
        return nullptr;
    return harness.find(u"list"_qs);
}

QString accessible(QQuickItem *item, QAccessible::Text text = QAccessible::Name)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(item);
    return interface ? interface->text(text) : u"<none>"_qs;
}

QAccessible::Role role(QQuickItem *item)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(item);
    return interface ? interface->role() : QAccessible::NoRole;
}

// The popup's own item, which the overlay holds: the item that the tiles
// and the name are drawn in.
QQuickItem *popupItem(AppHarness &harness)
{
    QQuickItem *name = harness.find(u"photosName"_qs);
    QQuickItem *item = name;
    while (item != nullptr && !item->inherits("QQuickPopupItem"))
        item = item->parentItem();
    return item;
}

bool popupShown(AppHarness &harness)
{
    QQuickItem *item = popupItem(harness);
    return item != nullptr && item->isVisible() && item->opacity() > 0;
}

QList<QQuickItem *> tiles(AppHarness &harness)
{
    QList<QQuickItem *> found;
    QQuickItem *grid = harness.find(u"photosGrid"_qs);
    if (grid == nullptr)
        return found;
    for (QQuickItem *child : grid->childItems()) {
        if (child->objectName() == u"photoTile"_qs)
            found.append(child);
    }
    return found;
}

// "picture", "placeholder" or "loading", for each tile in order.
QStringList tileStates(AppHarness &harness)
{
    QStringList states;
    for (QQuickItem *tile : tiles(harness)) {
        if (harness.find(u"photoPicture"_qs, tile)->isVisible())
            states << u"picture"_qs;
        else if (harness.find(u"photoPlaceholder"_qs, tile)->isVisible())
            states << u"placeholder"_qs;
        else
            states << u"loading"_qs;
    }
    return states;
}

bool settled(AppHarness &harness)
{
    const QStringList states = tileStates(harness);
    return !states.isEmpty() && !states.contains(u"loading"_qs);
}

} // namespace

void TestPersonPhotos::initTestCase()
{
    // As with a screen reader running from the start.
    QAccessible::setActive(true);
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestPersonPhotos::clickOnTheFaceThenEscape()
{
    AppHarness harness;
    QVERIFY(started(harness));
    QQuickItem *katie = harness.listRow(harness.rowNamed(u"Katie"_qs));
    harness.click(harness.find(u"kindSlot"_qs, katie));

    QVERIFY(popupShown(harness));
    QCOMPARE(AppHarness::text(harness.find(u"photosName"_qs)), u"Katie"_qs);
    QCOMPARE(AppHarness::visibleTexts(harness.find(u"photosCount"_qs)),
             QStringList{u"3 photos"_qs});
    // The two with a render first, then the one without, in a tile as large.
    QTRY_VERIFY(settled(harness));
    QCOMPARE(tileStates(harness), (QStringList{u"picture"_qs, u"picture"_qs, u"placeholder"_qs}));
    const QList<QQuickItem *> shown = tiles(harness);
    QCOMPARE(shown.at(2)->size(), shown.at(0)->size());
    QVERIFY(shown.at(0)->property("source").toString().endsWith(u"/photo/K-2"_qs));
    QVERIFY(shown.at(2)->property("source").toString().endsWith(u"/photo/K-1"_qs));

    // Announced as a dialog with the name; each picture is a named image.
    QCOMPARE(role(popupItem(harness)), QAccessible::Dialog);
    QCOMPARE(accessible(popupItem(harness)), u"Katie"_qs);
    QCOMPARE(role(shown.at(0)), QAccessible::Graphic);
    QCOMPARE(accessible(shown.at(0)), u"Katie, photo 1"_qs);
    QCOMPARE(accessible(shown.at(2)), u"Katie, photo 3, no preview"_qs);
    QTRY_VERIFY(shown.at(0)->hasActiveFocus());
    harness.screenshot(u"photos-popup-en_US"_qs);

    QTest::keyClick(harness.window(), Qt::Key_Escape);
    QTRY_VERIFY(!popupShown(harness));
    // The list is as it was, and so is the row.
    QVERIFY(harness.find(u"tick"_qs, katie)->property("checked").toBool());
}

void TestPersonPhotos::ctrlReturnThenClickOutside()
{
    AppHarness harness;
    QVERIFY(started(harness));
    QQuickItem *katie = harness.listRow(harness.rowNamed(u"Katie"_qs));
    QQuickItem *field = harness.find(u"nameField"_qs, katie);
    harness.click(field);
    QTRY_VERIFY(field->hasActiveFocus());

    QTest::keyClick(harness.window(), Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(popupShown(harness));
    QCOMPARE(AppHarness::text(harness.find(u"photosName"_qs)), u"Katie"_qs);
    // Ctrl+Return only opens the look: the name is as typed.
    QCOMPARE(AppHarness::text(field), u"Katie"_qs);

    // A click outside the popup, in the window's top corner.
    QTest::mouseClick(harness.window(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    QTRY_VERIFY(!popupShown(harness));
    // Focus is back where it was.
    QTRY_VERIFY(field->hasActiveFocus());

    // And a second time, by the Close button.
    QTest::keyClick(harness.window(), Qt::Key_Enter, Qt::ControlModifier);
    QVERIFY(popupShown(harness));
    harness.click(harness.find(u"closePhotos"_qs));
    QTRY_VERIFY(!popupShown(harness));
}

void TestPersonPhotos::rowMenuOpensIt()
{
    AppHarness harness;
    QVERIFY(started(harness));
    QQuickItem *katie = harness.listRow(harness.rowNamed(u"Katie"_qs));
    QQuickItem *field = harness.find(u"nameField"_qs, katie);
    const QPointF at = field->mapToScene(QPointF(field->width() / 2, field->height() / 2));
    QTest::mouseClick(harness.window(), Qt::RightButton, Qt::NoModifier, at.toPoint());
    QQuickItem *item = harness.find(u"showPhotos"_qs);
    QVERIFY(item);
    QTRY_VERIFY(item->isVisible());
    harness.click(item);
    QTRY_VERIFY(popupShown(harness));
    QCOMPARE(AppHarness::text(harness.find(u"photosName"_qs)), u"Katie"_qs);
    QTest::keyClick(harness.window(), Qt::Key_Escape);
    QTRY_VERIFY(!popupShown(harness));

    // From the keyboard: the menu key on the focused row.
    harness.click(field);
    QTRY_VERIFY(field->hasActiveFocus());
    QTest::keyClick(harness.window(), Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(item->isVisible());
    QTest::keyClick(harness.window(), Qt::Key_Down);
    QTest::keyClick(harness.window(), Qt::Key_Return);
    QTRY_VERIFY(popupShown(harness));
}

void TestPersonPhotos::manyPhotosWithRendersFirst()
{
    AppHarness harness;
    QVERIFY(started(harness));
    QQuickItem *maria = harness.listRow(harness.rowNamed(u"Maria"_qs));
    harness.click(harness.find(u"kindSlot"_qs, maria));

    // Open at once, with a tile for each photo to come.
    QVERIFY(popupShown(harness));
    QCOMPARE(tiles(harness).size(), 12);
    QCOMPARE(AppHarness::visibleTexts(harness.find(u"photosCount"_qs)),
             QStringList{u"12 of 40 photos"_qs});
    QTRY_VERIFY(settled(harness));
    QStringList photos;
    for (QQuickItem *tile : tiles(harness))
        photos << tile->property("source").toString().section(u'/', -1);
    QCOMPARE(photos,
             (QStringList{u"M-31"_qs, u"M-32"_qs, u"M-33"_qs, u"M-34"_qs, u"M-35"_qs, u"M-1"_qs,
                          u"M-2"_qs, u"M-3"_qs, u"M-4"_qs, u"M-5"_qs, u"M-6"_qs, u"M-7"_qs}));
    QCOMPARE(tileStates(harness).count(u"picture"_qs), 5);
    QCOMPARE(tileStates(harness).count(u"placeholder"_qs), 7);
}

void TestPersonPhotos::inGerman()
{
    QLocale::setDefault(QLocale(u"de_DE"_qs));
    const auto english = qScopeGuard(
        [] { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); });
    AppHarness harness;
    QVERIFY(started(harness));
    QQuickItem *maria = harness.listRow(harness.rowNamed(u"Maria"_qs));
    harness.click(harness.find(u"kindSlot"_qs, maria));
    QVERIFY(popupShown(harness));
    QCOMPARE(AppHarness::visibleTexts(harness.find(u"photosCount"_qs)),
             QStringList{u"12 von 40 Fotos"_qs});
    QTRY_VERIFY(settled(harness));
    QCOMPARE(accessible(tiles(harness).at(0)), u"Maria, Foto 1"_qs);
    QCOMPARE(accessible(tiles(harness).at(11)), u"Maria, Foto 12, keine Vorschau"_qs);
    QCOMPARE(AppHarness::text(harness.find(u"closePhotos"_qs)), u"Schließen"_qs);
    harness.screenshot(u"photos-popup-de_DE"_qs);
}

QTEST_MAIN(TestPersonPhotos)
#include "tst_personphotos.moc"
