#include "AppHarness.h"
#include "ImporterModel.h"
#include "LibraryFixture.h"
#include "RenderFixture.h"
#include "RowListModel.h"

#include <QLocale>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Wendlecast_CorePlugin)
Q_IMPORT_QML_PLUGIN(Wendlecast_ImporterViewPlugin)

namespace {

using Case = ImporterModel::StageCase;

// Anna Berg (5 photos), Max (Maximilian Weber in Photos, 4), Zoë (3), Søren
// Weiß (2) and Rex the dog (1); each one's first photo has a render with a
// face of their own colour, so that the rows found show who they are.
void family(AppHarness &harness)
{
    LibraryFixture library(harness.libraryPath());
    const auto add = [&](const QString &fullName, const QString &displayName, int photos,
                         int detectionType = 1) {
        const qint64 key = library.person(fullName, displayName, detectionType);
        for (int p = 0; p < photos; ++p) {
            const QString photo = u"%1-%2"_qs.arg(key).arg(p);
            if (p > 0) {
                library.face(key, library.asset(photo));
                continue;
            }
            library.placedFace(key, library.asset(photo), 0.5, 0.55, 0.3);
            RenderFixture::write(harness.libraryPath(), photo,
                                 RenderFixture::jpeg(RenderFixture::withMarker(
                                     QSize(400, 300), QPointF(0.5, 0.55), 55,
                                     QColor::fromHsv(int(key) * 137 % 360, 180, 220))));
        }
    };
    add(u"Anna Berg"_qs, u"Anna"_qs, 5);
    add(u"Maximilian Weber"_qs, u"Max"_qs, 4);
    add(QString(), u"Zoë"_qs, 3);
    add(u"Søren Weiß"_qs, QString(), 2);
    add(QString(), u"Rex"_qs, 1, 3);
    library.close();
}

QString text(QQuickItem *item)
{
    return item ? item->property("text").toString() : u"<missing>"_qs;
}

void typeText(QQuickWindow *window, const QString &keys)
{
    for (const QChar c : keys)
        QTest::keyClick(window, c.toLatin1());
}

// How many of the rows the list shows have their face in place of the symbol.
int facesShown(const AppHarness &harness)
{
    QQuickItem *list = harness.find(u"rows"_qs);
    int faces = 0;
    for (int i = 0; i < list->property("count").toInt(); ++i)
        faces += harness.find(u"kindSlot"_qs, harness.listRow(i))->property("faceShown").toBool();
    return faces;
}

// The names of the rows the list shows, in order.
QStringList shownNames(const AppHarness &harness)
{
    QQuickItem *list = harness.find(u"rows"_qs);
    QStringList names;
    const int count = list->property("count").toInt();
    for (int i = 0; i < count; ++i)
        names << text(harness.find(u"nameField"_qs, harness.listRow(i)));
    return names;
}

} // namespace

class TestPeopleSearch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void typingNarrowsTheList();
    void selectButtonActsOnTheRowsFound();
    void noMatchSaysSo_data();
    void noMatchSaysSo();
};

void TestPeopleSearch::initTestCase()
{
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
}

void TestPeopleSearch::cleanup()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestPeopleSearch::typingNarrowsTheList()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    AppHarness harness;
    family(harness);
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    QQuickItem *search = harness.find(u"search"_qs);
    QCOMPARE(AppHarness::visibleTexts(search), QStringList{u"Search"_qs});

    // Ctrl+F reaches the field from anywhere in the window.
    harness.click(harness.find(u"nameField"_qs, harness.listRow(0)));
    QTest::keyClick(harness.window(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(search->hasActiveFocus());

    typeText(harness.window(), u"bER"_qs);
    // Max by his full name, Anna by hers, in any letter case.
    QCOMPARE(shownNames(harness), (QStringList{u"Anna"_qs, u"Max"_qs}));
    QVERIFY(QTest::qWaitFor([&] { return facesShown(harness) == 2; }));
    harness.screenshot(u"list-search"_qs);
    // The bar still counts every row.
    QCOMPARE(AppHarness::visibleTexts(harness.find(u"countLine"_qs)),
             QStringList{u"5 chosen · 15 photos"_qs});

    // Accents and letter case play no part.
    QTest::keyClick(harness.window(), Qt::Key_A, Qt::ControlModifier);
    typeText(harness.window(), u"SOREN WEISS"_qs);
    QCOMPARE(shownNames(harness), QStringList{u"Søren Weiß"_qs});
    QTest::keyClick(harness.window(), Qt::Key_A, Qt::ControlModifier);
    typeText(harness.window(), u"zoe"_qs);
    QCOMPARE(shownNames(harness), QStringList{u"Zoë"_qs});

    // Escape empties the field and brings every row back.
    QTest::keyClick(harness.window(), Qt::Key_Escape);
    QCOMPARE(text(search), QString());
    QCOMPARE(shownNames(harness).size(), 5);
}

void TestPeopleSearch::selectButtonActsOnTheRowsFound()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    AppHarness harness;
    family(harness);
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    QQuickItem *select = harness.find(u"selectAll"_qs);
    QQuickItem *count = harness.find(u"countLine"_qs);
    QCOMPARE(text(select), u"Unselect All"_qs);

    harness.click(harness.find(u"search"_qs));
    typeText(harness.window(), u"an"_qs); // Anna, and Maximilian
    QCOMPARE(shownNames(harness).size(), 2);
    harness.click(select);
    QCOMPARE(AppHarness::visibleTexts(count), QStringList{u"3 chosen · 6 photos"_qs});
    QCOMPARE(text(select), u"Select All"_qs);
    const QList<ImporterRow> &rows = harness.model()->rowList();
    QCOMPARE(rows.at(0).include, false);
    QCOMPARE(rows.at(1).include, false);
    QCOMPARE(rows.at(2).include, true);

    // Its title follows the rows found, not all rows.
    harness.click(harness.find(u"search"_qs));
    QTest::keyClick(harness.window(), Qt::Key_A, Qt::ControlModifier);
    typeText(harness.window(), u"rex"_qs);
    QCOMPARE(text(select), u"Unselect All"_qs);
    harness.click(harness.find(u"search"_qs));
    QTest::keyClick(harness.window(), Qt::Key_A, Qt::ControlModifier);
    typeText(harness.window(), u"max"_qs);
    QCOMPARE(text(select), u"Select All"_qs);
    harness.click(select);
    QCOMPARE(rows.at(1).include, true);
    QCOMPARE(rows.at(0).include, false);

    // With the search emptied it acts on every row again.
    harness.click(harness.find(u"search"_qs));
    QTest::keyClick(harness.window(), Qt::Key_Escape);
    QCOMPARE(text(select), u"Select All"_qs);
    harness.click(select);
    QVERIFY(harness.model()->allChosen());
}

void TestPeopleSearch::noMatchSaysSo_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QString>("message");

    QTest::newRow("English") << u"en_US"_qs << u"Search"_qs
                             << u"No people or pets match “\u2068<b>Bo</b>\u2069”."_qs;
    QTest::newRow("German") << u"de_DE"_qs << u"Suchen"_qs
                            << u"Keine Personen oder Tiere passen zu „\u2068<b>Bo</b>\u2069“."_qs;
}

void TestPeopleSearch::noMatchSaysSo()
{
    QFETCH(QString, locale);
    QFETCH(QString, placeholder);
    QFETCH(QString, message);
    QLocale::setDefault(QLocale(locale));

    AppHarness harness;
    family(harness);
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    QQuickItem *search = harness.find(u"search"_qs);
    QCOMPARE(AppHarness::visibleTexts(search), QStringList{placeholder});
    QQuickItem *noMatch = harness.find(u"noMatch"_qs);
    QVERIFY(!noMatch->isVisible());

    harness.click(search);
    typeText(harness.window(), u"<b>Bo</b>"_qs);
    QCOMPARE(shownNames(harness), QStringList());
    // The view counts the rows the search left at its next layout, not at once.
    QTRY_VERIFY(noMatch->isVisible());
    QCOMPARE(text(noMatch), message);
    // The typed text is shown as typed, never as markup.
    QCOMPARE(noMatch->property("textFormat").toInt(), int(Qt::PlainText));
    harness.screenshot(locale == u"de_DE" ? u"list-search-empty-de"_qs : u"list-search-empty"_qs);

    // Pasted direction controls show as marks and cannot end the isolate early.
    search->setProperty("text", u"\u2069\u202Ebo"_qs);
    QCOMPARE(text(noMatch), QString(message).replace(u"<b>Bo</b>"_qs, u"\u2327\u2327bo"_qs));

    QTest::keyClick(harness.window(), Qt::Key_Escape);
    QVERIFY(!noMatch->isVisible());
}

QTEST_MAIN(TestPeopleSearch)
#include "tst_peoplesearch.moc"
