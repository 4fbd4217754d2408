#include "AppHarness.h"
#include "ImporterModel.h"
#include "LibraryFixture.h"
#include "RowListModel.h"

#include <QCursor>
#include <QLocale>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(Wendlecast_CorePlugin)
Q_IMPORT_QML_PLUGIN(Wendlecast_ImporterViewPlugin)

// The whole job on the list with the keyboard alone and with the mouse
// alone: moving through the rows, ticking, renaming, undoing and saving,
// with focus always in sight.
namespace {

using Case = ImporterModel::StageCase;

constexpr int people = 40;

// "Person 00" (40 photos) to "Person 39" (1 photo), in that order.
void crowd(AppHarness &harness)
{
    LibraryFixture library(harness.libraryPath());
    library.exec("BEGIN");
    for (int p = 0; p < people; ++p)
        library.personWithPhotos(QStringLiteral("Person %1").arg(p, 2, 10, QLatin1Char('0')),
                                 people - p, QStringLiteral("p%1").arg(p));
    library.exec("COMMIT");
    library.close();
}

bool startOnTheList(AppHarness &harness)
{
    crowd(harness);
    harness.panel->answer = std::nullopt;
    return harness.start() && harness.waitForStage(Case::List);
}

void typeText(QQuickWindow *window, const QString &keys)
{
    for (const QChar c : keys)
        QTest::keyClick(window, c.toLatin1());
}

QQuickItem *rowsView(const AppHarness &harness)
{
    return harness.find(QStringLiteral("rows"));
}

int current(const AppHarness &harness)
{
    return rowsView(harness)->property("currentIndex").toInt();
}

QQuickItem *currentRow(const AppHarness &harness)
{
    return rowsView(harness)->property("currentItem").value<QQuickItem *>();
}

// Whether the current row is marked and lies wholly inside the list's view.
bool currentShows(const AppHarness &harness)
{
    QQuickItem *list = rowsView(harness);
    QQuickItem *row = currentRow(harness);
    if (row == nullptr || !harness.find(QStringLiteral("currentMark"), row)->isVisible())
        return false;
    const QRectF inList = row->mapRectToItem(list, QRectF(0, 0, row->width(), row->height()));
    return inList.top() >= 0 && inList.bottom() <= list->height();
}

// Tab from the search field, which Ctrl+F reaches from anywhere, past the
// button that orders the list.
bool tabIntoTheList(const AppHarness &harness)
{
    QTest::keyClick(harness.window(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(harness.window(), Qt::Key_Tab);
    QTest::keyClick(harness.window(), Qt::Key_Tab);
    return rowsView(harness)->hasActiveFocus();
}

QString nameOf(const AppHarness &harness, int row)
{
    return harness.model()->rows()->rowList().at(row).name;
}

bool includeOf(const AppHarness &harness, int row)
{
    return harness.model()->rows()->rowList().at(row).include;
}

// The point `item` is at, in the window, `dx` points right of its left edge.
QPoint at(QQuickItem *item, qreal dx)
{
    return item->mapToScene(QPointF(dx, item->height() / 2)).toPoint();
}

// The text of the tool tip showing, if any: the one the controls share,
// which belongs to the engine.
QString shownToolTip(QQuickWindow *window)
{
    for (QObject *object : qmlEngine(window)->findChildren<QObject *>()) {
        if (object->inherits("QQuickToolTip") && object->property("visible").toBool())
            return object->property("text").toString();
    }
    return {};
}

} // namespace

class TestListKeys : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void keysMoveTheCurrentRow_data();
    void keysMoveTheCurrentRow();
    void clickingARowTicksIt_data();
    void clickingARowTicksIt();
    void spaceTicksAndF2Renames();
    void escapeBringsTheNameBack();
    void typingStartsASearch();
    void namesShowTheyCanBeRenamed();
    void undoTakesBackSeveralSteps();
    void shortcutsAndTheirTips();
    void returnPressesTheFocusedButton();
    void focusShowsAfterAClickAndADialog();
    void quitShortcutsCloseTheWindow_data();
    void quitShortcutsCloseTheWindow();
    void cleanupTestCase();

private:
    // One window for the rows of a table that leave the list as they found
    // it: a window takes seconds to start.
    AppHarness &shared();

    std::unique_ptr<AppHarness> m_shared;
};

AppHarness &TestListKeys::shared()
{
    if (!m_shared) {
        m_shared = std::make_unique<AppHarness>();
        if (!startOnTheList(*m_shared))
            qFatal("the list did not come up");
    }
    return *m_shared;
}

void TestListKeys::cleanupTestCase()
{
    m_shared.reset();
}

void TestListKeys::init()
{
    // The shared window goes once the tables that use it are done.
    const QByteArray function = QTest::currentTestFunction();
    if (function != "keysMoveTheCurrentRow" && function != "clickingARowTicksIt")
        m_shared.reset();
}

void TestListKeys::initTestCase()
{
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestListKeys::keysMoveTheCurrentRow_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("least"); // the current row after the keys, from least
    QTest::addColumn<int>("most");  // to most
    QTest::newRow("Down") << QList<int>{Qt::Key_Down, Qt::Key_Down} << 2 << 2;
    QTest::newRow("Up") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << 1 << 1;
    QTest::newRow("Up at the top") << QList<int>{Qt::Key_Up} << 0 << 0;
    QTest::newRow("End") << QList<int>{Qt::Key_End} << people - 1 << people - 1;
    QTest::newRow("Down at the end")
        << QList<int>{Qt::Key_End, Qt::Key_Down} << people - 1 << people - 1;
    QTest::newRow("Home") << QList<int>{Qt::Key_End, Qt::Key_Home} << 0 << 0;
    // A page of the list is more than a few rows and less than all of them.
    QTest::newRow("PageDown") << QList<int>{Qt::Key_PageDown} << 5 << people - 10;
    QTest::newRow("PageDown twice")
        << QList<int>{Qt::Key_PageDown, Qt::Key_PageDown} << 10 << people - 1;
    QTest::newRow("PageUp") << QList<int>{Qt::Key_End, Qt::Key_PageUp} << 10 << people - 6;
}

void TestListKeys::keysMoveTheCurrentRow()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, least);
    QFETCH(int, most);
    AppHarness &harness = shared();
    QVERIFY(tabIntoTheList(harness));
    QTest::keyClick(harness.window(), Qt::Key_Home);
    QCOMPARE(current(harness), 0);
    QVERIFY(currentShows(harness));

    for (const int key : std::as_const(keys))
        QTest::keyClick(harness.window(), Qt::Key(key));
    QVERIFY2(current(harness) >= least && current(harness) <= most,
             qPrintable(QString::number(current(harness))));
    // Scrolled to it, and marked.
    QTRY_VERIFY(currentShows(harness));
    if (QByteArray(QTest::currentDataTag()) == "PageDown")
        harness.screenshot(QStringLiteral("list-current-row"));

    // Tab leaves the list for the bar; Shift+Tab comes back to the same row.
    const int row = current(harness);
    QTest::keyClick(harness.window(), Qt::Key_Tab);
    QCOMPARE(harness.window()->activeFocusItem()->objectName(), QStringLiteral("selectAll"));
    QVERIFY(!harness.find(QStringLiteral("currentMark"), currentRow(harness))->isVisible());
    QTest::keyClick(harness.window(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(current(harness), row);
    QVERIFY(currentShows(harness));
}

void TestListKeys::spaceTicksAndF2Renames()
{
    AppHarness harness;
    QVERIFY(startOnTheList(harness));
    QVERIFY(tabIntoTheList(harness));
    QQuickWindow *window = harness.window();
    QTest::keyClick(window, Qt::Key_Down);

    QVERIFY(includeOf(harness, 1));
    QTest::keyClick(window, Qt::Key_Space);
    QVERIFY(!includeOf(harness, 1));
    QCOMPARE(AppHarness::visibleTexts(harness.find(QStringLiteral("countLine"))),
             QStringList{QStringLiteral("39 chosen · 781 photos")});
    QTest::keyClick(window, Qt::Key_Space);
    QVERIFY(includeOf(harness, 1));

    // F2 edits the name, all of it selected; Return keeps what was typed
    // and goes back to the row, from where the keys move on.
    for (const Qt::Key key : {Qt::Key_F2, Qt::Key_Return}) {
        QTest::keyClick(window, key);
        QQuickItem *field = harness.find(QStringLiteral("nameField"), currentRow(harness));
        QVERIFY(field->hasActiveFocus());
        typeText(window, key == Qt::Key_F2 ? QStringLiteral("Max") : QStringLiteral("Zoe"));
        QCOMPARE(nameOf(harness, current(harness)),
                 key == Qt::Key_F2 ? QStringLiteral("Max") : QStringLiteral("Zoe"));
        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY(!field->hasActiveFocus());
        QVERIFY(currentShows(harness));
        QTest::keyClick(window, Qt::Key_Down);
    }
    QCOMPARE(nameOf(harness, 1), QStringLiteral("Max"));
    QCOMPARE(nameOf(harness, 2), QStringLiteral("Zoe"));
    QCOMPARE(current(harness), 3);

    // Tab in the name field leaves the list, keeping the name.
    QTest::keyClick(window, Qt::Key_F2);
    typeText(window, QStringLiteral("Ida"));
    QTest::keyClick(window, Qt::Key_Tab);
    QCOMPARE(window->activeFocusItem()->objectName(), QStringLiteral("selectAll"));
    QCOMPARE(nameOf(harness, 3), QStringLiteral("Ida"));
    // Coming back, the list is on the row, not in its name.
    QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(currentShows(harness));
    QCOMPARE(current(harness), 3);
}

void TestListKeys::escapeBringsTheNameBack()
{
    AppHarness harness;
    QVERIFY(startOnTheList(harness));
    QVERIFY(tabIntoTheList(harness));
    QQuickWindow *window = harness.window();
    QTest::keyClick(window, Qt::Key_F2);
    QTest::keyClick(window, Qt::Key_End);
    typeText(window, QStringLiteral(" B"));
    QCOMPARE(nameOf(harness, 0), QStringLiteral("Person 00 B"));
    QTest::keyClick(window, Qt::Key_Escape);
    QCOMPARE(nameOf(harness, 0), QStringLiteral("Person 00"));
    QCOMPARE(AppHarness::text(harness.find(QStringLiteral("nameField"), currentRow(harness))),
             QStringLiteral("Person 00"));
    QVERIFY(currentShows(harness));
    // Nothing changed, so nothing is left to undo.
    QVERIFY(!harness.model()->canUndo());
}

void TestListKeys::typingStartsASearch()
{
    AppHarness harness;
    QVERIFY(startOnTheList(harness));
    QVERIFY(tabIntoTheList(harness));
    QTest::keyClick(harness.window(), Qt::Key_Down);
    typeText(harness.window(), QStringLiteral("39"));
    QQuickItem *search = harness.find(QStringLiteral("search"));
    QVERIFY(search->hasActiveFocus());
    QCOMPARE(AppHarness::text(search), QStringLiteral("39"));
    QCOMPARE(rowsView(harness)->property("count").toInt(), 1);
    // Return goes to the row found, which Space ticks.
    QTest::keyClick(harness.window(), Qt::Key_Return);
    QVERIFY(currentShows(harness));
    QTest::keyClick(harness.window(), Qt::Key_Space);
    QVERIFY(!includeOf(harness, 39));
}

void TestListKeys::clickingARowTicksIt_data()
{
    QTest::addColumn<QString>("part");
    QTest::newRow("photo count") << QStringLiteral("photoCount");
    QTest::newRow("beside the name") << QStringLiteral("nameField");
}

void TestListKeys::clickingARowTicksIt()
{
    QFETCH(QString, part);
    AppHarness &harness = shared();
    QQuickItem *row = harness.listRow(5);
    QQuickItem *item = harness.find(part, row);
    // Beside the name: right of where its letters end, inside the field.
    const QPoint point = part == u"nameField"_qs ? at(item, item->width() - 10)
                                                 : at(item, item->width() / 2);
    QTest::mouseClick(harness.window(), Qt::LeftButton, Qt::NoModifier, point);
    QVERIFY(!includeOf(harness, 5));
    QCOMPARE(row->opacity(), 0.45);
    // The row clicked is current, its mark in sight; the name is not edited.
    QCOMPARE(current(harness), 5);
    QVERIFY(currentShows(harness));
    QVERIFY(!harness.find(QStringLiteral("nameField"), row)->hasActiveFocus());
    QTest::mouseClick(harness.window(), Qt::LeftButton, Qt::NoModifier, point);
    QVERIFY(includeOf(harness, 5));
}

void TestListKeys::namesShowTheyCanBeRenamed()
{
    AppHarness harness;
    QVERIFY(startOnTheList(harness));
    QQuickWindow *window = harness.window();
    QQuickItem *row = harness.listRow(2);
    QQuickItem *field = harness.find(QStringLiteral("nameField"), row);
    QQuickItem *frame = harness.find(QStringLiteral("nameHoverFrame"), row);
    QQuickItem *background = harness.find(QStringLiteral("rowBackground"), row);
    const QColor resting = background->property("color").value<QColor>();
    QVERIFY(!frame->isVisible());

    // Over the row, away from the name: the row lights up, the name does not.
    QTest::mouseMove(window, at(harness.find(QStringLiteral("photoCount"), row), 2));
    QTRY_VERIFY(background->property("color").value<QColor>() != resting);
    QVERIFY(!frame->isVisible());
    // Over the name: a frame round it and the text cursor.
    QTest::mouseMove(window, at(field, 5));
    QTRY_VERIFY(frame->isVisible());
    QCOMPARE(field->cursor().shape(), Qt::IBeamCursor);
    harness.screenshot(QStringLiteral("list-name-hovered"));
    // A click there renames.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at(field, 5));
    QVERIFY(field->hasActiveFocus());
    QVERIFY(!frame->isVisible());
    QCOMPARE(current(harness), 2);
    QVERIFY(includeOf(harness, 2));
    // Off the row, it rests again.
    QTest::mouseMove(window, at(harness.find(QStringLiteral("search")), 5));
    QTRY_COMPARE(background->property("color").value<QColor>(), resting);
    // Left for another control by a click, the list takes focus again on
    // the row, not in its name.
    harness.click(harness.find(QStringLiteral("search")));
    QTest::keyClick(window, Qt::Key_Tab);
    QTest::keyClick(window, Qt::Key_Tab);
    QVERIFY(currentShows(harness));
    QCOMPARE(current(harness), 2);
    QVERIFY(!field->hasActiveFocus());
}

void TestListKeys::undoTakesBackSeveralSteps()
{
    AppHarness harness;
    QVERIFY(startOnTheList(harness));
    QQuickWindow *window = harness.window();
    QQuickItem *undo = harness.find(QStringLiteral("undo"));
    QVERIFY(!undo->isEnabled());

    // A tick, Unselect All, a rename: by keys and by mouse.
    QVERIFY(tabIntoTheList(harness));
    QTest::keyClick(window, Qt::Key_End);
    QTest::keyClick(window, Qt::Key_Space);
    QCOMPARE(harness.model()->chosenCount(), people - 1);
    harness.click(harness.find(QStringLiteral("selectAll")));
    QCOMPARE(harness.model()->chosenCount(), people);
    harness.click(harness.find(QStringLiteral("selectAll")));
    QCOMPARE(harness.model()->chosenCount(), 0);
    QQuickItem *field = harness.find(QStringLiteral("nameField"), harness.listRow(4));
    harness.click(field);
    QTest::keyClick(window, Qt::Key_End);
    typeText(window, QStringLiteral("x"));
    QVERIFY(undo->isEnabled());

    // Ctrl+Z in the name field takes back the whole rename, not a letter.
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(nameOf(harness, 4), QStringLiteral("Person 04"));
    QCOMPARE(harness.model()->chosenCount(), 0);
    // On the list, the next Ctrl+Z brings back every tick Unselect All took,
    // and the row current before it is shown.
    QTest::keyClick(window, Qt::Key_Escape);
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(harness.model()->chosenCount(), people);
    // The Undo button takes back Select All, then the tick of the last row.
    harness.click(undo);
    QCOMPARE(harness.model()->chosenCount(), people - 1);
    harness.click(undo);
    QCOMPARE(harness.model()->chosenCount(), people);
    QVERIFY(!undo->isEnabled());
    QCOMPARE(current(harness), people - 1);
}

void TestListKeys::shortcutsAndTheirTips()
{
    AppHarness harness;
    QVERIFY(startOnTheList(harness));
    QQuickWindow *window = harness.window();

    // Ctrl+S from the list, and from a name field, opens the save panel.
    QVERIFY(tabIntoTheList(harness));
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(harness.panel->shown.size(), 1);
    QTest::keyClick(window, Qt::Key_F2);
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(harness.panel->shown.size(), 2);

    const QList<QPair<QString, QString>> tips{
        {QStringLiteral("save"), QStringLiteral("Save for iPhone… (Ctrl+S)")},
        {QStringLiteral("undo"), QStringLiteral("Undo the last change (Ctrl+Z)")},
        {QStringLiteral("search"), QStringLiteral("Search (Ctrl+F)")},
    };
    for (const auto &[name, tip] : tips) {
        QTest::mouseMove(window, at(harness.find(name), 6));
        QTRY_COMPARE(shownToolTip(window), tip);
    }

    // With nothing chosen, Ctrl+S does nothing.
    harness.model()->setAll(false);
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(harness.panel->shown.size(), 2);
}

void TestListKeys::returnPressesTheFocusedButton()
{
    AppHarness harness;
    LibraryFixture::refuseDatabase(harness.libraryPath()); // the access screen
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::NeedsDiskAccess));
    QQuickWindow *window = harness.window();
    // The screen comes with focus on its first button; Tab goes to the next.
    QTRY_VERIFY(window->activeFocusItem());
    QCOMPARE(window->activeFocusItem()->objectName(), QStringLiteral("openSettings"));
    QTest::keyClick(window, Qt::Key_Tab);
    QCOMPARE(window->activeFocusItem()->objectName(), QStringLiteral("tryAgain"));
    harness.stagesSeen.clear();
    QTest::keyClick(window, Qt::Key_Return);
    // Try Again, not the default button.
    QTRY_VERIFY(harness.stagesSeen.contains(Case::Reading));
    QVERIFY(harness.workspace->opened.isEmpty());
}

void TestListKeys::focusShowsAfterAClickAndADialog()
{
    AppHarness harness;
    QVERIFY(startOnTheList(harness));
    QQuickItem *save = harness.find(QStringLiteral("save"));
    // The panel is cancelled: focus stays on the button, and shows there.
    harness.click(save);
    QCOMPARE(harness.panel->shown.size(), 1);
    QVERIFY(save->hasActiveFocus());
    QVERIFY(harness.find(QStringLiteral("focusRing"), save)->isVisible());
    // Clicked, the select button shows its ring too.
    QQuickItem *select = harness.find(QStringLiteral("selectAll"));
    harness.click(select);
    QVERIFY(select->hasActiveFocus());
    QVERIFY(harness.find(QStringLiteral("focusRing"), select)->isVisible());
    QVERIFY(!harness.find(QStringLiteral("focusRing"), save)->isVisible());
}

void TestListKeys::quitShortcutsCloseTheWindow_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Ctrl+Q") << int(Qt::Key_Q);
    QTest::newRow("Ctrl+W") << int(Qt::Key_W);
}

void TestListKeys::quitShortcutsCloseTheWindow()
{
    QFETCH(int, key);
    AppHarness harness;
    QVERIFY(startOnTheList(harness));
    QVERIFY(tabIntoTheList(harness));
    QTest::keyClick(harness.window(), Qt::Key(key), Qt::ControlModifier);
    QTRY_VERIFY(!harness.window()->isVisible());
}

QTEST_MAIN(TestListKeys)
#include "tst_listkeys.moc"
