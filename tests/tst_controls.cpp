#include "AppHarness.h"
#include "ImporterModel.h"
#include "LibraryFixture.h"
#include "LookRows.h"
#include "StageScreen.h"

#include <QDir>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QPalette>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Wendlecast_CorePlugin)
Q_IMPORT_QML_PLUGIN(Wendlecast_ImporterViewPlugin)

// The controls as a keyboard user and a user of a dark desktop see them:
// focus always shows, buttons give their titles room, the select button
// keeps its width, and nothing disappears in a dark palette.
using Case = ImporterModel::StageCase;
Q_DECLARE_METATYPE(ImporterModel::StageCase)

namespace {

constexpr int catType = 4, hiddenType = -1;

double luminance(const QColor &c)
{
    auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QRect sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
}

// The least, over the four sides of `rect`, of how far the pixels 2 and 3
// points out from the middle of the side changed from `before` to `after`.
double ringContrast(const QImage &before, const QImage &after, const QRect &rect)
{
    const QPoint centre = rect.center();
    const QList<QPair<QPoint, QPoint>> sides{{{centre.x(), rect.top()}, {0, -1}},
                                             {{centre.x(), rect.bottom()}, {0, 1}},
                                             {{rect.left(), centre.y()}, {-1, 0}},
                                             {{rect.right(), centre.y()}, {1, 0}}};
    double least = 100;
    for (const auto &[edge, outward] : sides) {
        double most = 1;
        for (int distance : {2, 3}) {
            const QPoint p = edge + outward * distance;
            most = std::max(most, contrast(before.pixelColor(p), after.pixelColor(p)));
        }
        least = std::min(least, most);
    }
    return least;
}

// Every visible control under `item` that inherits one of `types`.
void controls(QQuickItem *item, const QList<const char *> &types, QList<QQuickItem *> &found)
{
    if (!item->isVisible())
        return;
    for (const char *type : types) {
        if (item->inherits(type)) {
            found.append(item);
            return;
        }
    }
    for (QQuickItem *child : item->childItems())
        controls(child, types, found);
}

void buttons(QQuickItem *item, QList<QQuickItem *> &found)
{
    controls(item, {"QQuickButton"}, found);
}

// How far a control's outline stands out from what is around it: the most,
// over the four sides, of the contrast between the pixels on the side (and
// just inside it) and the pixel 4 points out from the side's middle.
double outlineContrast(const QImage &image, const QRect &rect)
{
    const QPoint centre = rect.center();
    const QList<QPair<QPoint, QPoint>> sides{{{centre.x(), rect.top()}, {0, -1}},
                                             {{centre.x(), rect.bottom()}, {0, 1}},
                                             {{rect.left(), centre.y()}, {-1, 0}},
                                             {{rect.right(), centre.y()}, {1, 0}}};
    double most = 1;
    for (const auto &[edge, outward] : sides) {
        const QColor around = image.pixelColor(edge + outward * 4);
        for (int inside : {0, 1})
            most = std::max(most, contrast(image.pixelColor(edge - outward * inside), around));
    }
    return most;
}

// How far what is drawn inside `rect` stands out from what is around it:
// the most contrast of any pixel inside with the pixel 4 points left of it.
double inkContrast(const QImage &image, const QRect &rect)
{
    const QColor around = image.pixelColor(rect.left() - 4, rect.center().y());
    double most = 1;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            most = std::max(most, contrast(image.pixelColor(x, y), around));
    }
    return most;
}

// Builds what `stage` needs and drives the window there, in the palette of
// the global data row.
bool reach(AppHarness &harness, Case stage)
{
    if (stage == Case::NeedsDiskAccess) {
        LibraryFixture::refuseDatabase(harness.libraryPath());
    } else if (stage != Case::Failed) {
        LibraryFixture library(harness.libraryPath());
        library.personWithPhotos(QStringLiteral("Anna"), 2, QStringLiteral("a"));
        const qint64 mia = library.person(QStringLiteral("Mia"), QStringLiteral("Mia"), catType,
                                          hiddenType);
        library.face(mia, library.asset(QStringLiteral("c-1")));
        library.close();
        harness.photos->answer(QStringLiteral("a-1"), QStringLiteral("cloud-a-1"));
        // A folder that is not there makes the save fail.
        harness.panel->answer = harness.home()
                                + (stage == Case::SaveFailed ? QStringLiteral("/missing/out.json")
                                                             : QStringLiteral("/out.json"));
    }
    if (harness.start() == nullptr)
        return false;
    if (LookRows::dark())
        harness.setPalette(AppHarness::darkPalette());
    if (stage == Case::Saved || stage == Case::SaveFailed) {
        if (!harness.waitForStage(Case::List))
            return false;
        harness.click(harness.find(QStringLiteral("save")));
    }
    return harness.waitForStage(stage);
}

// The screenshot of the current test row, named after it.
QString shotName(const QString &prefix)
{
    const char *tag = QTest::currentDataTag();
    const bool tagged = tag != nullptr && *tag != 0;
    return LookRows::shotName(tagged ? prefix + u'-' + QString::fromLatin1(tag) : prefix);
}

} // namespace

class TestControls : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();
    void focusShowsAsARing_data();
    void focusShowsAsARing();
    void tabShowsWhereFocusGoes_data();
    void tabShowsWhereFocusGoes();
    void buttonsGiveTheirTitlesRoom_data();
    void buttonsGiveTheirTitlesRoom();
    void selectButtonKeepsItsWidth();
    void tickBoxStandsOutFromItsRow();
    void everyControlStandsOut_data();
    void everyControlStandsOut();
};

// Every test in English and German, each in a light and a dark palette.
void TestControls::initTestCase_data()
{
    LookRows::add();
}

void TestControls::initTestCase()
{
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
}

void TestControls::init()
{
    QFETCH_GLOBAL(QString, locale);
    QLocale::setDefault(QLocale(locale));
}

void TestControls::cleanup()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestControls::focusShowsAsARing_data()
{
    QTest::addColumn<Case>("stage");
    QTest::addColumn<QString>("control");
    const QList<QPair<Case, QString>> controls{
        {Case::Failed, QStringLiteral("tryAgain")},
        {Case::NeedsDiskAccess, QStringLiteral("openSettings")},
        {Case::NeedsDiskAccess, QStringLiteral("tryAgain")},
        {Case::Saved, QStringLiteral("showInFinder")},
        {Case::Saved, QStringLiteral("backToList")},
        {Case::Saved, QStringLiteral("startOver")},
        {Case::SaveFailed, QStringLiteral("backToList")},
        {Case::SaveFailed, QStringLiteral("saveElsewhere")},
        {Case::List, QStringLiteral("search")},
        {Case::List, QStringLiteral("selectAll")},
        {Case::List, QStringLiteral("save")},
        {Case::List, QStringLiteral("tick")},
        {Case::List, QStringLiteral("nameField")},
        // In Mia's row, which is unticked and so dimmed.
        {Case::List, QStringLiteral("dimmed tick")},
        {Case::List, QStringLiteral("dimmed nameField")},
    };
    for (const auto &[stage, control] : controls)
        QTest::newRow(qPrintable(StageScreen::of(stage).name + u' ' + control)) << stage << control;
}

void TestControls::focusShowsAsARing()
{
    QFETCH(Case, stage);
    QFETCH(QString, control);
    AppHarness harness;
    QVERIFY(reach(harness, stage));
    QQuickWindow *window = harness.window();
    const bool dimmed = control.startsWith(u"dimmed "_qs);
    if (dimmed)
        control.remove(0, 7);
    QQuickItem *item = harness.find(control, dimmed ? harness.listRow(1) : harness.screen());
    QVERIFY(item);
    // A tick box's ring goes round its box.
    QQuickItem *ringed = control == u"tick"_qs ? item->property("indicator").value<QQuickItem *>()
                                               : item;
    QList<QQuickItem *> others;
    buttons(harness.screen(), others);
    others.removeAll(item);

    // Each screen comes with focus on its first control: take it away,
    // so that the ring is seen to come.
    QTRY_VERIFY(window->activeFocusItem());
    QQuickItem *first = window->activeFocusItem();
    first->setFocus(false);
    QTRY_VERIFY(!first->hasActiveFocus());
    QTest::qWait(50);
    const QImage before = window->grabWindow();
    item->forceActiveFocus(Qt::TabFocusReason);
    QTRY_VERIFY(item->hasActiveFocus());
    QTest::qWait(50);
    const QImage after = window->grabWindow();

    const double ring = ringContrast(before, after, sceneRect(ringed));
    QVERIFY2(ring >= 3.0, qPrintable(QStringLiteral("ring contrast %1").arg(ring)));
    // Every other button, the default one too, looks as it did: focus is
    // never mistaken for the default button's look.
    for (QQuickItem *other : std::as_const(others)) {
        const double unchanged = ringContrast(before, after, sceneRect(other));
        QVERIFY2(unchanged < 1.1, qPrintable(other->objectName()));
    }
    harness.screenshot(shotName(QStringLiteral("focus")));
}

void TestControls::tabShowsWhereFocusGoes_data()
{
    QTest::addColumn<Case>("stage");
    QTest::addColumn<QString>("arrival");   // the button with focus as the screen comes
    QTest::addColumn<QStringList>("order"); // the buttons Tab reaches, in turn
    QTest::newRow("failed") << Case::Failed << u"tryAgain"_qs
                            << QStringList{u"openLibrary"_qs, u"tryAgain"_qs};
    QTest::newRow("access") << Case::NeedsDiskAccess << u"openSettings"_qs
                            << QStringList{u"tryAgain"_qs, u"openSettings"_qs};
    QTest::newRow("saved") << Case::Saved << u"showInFinder"_qs
                           << QStringList{u"backToList"_qs, u"startOver"_qs, u"showInFinder"_qs};
    QTest::newRow("save failed") << Case::SaveFailed << u"backToList"_qs
                                 << QStringList{u"saveElsewhere"_qs, u"backToList"_qs};
}

// With the keyboard alone, as a user gets there: every Tab lands on a
// button and draws its ring.
void TestControls::tabShowsWhereFocusGoes()
{
    QFETCH(Case, stage);
    QFETCH(QString, arrival);
    QFETCH(QStringList, order);
    AppHarness harness;
    QVERIFY(reach(harness, stage));
    QQuickWindow *window = harness.window();
    // The screen comes with focus on its first button, ring and all.
    QTRY_VERIFY(window->activeFocusItem());
    QQuickItem *first = window->activeFocusItem();
    QCOMPARE(first->objectName(), arrival);
    QTest::qWait(50);
    QImage before = window->grabWindow();
    first->setFocus(false);
    QTRY_VERIFY(!first->hasActiveFocus());
    QTest::qWait(50);
    const double arrivalRing = ringContrast(window->grabWindow(), before, sceneRect(first));
    QVERIFY2(arrivalRing >= 3.0,
             qPrintable(QStringLiteral("%1: ring contrast %2").arg(arrival).arg(arrivalRing)));
    first->forceActiveFocus(Qt::TabFocusReason);
    QTest::qWait(50);
    for (const QString &expected : std::as_const(order)) {
        QTest::keyClick(window, Qt::Key_Tab);
        QQuickItem *focused = window->activeFocusItem();
        QVERIFY(focused);
        QCOMPARE(focused->objectName(), expected);
        QTest::qWait(50);
        const QImage after = window->grabWindow();
        const double ring = ringContrast(before, after, sceneRect(focused));
        QVERIFY2(ring >= 3.0,
                 qPrintable(QStringLiteral("%1: ring contrast %2").arg(expected).arg(ring)));
        before = after;
    }
}

void TestControls::buttonsGiveTheirTitlesRoom_data()
{
    QTest::addColumn<Case>("stage");
    for (const Case stage :
         {Case::Failed, Case::NeedsDiskAccess, Case::List, Case::Saved, Case::SaveFailed})
        QTest::newRow(qPrintable(StageScreen::of(stage).name)) << stage;
}

void TestControls::buttonsGiveTheirTitlesRoom()
{
    QFETCH(Case, stage);
    AppHarness harness;
    QVERIFY(reach(harness, stage));
    QList<QQuickItem *> found;
    buttons(harness.screen(), found);
    QVERIFY(!found.isEmpty());
    for (QQuickItem *button : std::as_const(found)) {
        const QString title = button->property("text").toString();
        const double titleWidth =
            QFontMetricsF(button->property("font").value<QFont>()).horizontalAdvance(title);
        // As much room on each side as a push button of the platform gives.
        const double room = (button->width() - titleWidth) / 2;
        QVERIFY2(room >= 11.5, qPrintable(QStringLiteral("%1: %2").arg(title).arg(room)));
    }
    harness.screenshot(shotName(QStringLiteral("buttons")));
}

void TestControls::selectButtonKeepsItsWidth()
{
    AppHarness harness;
    QVERIFY(reach(harness, Case::List));
    QQuickItem *select = harness.find(QStringLiteral("selectAll"));
    QQuickItem *count = harness.find(QStringLiteral("countLine"));
    const QString title = select->property("text").toString();
    const qreal width = select->width();
    const qreal countAt = count->mapToScene(QPointF()).x();

    harness.click(select);
    QTRY_VERIFY(select->property("text").toString() != title);
    QCOMPARE(select->width(), width);
    QCOMPARE(count->mapToScene(QPointF()).x(), countAt);
    harness.screenshot(shotName(QStringLiteral("list-select-toggled")));
    harness.click(select);
    QTRY_COMPARE(select->property("text").toString(), title);
    QCOMPARE(count->mapToScene(QPointF()).x(), countAt);
}

void TestControls::tickBoxStandsOutFromItsRow()
{
    AppHarness harness;
    QVERIFY(reach(harness, Case::List));
    // Mia is hidden in Photos, so her row starts unticked.
    QQuickItem *row = harness.listRow(1);
    QQuickItem *tick = harness.find(QStringLiteral("tick"), row);
    QVERIFY(!tick->property("checked").toBool());
    const QRect box = sceneRect(tick->property("indicator").value<QQuickItem *>());

    const QImage image = harness.window()->grabWindow();
    const QColor around = image.pixelColor(box.left() - 4, box.center().y());
    double border = 1;
    for (const QPoint p :
         {QPoint(box.left(), box.center().y()), QPoint(box.left() + 1, box.center().y()),
          QPoint(box.center().x(), box.top()), QPoint(box.center().x(), box.top() + 1)})
        border = std::max(border, contrast(image.pixelColor(p), around));
    QVERIFY2(border >= 3.0, qPrintable(QStringLiteral("border contrast %1").arg(border)));
    harness.screenshot(shotName(QStringLiteral("list")));
}

void TestControls::everyControlStandsOut_data()
{
    QTest::addColumn<Case>("stage");
    for (const Case stage : {Case::Reading, Case::NeedsDiskAccess, Case::List, Case::Saving,
                             Case::Saved, Case::Failed, Case::SaveFailed})
        QTest::newRow(qPrintable(StageScreen::of(stage).name)) << stage;
}

void TestControls::everyControlStandsOut()
{
    QFETCH(Case, stage);
    AppHarness harness;
    auto gated = std::make_shared<FakePhotosService>();
    const auto open = qScopeGuard([&] { gated->release(); });
    if (stage == Case::Reading) {
        // The first frame, before the reading has been asked for.
        QVERIFY(harness.start(false));
        if (LookRows::dark())
            harness.setPalette(AppHarness::darkPalette());
    } else if (stage == Case::Saving) {
        // The save held at its first batch, with its bar still empty.
        gated->hold(1);
        harness.photos = gated;
        QVERIFY(reach(harness, Case::List));
        harness.click(harness.find(QStringLiteral("save")));
        QVERIFY(harness.waitForStage(Case::Saving));
        QTRY_COMPARE(gated->heldCalls(), 1);
    } else {
        QVERIFY(reach(harness, stage));
    }
    QCOMPARE(harness.screen()->objectName(), StageScreen::of(stage).name);

    QList<QQuickItem *> found;
    controls(harness.screen(),
             {"QQuickButton", "QQuickCheckBox", "QQuickTextField", "QQuickProgressBar",
              "QQuickBusyIndicator"},
             found);
    QVERIFY(!found.isEmpty());
    const QImage image = harness.window()->grabWindow();
    for (QQuickItem *control : std::as_const(found)) {
        // The name fields are plain by design; their text is what shows.
        if (control->inherits("QQuickTextField")
            && control->property("background").value<QQuickItem *>() == nullptr)
            continue;
        // A disabled control (Undo with nothing to undo) is drawn faint on
        // purpose, as the contrast rule allows for what cannot be used.
        if (!control->isEnabled())
            continue;
        QQuickItem *drawn = control->inherits("QQuickCheckBox")
                                ? control->property("indicator").value<QQuickItem *>()
                                : control;
        const QRect rect = sceneRect(drawn);
        // Buttons and the busy indicator show by what they draw inside;
        // a tick box, a text field and a progress bar by their outline,
        // which must stand out as the non-text contrast rule asks.
        const bool byInk = control->inherits("QQuickButton")
                           || control->inherits("QQuickBusyIndicator");
        const double shown = byInk ? inkContrast(image, rect) : outlineContrast(image, rect);
        QVERIFY2(shown >= 3.0,
                 qPrintable(QStringLiteral("%1 %2: %3")
                                .arg(QString::fromLatin1(control->metaObject()->className()),
                                     control->objectName())
                                .arg(shown)));
    }
    harness.screenshot(shotName(QStringLiteral("controls")));
}

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
