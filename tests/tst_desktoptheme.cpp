#include "AppHarness.h"
#include "ImporterModel.h"
#include "LibraryFixture.h"
#include "RenderFixture.h"

#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QPalette>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSettings>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Wendlecast_CorePlugin)
Q_IMPORT_QML_PLUGIN(Wendlecast_ImporterViewPlugin)

// The window on a KDE Plasma desktop, its colours coming the way a user's
// do: from the kdeglobals that Qt's KDE platform theme reads (on the xcb
// platform; CTest runs this on a virtual X server with the scheme's file).
// Every part of the window takes the desktop's colours, not some of them.
using Case = ImporterModel::StageCase;
Q_DECLARE_METATYPE(ImporterModel::StageCase)

namespace {

// A colour of the desktop's scheme, read from the kdeglobals the theme reads.
QColor schemeColour(const QString &group, const QString &key)
{
    const QString file = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/kdeglobals");
    QSettings settings(file, QSettings::IniFormat);
    const QStringList rgb = settings.value(u"Colors:"_qs + group + u'/' + key).toStringList();
    if (rgb.size() != 3)
        return {};
    return QColor(rgb.at(0).toInt(), rgb.at(1).toInt(), rgb.at(2).toInt());
}

// "breezedark": the scheme the kdeglobals names, for the screenshots.
QString schemeName()
{
    const QString file = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/kdeglobals");
    return QSettings(file, QSettings::IniFormat).value(u"ColorScheme"_qs).toString().toLower();
}

int distance(const QColor &a, const QColor &b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

QRect sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
}

// The colour most pixels of `rect` have: a control's fill, whatever text or
// frame is drawn on it.
QColor mostCommon(const QImage &image, const QRect &rect)
{
    QHash<QRgb, int> counts;
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000];
    }
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return QColor(best);
}

// The average colour of the pixels of `rect`.
QColor average(const QImage &image, const QRect &rect)
{
    double red = 0, green = 0, blue = 0;
    int count = 0;
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red();
            green += c.green();
            blue += c.blue();
            ++count;
        }
    }
    if (count == 0)
        return {};
    return QColor(int(red / count + 0.5), int(green / count + 0.5), int(blue / count + 0.5));
}

// The pixel of `rect` that differs most from its fill: the colour text is drawn in.
QColor ink(const QImage &image, const QRect &rect)
{
    const QColor fill = mostCommon(image, rect);
    QColor inkColour = fill;
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (distance(c, fill) > distance(inkColour, fill))
                inkColour = c;
        }
    }
    return inkColour;
}

} // namespace

class TestDesktopTheme : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void listTakesTheDesktopColours();
    void cardsTakeTheDesktopColours_data();
    void cardsTakeTheDesktopColours();
    void photosAndViewMenuTakeTheDesktopColours();
};

void TestDesktopTheme::initTestCase()
{
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    if (qEnvironmentVariable("XDG_CURRENT_DESKTOP") != u"KDE"_qs
        || !schemeColour(u"Window"_qs, u"BackgroundNormal"_qs).isValid())
        QSKIP("needs a KDE desktop's kdeglobals (run through tests/support/on-xvfb.sh)");
}

void TestDesktopTheme::listTakesTheDesktopColours()
{
    AppHarness harness;
    LibraryFixture library(harness.libraryPath());
    library.personWithPhotos(QStringLiteral("Anna"), 2, QStringLiteral("a"));
    library.personWithPhotos(QStringLiteral("Max"), 1, QStringLiteral("m"));
    library.close();
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    QTest::qWait(100);
    const QImage image = harness.window()->grabWindow();
    harness.screenshot(u"kde-"_qs + schemeName() + u"-list"_qs);

    const QColor window = schemeColour(u"Window"_qs, u"BackgroundNormal"_qs);
    const QColor windowText = schemeColour(u"Window"_qs, u"ForegroundNormal"_qs);
    const QColor view = schemeColour(u"View"_qs, u"BackgroundNormal"_qs);
    const QColor button = schemeColour(u"Button"_qs, u"BackgroundNormal"_qs);

    const auto fillOf = [&](const QString &name, QQuickItem *root = nullptr) {
        QQuickItem *item = harness.find(name, root);
        return item ? mostCommon(image, sceneRect(item)) : QColor();
    };
    QCOMPARE_LE(distance(fillOf(u"header"_qs), window), 6);
    QCOMPARE_LE(distance(ink(image, sceneRect(harness.find(u"header"_qs))), windowText), 40);
    QCOMPARE_LE(distance(fillOf(u"search"_qs), view), 6);
    // The empty field's placeholder can be read.
    QCOMPARE_GE(distance(ink(image, sceneRect(harness.find(u"search"_qs)).adjusted(4, 4, -4, -4)),
                         fillOf(u"search"_qs)),
                60);
    QCOMPARE_LE(distance(fillOf(u"rows"_qs), view), 6);
    QCOMPARE_LE(distance(fillOf(u"bar"_qs), window), 6);
    // Both rows, the alternating one too, in the colours of a view.
    for (int row = 0; row < 2; ++row) {
        QQuickItem *item = harness.listRow(row);
        QCOMPARE_LE(distance(mostCommon(image, sceneRect(item)), view), 20);
        QCOMPARE_LE(distance(ink(image, sceneRect(harness.find(u"nameField"_qs, item))),
                             schemeColour(u"View"_qs, u"ForegroundNormal"_qs)),
                    40);
    }
    // Fusion shades a button's face from top to bottom; on average, beside
    // its title, it is the desktop's button.
    const QRect select = sceneRect(harness.find(u"selectAll"_qs));
    QCOMPARE_LE(
        distance(average(image, QRect(select.left() + 3, select.top() + 3, 6, select.height() - 6)),
                 button),
        24);
}

void TestDesktopTheme::cardsTakeTheDesktopColours_data()
{
    QTest::addColumn<Case>("stage");
    QTest::newRow("failed") << Case::Failed;
    QTest::newRow("access") << Case::NeedsDiskAccess;
}

void TestDesktopTheme::cardsTakeTheDesktopColours()
{
    QFETCH(Case, stage);
    AppHarness harness;
    if (stage == Case::NeedsDiskAccess)
        LibraryFixture::refuseDatabase(harness.libraryPath());
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(stage));
    QTest::qWait(100);
    const QImage image = harness.window()->grabWindow();
    const QRect card = sceneRect(harness.screen());
    QCOMPARE_LE(
        distance(mostCommon(image, card), schemeColour(u"Window"_qs, u"BackgroundNormal"_qs)), 6);
    QCOMPARE_LE(distance(ink(image, card), schemeColour(u"Window"_qs, u"ForegroundNormal"_qs)), 40);
}

// The look at a person's photos and the menu beside the search, each over
// the list: drawn in the desktop's window colours like the rest.
void TestDesktopTheme::photosAndViewMenuTakeTheDesktopColours()
{
    AppHarness harness;
    LibraryFixture library(harness.libraryPath());
    library.personWithPhotos(QStringLiteral("Anna"), 14, QStringLiteral("A"));
    library.personWithPhotos(QStringLiteral("Max"), 1, QStringLiteral("M"));
    library.close();
    for (const char *photo : {"A-2", "A-3", "A-5", "A-8"})
        RenderFixture::write(
            harness.libraryPath(), QString::fromLatin1(photo),
            RenderFixture::jpeg(RenderFixture::withMarker(QSize(320, 240), QPointF(0.5, 0.5), 40)));
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    const QColor window = schemeColour(u"Window"_qs, u"BackgroundNormal"_qs);
    const QColor windowText = schemeColour(u"Window"_qs, u"ForegroundNormal"_qs);

    harness.click(harness.find(u"kindSlot"_qs, harness.listRow(0)));
    QQuickItem *name = harness.find(u"photosName"_qs);
    QVERIFY(name);
    QTRY_VERIFY(harness.find(u"photoPicture"_qs) && harness.find(u"photoPicture"_qs)->isVisible());
    QTest::qWait(300);
    QImage image = harness.window()->grabWindow();
    harness.screenshot(u"kde-"_qs + schemeName() + u"-photos"_qs);
    // The popup's own item: the band beside the photos and the name.
    const QRect popup = sceneRect(name->parentItem()->parentItem());
    QCOMPARE_LE(distance(mostCommon(image, QRect(popup.left() + 2, popup.top() + 2, 10,
                                                 popup.height() - 4)),
                         window),
                6);
    QCOMPARE_LE(distance(ink(image, sceneRect(name)), windowText), 40);
    QTest::keyClick(harness.window(), Qt::Key_Escape);
    QTRY_VERIFY(!name->isVisible());

    harness.click(harness.find(u"viewMenuButton"_qs));
    QQuickItem *entry = nullptr;
    QTRY_VERIFY((entry = harness.find(u"order1"_qs)) != nullptr && entry->isVisible()
                && entry->parentItem() != nullptr);
    QTest::qWait(300);
    image = harness.window()->grabWindow();
    harness.screenshot(u"kde-"_qs + schemeName() + u"-view-menu"_qs);
    QCOMPARE_LE(distance(ink(image, sceneRect(entry)), windowText), 60);
}

QTEST_MAIN(TestDesktopTheme)
#include "tst_desktoptheme.moc"
