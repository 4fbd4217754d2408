#include "AppHarness.h"
#include "ImporterModel.h"
#include "LibraryFixture.h"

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

void buttons(QQuickItem *item, QList<QQuickItem *> &found)
{
    if (!item->isVisible())
        return;
    if (item->inherits("QQuickButton")) {
        found.append(item);
        return;
    }
    for (QQuickItem *child : item->childItems())
        buttons(child, found);
}

// Builds what `stage` needs and drives the window there, in the dark
// palette if asked.
bool reach(AppHarness &harness, Case stage, bool dark = false)
{
    if (stage == Case::NeedsDiskAccess) {
        QDir().mkpath(harness.libraryPath());
    } else if (stage != Case::Failed) {
        LibraryFixture library(harness.libraryPath());
        library.personWithPhotos(QStringLiteral("Anna"), 2, QStringLiteral("a"));
        const qint64 mia = library.person(QStringLiteral("Mia"), QStringLiteral("Mia"), catType,
                                          hiddenType);
        library.face(mia, library.asset(QStringLiteral("c-1")));
        library.close();
        harness.photos->answer(QStringLiteral("a-1"), QStringLiteral("cloud-a-1"));
        harness.panel->answer = harness.home() + QStringLiteral("/out.json");
    }
    if (harness.start() == nullptr)
        return false;
    if (dark)
        harness.setPalette(AppHarness::darkPalette());
    if (stage == Case::Saved) {
        if (!harness.waitForStage(Case::List))
            return false;
        harness.click(harness.find(QStringLiteral("save")));
    }
    return harness.waitForStage(stage);
}

QString stageName(Case stage)
{
    switch (stage) {
    case Case::Failed:
        return QStringLiteral("failed");
    case Case::NeedsDiskAccess:
        return QStringLiteral("access");
    case Case::List:
        return QStringLiteral("list");
    case Case::Saved:
        return QStringLiteral("saved");
    default:
        return QStringLiteral("other");
    }
}

} // namespace

class TestControls : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void focusShowsAsARing_data();
    void focusShowsAsARing();
    void buttonsGiveTheirTitlesRoom_data();
    void buttonsGiveTheirTitlesRoom();
    void selectButtonKeepsItsWidth_data();
    void selectButtonKeepsItsWidth();
    void tickBoxStandsOutFromItsRow_data();
    void tickBoxStandsOutFromItsRow();
};

void TestControls::initTestCase()
{
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestControls::cleanup()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestControls::focusShowsAsARing_data()
{
    QTest::addColumn<Case>("stage");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("dark");
    const QList<QPair<Case, QString>> controls{
        {Case::Failed, QStringLiteral("tryAgain")},
        {Case::NeedsDiskAccess, QStringLiteral("openSettings")},
        {Case::NeedsDiskAccess, QStringLiteral("tryAgain")},
        {Case::Saved, QStringLiteral("showInFinder")},
        {Case::Saved, QStringLiteral("startOver")},
        {Case::List, QStringLiteral("selectAll")},
        {Case::List, QStringLiteral("save")},
        {Case::List, QStringLiteral("tick")},
        {Case::List, QStringLiteral("nameField")},
        // In Mia's row, which is unticked and so dimmed.
        {Case::List, QStringLiteral("dimmed tick")},
        {Case::List, QStringLiteral("dimmed nameField")},
    };
    for (const bool dark : {false, true}) {
        for (const auto &[stage, control] : controls) {
            const QString name = QStringLiteral("%1-%2-%3")
                                     .arg(stageName(stage), control,
                                          dark ? u"dark"_qs : u"light"_qs);
            QTest::newRow(qPrintable(name)) << stage << control << dark;
        }
    }
}

void TestControls::focusShowsAsARing()
{
    QFETCH(Case, stage);
    QFETCH(QString, control);
    QFETCH(bool, dark);
    AppHarness harness;
    QVERIFY(reach(harness, stage, dark));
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
    harness.screenshot(QStringLiteral("focus-")
                       + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
}

void TestControls::buttonsGiveTheirTitlesRoom_data()
{
    QTest::addColumn<Case>("stage");
    QTest::addColumn<QString>("locale");
    for (const QString &locale : {u"en_US"_qs, u"de_DE"_qs}) {
        for (const Case stage : {Case::Failed, Case::NeedsDiskAccess, Case::List, Case::Saved})
            QTest::newRow(qPrintable(stageName(stage) + u' ' + locale)) << stage << locale;
    }
}

void TestControls::buttonsGiveTheirTitlesRoom()
{
    QFETCH(Case, stage);
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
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
    if (stage == Case::NeedsDiskAccess && locale == u"de_DE"_qs)
        harness.screenshot(QStringLiteral("access-de_DE-buttons"));
}

void TestControls::selectButtonKeepsItsWidth_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("English") << u"en_US"_qs;
    QTest::newRow("German") << u"de_DE"_qs;
}

void TestControls::selectButtonKeepsItsWidth()
{
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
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
    harness.click(select);
    QTRY_COMPARE(select->property("text").toString(), title);
    QCOMPARE(count->mapToScene(QPointF()).x(), countAt);
}

void TestControls::tickBoxStandsOutFromItsRow_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestControls::tickBoxStandsOutFromItsRow()
{
    QFETCH(bool, dark);
    AppHarness harness;
    QVERIFY(reach(harness, Case::List, dark));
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
    harness.screenshot(dark ? u"list-dark"_qs : u"list-light"_qs);
}

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
