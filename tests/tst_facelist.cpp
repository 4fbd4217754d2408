#include "AppHarness.h"
#include "ImporterModel.h"
#include "LibraryFixture.h"
#include "ReadFlow.h"
#include "RenderFixture.h"
#include "RowListModel.h"

#include <QAccessible>
#include <QLocale>
#include <QPainter>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Wendlecast_CorePlugin)
Q_IMPORT_QML_PLUGIN(Wendlecast_ImporterViewPlugin)

namespace {

using Kind = ApplePerson::Kind;
using Case = ImporterModel::StageCase;

QString uuid(int n)
{
    return QStringLiteral("%1-0000-4000-8000-000000000000")
        .arg(n, 8, 16, QLatin1Char('0'))
        .toUpper();
}

// Until the reader fills in faces, the rows are set on the window's model
// directly, on top of a library that holds one person so the list comes up.
ApplePerson person(int n, const QString &name, Kind kind, bool withFace)
{
    ApplePerson result;
    result.id = n;
    result.displayName = name;
    result.kind = kind;
    result.photos = {uuid(n)};
    if (withFace)
        result.face = ApplePerson::Face{uuid(n), 0.5, 0.55, 0.3, 1};
    return result;
}

// A render whose face is a disc of a colour of the person's own.
void render(const QString &library, int n, QColor colour)
{
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(225, 220, 210));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QPointF(200, 135), 55, 55);
    painter.end();
    RenderFixture::write(library, uuid(n), RenderFixture::jpeg(picture));
}

QString accessibleName(QQuickItem *item)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
    return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("<none>");
}

bool faceShown(const AppHarness &harness, QQuickItem *row)
{
    return harness.find(u"kindSlot"_qs, row)->property("faceShown").toBool();
}

} // namespace

class TestFaceList : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void facesFillTheKindSlot();
};

void TestFaceList::initTestCase()
{
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestFaceList::facesFillTheKindSlot()
{
    AppHarness harness;
    LibraryFixture library(harness.libraryPath());
    library.personWithPhotos(u"Anna"_qs, 1, u"a"_qs);
    library.close();
    render(harness.libraryPath(), 1, QColor(200, 120, 90));
    render(harness.libraryPath(), 2, QColor(120, 90, 60));
    // Rex's render is missing; Mia has no face at all.
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    harness.model()->rows()->setRows(ReadFlow::rowsFor({
        person(1, u"Anna"_qs, Kind::person, true),
        person(2, u"Biscuit"_qs, Kind::dog, true),
        person(3, u"Rex"_qs, Kind::dog, true),
        person(4, u"Mia"_qs, Kind::cat, false),
    }));

    QQuickItem *anna = harness.listRow(0);
    QQuickItem *biscuit = harness.listRow(1);
    QQuickItem *rex = harness.listRow(2);
    QQuickItem *mia = harness.listRow(3);
    QVERIFY(
        QTest::qWaitFor([&] { return faceShown(harness, anna) && faceShown(harness, biscuit); }));
    harness.screenshot(u"list-faces"_qs);

    // A face in place of the symbol; a pet's face keeps a badge of its kind.
    QVERIFY(!harness.find(u"kindIcon"_qs, anna)->isVisible());
    QVERIFY(!harness.find(u"kindBadge"_qs, anna)->isVisible());
    QVERIFY(harness.find(u"kindBadge"_qs, biscuit)->isVisible());
    QQuickItem *picture = harness.find(u"face"_qs, anna);
    QCOMPARE(picture->width(), 28.0);
    const QImage drawn = harness.window()->grabWindow().copy(
        picture->mapRectToScene(QRectF(0, 0, 28, 28)).toRect());
    // Anna's own colour in the middle, not the background around her face.
    const QColor middle = drawn.pixelColor(14, 14);
    QVERIFY2(qAbs(middle.red() - 200) < 25 && qAbs(middle.green() - 120) < 25,
             qPrintable(middle.name()));

    // No render, or no face: the symbol stays.
    QVERIFY(QTest::qWaitFor([&] {
        return harness.find(u"face"_qs, rex)->property("status").toInt() == 1; // Image.Ready
    }));
    for (QQuickItem *row : {rex, mia}) {
        QVERIFY(!faceShown(harness, row));
        QVERIFY(harness.find(u"kindIcon"_qs, row)->isVisible());
        QVERIFY(!harness.find(u"kindBadge"_qs, row)->isVisible());
    }
    QCOMPARE(harness.find(u"face"_qs, mia)->property("source").toUrl(), QUrl());

    // Screen readers hear the same with or without a face.
    QCOMPARE(accessibleName(harness.find(u"kindSlot"_qs, anna)), u"Person"_qs);
    QCOMPARE(accessibleName(harness.find(u"kindSlot"_qs, biscuit)), u"Dog"_qs);
    QCOMPARE(accessibleName(harness.find(u"kindSlot"_qs, rex)), u"Dog"_qs);
    QCOMPARE(accessibleName(harness.find(u"kindSlot"_qs, mia)), u"Cat"_qs);
    QCOMPARE(accessibleName(harness.find(u"tick"_qs, anna)), u"Anna"_qs);
}

QTEST_MAIN(TestFaceList)
#include "tst_facelist.moc"
