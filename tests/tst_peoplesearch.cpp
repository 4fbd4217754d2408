#include "AppHarness.h"
#include "ImporterModel.h"
#include "LibraryFixture.h"
#include "RenderFixture.h"
#include "RowListModel.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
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

// 300 people with a photo each: "Paul 007", "Paul 017", … every tenth from
// the eighth, "Person 000" and the like between them.
void crowd(AppHarness &harness)
{
    LibraryFixture library(harness.libraryPath());
    library.exec("BEGIN");
    for (int p = 0; p < 300; ++p) {
        const QString number = QStringLiteral("%1").arg(p, 3, 10, QLatin1Char('0'));
        library.personWithPhotos((p % 10 == 7 ? u"Paul "_qs : u"Person "_qs) + number, 1,
                                 u"p"_qs + number);
    }
    library.exec("COMMIT");
    library.close();
}

int listProperty(const AppHarness &harness, const char *name)
{
    return harness.find(u"rows"_qs)->property(name).toInt();
}

// The index of the row at the top of the list's view, -1 where none is.
int topRow(const AppHarness &harness)
{
    QQuickItem *list = harness.find(u"rows"_qs);
    int index = -1;
    QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, index),
                              Q_ARG(qreal, list->width() / 2),
                              Q_ARG(qreal, list->property("contentY").toReal()
                                               + list->property("topMargin").toReal() + 1));
    return index;
}

// How many rows the list's view shows, drawn and inside it.
int rowsInView(const AppHarness &harness)
{
    QQuickItem *list = harness.find(u"rows"_qs);
    int shown = 0;
    for (QQuickItem *item : list->property("contentItem").value<QQuickItem *>()->childItems()) {
        if (!item->property("photoCount").isValid() || !item->isVisible())
            continue;
        const QRectF inList = item->mapRectToItem(list,
                                                  QRectF(0, 0, item->width(), item->height()));
        shown += inList.bottom() > 0 && inList.top() < list->height() ? 1 : 0;
    }
    return shown;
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
    void searchKeepsThePlace_data();
    void searchKeepsThePlace();
    void longSearchesKeepTheirPlace();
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
    const QList<ImporterRow> &rows = harness.model()->rows()->rowList();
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

void TestPeopleSearch::searchKeepsThePlace_data()
{
    QTest::addColumn<bool>("escape"); // else the field is emptied
    QTest::newRow("Escape") << true;
    QTest::newRow("emptied") << false;
}

void TestPeopleSearch::searchKeepsThePlace()
{
    QFETCH(bool, escape);
    AppHarness harness;
    crowd(harness);
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List, 60000));
    QQuickWindow *window = harness.window();

    // Down the list, row 140 made current by a click on it.
    QQuickItem *row = harness.listRow(140);
    harness.click(harness.find(u"photoCount"_qs, row));
    QCOMPARE(listProperty(harness, "currentIndex"), 140);
    const int top = topRow(harness);
    QVERIFY(top > 100);

    // The results show from the first, whatever was scrolled to, and the
    // list is never blank while rows match.
    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
    for (const QChar c : u"paul"_qs) {
        QTest::keyClick(window, c.toLatin1());
        QTRY_COMPARE(topRow(harness), 0);
        QVERIFY(rowsInView(harness) > 0);
    }
    QCOMPARE(listProperty(harness, "count"), 30);
    QCOMPARE(text(harness.find(u"nameField"_qs, harness.listRow(0))), u"Paul 007"_qs);
    harness.screenshot(u"list-search-from-the-first"_qs);
    // Scrolled down the results, a changed search starts from its first again.
    QVERIFY(harness.listRow(29));
    QVERIFY(topRow(harness) > 0);
    typeText(window, u" 1"_qs);
    QTRY_COMPARE(topRow(harness), 0);
    QCOMPARE(text(harness.find(u"nameField"_qs, harness.listRow(0))), u"Paul 107"_qs);

    // Cleared, the list is back where it was, row 140 current and in view.
    if (escape) {
        QTest::keyClick(window, Qt::Key_Escape);
    } else {
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_Backspace);
    }
    QCOMPARE(text(harness.find(u"search"_qs)), QString());
    QCOMPARE(listProperty(harness, "count"), 300);
    QTRY_COMPARE(topRow(harness), top);
    QCOMPARE(listProperty(harness, "currentIndex"), 140);
    QVERIFY(rowsInView(harness) > 5);
}

void TestPeopleSearch::longSearchesKeepTheirPlace()
{
    AppHarness harness;
    family(harness);
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    QQuickItem *search = harness.find(u"search"_qs);
    QQuickItem *noMatch = harness.find(u"noMatch"_qs);
    QQuickItem *select = harness.find(u"selectAll"_qs);
    harness.click(search);

    // A pasted page: the field takes what a search needs, and the sentence
    // about it keeps to two lines over the empty list.
    const QString page =
        QString(u"Lorem ipsum dolor sit amet, consectetur adipiscing elit. "_qs).repeated(100);
    QGuiApplication::clipboard()->setText(page);
    QTest::keyClick(harness.window(), Qt::Key_V, Qt::ControlModifier);
    const QString kept = text(search);
    QVERIFY(!kept.isEmpty());
    QVERIFY2(kept.size() <= 200, qPrintable(QString::number(kept.size())));
    QVERIFY(page.startsWith(kept));
    QTRY_VERIFY(noMatch->isVisible());
    const qreal line = QFontMetricsF(noMatch->property("font").value<QFont>()).lineSpacing();
    QVERIFY2(noMatch->height() <= 2 * line + 1, qPrintable(QString::number(noMatch->height())));
    QVERIFY(noMatch->property("truncated").toBool());
    harness.screenshot(u"list-search-pasted-page"_qs);

    // Nothing shown, nothing for the select button to do.
    QVERIFY(!select->isEnabled());
    QCOMPARE(text(select), u"Select All"_qs);
}

QTEST_MAIN(TestPeopleSearch)
#include "tst_peoplesearch.moc"
