/*
 * Runs the importer's list of people in a real window and checks what a user sees there against
 * what the model holds. Each test writes a Photos library with LibraryFixture, closes it, starts
 * an AppHarness on it and waits for stage List; the order matters, since the app reads the library
 * at the start. From then on controls are found by object name, given clicks and keys, and
 * compared with the model's rows, the bar's counts and the keyboard focus. Tests share no library
 * or window, but they do share the style and locale set once in initTestCase(), on which the
 * expected texts depend.
 */
#include "AppHarness.h"
#include "ImporterModel.h"
#include "LibraryFixture.h"
#include "RowListModel.h"

#include <QAccessible>
#include <QColor>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

// These imports keep the static QML modules in the test program; the linker sees no other use of
// them and could drop them, leaving the QML without its types.
Q_IMPORT_QML_PLUGIN(Wendlecast_CorePlugin)
Q_IMPORT_QML_PLUGIN(Wendlecast_ImporterViewPlugin)

namespace {

using Case = ImporterModel::StageCase;

// Detection types and types as Photos stores them.
constexpr int humanType = 1, dogType = 3, catType = 4, otherType = 2, hiddenType = -1;

// Anna (3 photos), Max (2, named Maximilian Weber in Photos), Rex the dog
// (in one of Anna's photos), a bird, and Mia the cat whom Photos shows less.
void household(AppHarness &harness)
{
    // The rows have 3, 2, 1, 1 and 1 photos, 8 in sum, but Rex shares one with Anna, so the
    // library holds 7 different photos. Without Mia, who starts unticked, 6 are left. The counts
    // expected in the tests rest on these numbers.
    LibraryFixture library(harness.libraryPath());
    // Anna has to be written first: Rex is tied below to the photo with key 1, which is hers
    // because her photos are the first ones added.
    library.personWithPhotos(QStringLiteral("Anna"), 3, QStringLiteral("a"));
    // The first name is the full one in Photos, the second the one the list shows. Where they
    // differ, the row gets a note with the first.
    const qint64 max = library.person(QStringLiteral("Maximilian Weber"), QStringLiteral("Max"));
    library.face(max, library.asset(QStringLiteral("m-1")));
    library.face(max, library.asset(QStringLiteral("m-2")));
    const qint64 rex = library.person(QStringLiteral("Rex"), QStringLiteral("Rex"), dogType);
    library.face(rex, 1); // Anna's first photo
    const qint64 bird = library.person(QStringLiteral("Pip"), QStringLiteral("Pip"), otherType);
    library.face(bird, library.asset(QStringLiteral("b-1")));
    const qint64 mia = library.person(QStringLiteral("Mia"), QStringLiteral("Mia"), catType,
                                      hiddenType);
    library.face(mia, library.asset(QStringLiteral("c-1")));
    library.close();
}

// Types `keys` one by one, as a user would.
void typeText(QQuickWindow *window, const QString &keys)
{
    // The keys go to the window, which passes them to the item with the focus, so the field must
    // have it beforehand. Characters outside Latin-1 turn into 0 here and cannot be typed this
    // way.
    for (const QChar c : keys)
        QTest::keyClick(window, c.toLatin1());
}

// The sum of the differences in red, green and blue: 0 for equal colours, 765 between black and
// white. Alpha is left out.
int colourDistance(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
}

QString accessibleName(QQuickItem *item)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
    return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("<none>");
}

// "row 2", "nameField 0", "selectAll": the focused control and its row.
QString focusedControl(QQuickWindow *window)
{
    // A row is recognised by its `photoCount` property: property() gives an invalid value for a
    // name the item does not have.
    QQuickItem *item = window->activeFocusItem();
    if (item == nullptr)
        return QStringLiteral("nothing");
    // The list's current row, which has the focus while the list does.
    if (item->property("photoCount").isValid())
        return QStringLiteral("row %1").arg(item->property("index").toInt());
    // For a control inside a row the walk up the parents adds the row's index, as in `nameField
    // 0`. For `selectAll` it reaches the top without meeting a row, and the bare object name is
    // returned.
    QString description = item->objectName();
    for (QQuickItem *up = item->parentItem(); up != nullptr; up = up->parentItem()) {
        if (up->property("photoCount").isValid()) { // a PersonRow
            description += QLatin1Char(' ') + QString::number(up->property("index").toInt());
            break;
        }
    }
    return description;
}

} // namespace

// rows() runs once for each line of rows_data(), with a new library and window every time; the
// other tests run once.
class TestPeopleList : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void rows_data();
    void rows();
    void barCountsAndSelectButton();
    void tickingThroughTheList();
    void renamingThroughTheList();
    void blankNameIsNotChosen();
    void returnOnlyEndsTheEdit();
    void saveButtonOpensThePanel();
    void namesAndNotesArePlainText();
    void countsInTheLocaleFormat();
    void tabWalksEveryControlInOrder();
};

void TestPeopleList::initTestCase()
{
    // Has to come before the first window, because the style cannot be changed once QML with Qt
    // Quick Controls has been loaded.
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    // The expected texts are in English with a comma between thousands, so the locale must not
    // come from the machine the test runs on.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// `note` is empty where the row must show none, and `ticked` is the state right after reading,
// before the user has done anything.
void TestPeopleList::rows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("iconName");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("photos");
    QTest::addColumn<bool>("ticked");

    QTest::newRow("person") << "Anna"
                            << "person.svg"
                            << "Person"
                            << ""
                            << "3 photos" << true;
    // U+2068 and U+2069 isolate the name from the words around it, so that a name written right to
    // left does not reorder the sentence. They are part of the text and have to be expected too.
    QTest::newRow("renamed in Photos") << "Max"
                                       << "person.svg"
                                       << "Person"
                                       << "In Photos: \u2068Maximilian Weber\u2069"
                                       << "2 photos" << true;
    QTest::newRow("dog") << "Rex"
                         << "dog.svg"
                         << "Dog"
                         << ""
                         << "1 photo" << true;
    QTest::newRow("other") << "Pip"
                           << "pawprint.svg"
                           << "Other"
                           << ""
                           << "1 photo" << true;
    // The one row that starts unticked: a person Photos shows less is listed, but not chosen until
    // the user ticks it.
    QTest::newRow("hidden cat") << "Mia"
                                << "cat.svg"
                                << "Cat"
                                << "Shown less in People & Pets"
                                << "1 photo" << false;
}

void TestPeopleList::rows()
{
    QFETCH(QString, name);
    QFETCH(QString, icon);
    QFETCH(QString, iconName);
    QFETCH(QString, note);
    QFETCH(QString, photos);
    QFETCH(bool, ticked);

    AppHarness harness;
    household(harness);
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    // Mia is among the five: being shown less in Photos does not keep her out of the list.
    QCOMPARE(harness.model()->rows()->rowList().size(), 5);
    if (QByteArray(QTest::currentDataTag()) == "person")
        harness.screenshot(QStringLiteral("list"));

    // Looked up by name, so the expected values do not depend on the order of the rows.
    QQuickItem *row = harness.listRow(harness.rowNamed(name));
    QVERIFY(row);
    QQuickItem *tick = harness.find(QStringLiteral("tick"), row);
    QCOMPARE(tick->property("checked").toBool(), ticked);
    // The tick box has no label of its own; its name for screen readers is checked at the end of
    // this test.
    QCOMPARE(tick->property("text").toString(), QString());
    QCOMPARE(AppHarness::text(harness.find(QStringLiteral("nameField"), row)), name);
    QQuickItem *kind = harness.find(QStringLiteral("kindIcon"), row);
    QVERIFY(kind->property("source").toUrl().toString().endsWith(QStringLiteral("icons/") + icon));
    QCOMPARE(kind->width(), 16.0);
    // Drawn in the colour it is given, not in the icon's own black: the
    // pixel of its box that differs most from the box's corner.
    const QImage shot = harness.window()->grabWindow();
    // The box is in scene coordinates and is used to index pixels of the grabbed image, which fits
    // while the window has a device pixel ratio of 1.
    const QRect box = kind->mapRectToScene(QRectF(0, 0, kind->width(), kind->height())).toRect();
    // The corner pixel is taken as the background, on the footing that the symbol does not reach
    // into the corner of its box.
    const QColor corner = shot.pixelColor(box.topLeft());
    // Starting from the corner's own colour means a box with nothing drawn in it ends at distance
    // 0 and fails the check below.
    QColor ink = corner;
    // bottom() and right() of a QRect are the last row and column inside it, hence `<=`: a 16
    // pixel box at 0 runs from 0 to 15.
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (colourDistance(shot.pixelColor(x, y), corner) > colourDistance(ink, corner))
                ink = shot.pixelColor(x, y);
        }
    }
    QVERIFY2(colourDistance(ink, corner) > 40, "the symbol is not drawn");
    // An unticked row is dimmed, symbol and all.
    if (ticked)
        QVERIFY2(colourDistance(ink, kind->property("color").value<QColor>()) < 40,
                 qPrintable(ink.name()));
    QQuickItem *noteLabel = harness.find(QStringLiteral("note"), row);
    // The label exists in every row and is hidden when there is nothing to say, so its visibility
    // is checked before its text.
    QCOMPARE(noteLabel->isVisible(), !note.isEmpty());
    if (!note.isEmpty())
        QCOMPARE(AppHarness::text(noteLabel), note);
    QCOMPARE(AppHarness::visibleTexts(harness.find(QStringLiteral("photoCount"), row)),
             QStringList{photos});
    QCOMPARE(row->opacity(), ticked ? 1.0 : 0.45);
    // Screen readers hear the kind and, on the tick box, the row's name.
    QCOMPARE(accessibleName(harness.find(QStringLiteral("kindSlot"), row)), iconName);
    QCOMPARE(accessibleName(tick), name);
}

// Follows the bar from the first count to everything chosen and then to nothing chosen. The one
// button does both: it selects all while a row is left out and unselects all once none is.
void TestPeopleList::barCountsAndSelectButton()
{
    AppHarness harness;
    household(harness);
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    QQuickItem *count = harness.find(QStringLiteral("countLine"));
    QQuickItem *select = harness.find(QStringLiteral("selectAll"));
    QQuickItem *bar = select->parentItem();

    // Mia starts unticked; Rex's photo is one of Anna's.
    QCOMPARE(AppHarness::visibleTexts(count), QStringList{QStringLiteral("4 chosen · 6 photos")});
    // Undo is disabled as nothing has been changed yet, and the button says Select All because Mia
    // is not chosen.
    QCOMPARE(AppHarness::buttons(bar),
             (QStringList{QStringLiteral("Select All"), QStringLiteral("Undo [disabled]"),
                          QStringLiteral("Save for iPhone…")}));

    // Choosing Mia adds one row and her one photo, from 4 and 6 to 5 and 7.
    harness.click(select);
    QVERIFY(harness.model()->allChosen());
    QCOMPARE(AppHarness::visibleTexts(count), QStringList{QStringLiteral("5 chosen · 7 photos")});
    QCOMPARE(AppHarness::text(select), QStringLiteral("Unselect All"));

    harness.click(select);
    QCOMPARE(harness.model()->chosenCount(), 0);
    QCOMPARE(AppHarness::visibleTexts(count), QStringList{QStringLiteral("0 chosen · 0 photos")});
    // Unselecting is a change that can be undone, so Undo is now enabled; Save is disabled, as
    // there is nothing to put in the file.
    QCOMPARE(AppHarness::buttons(bar),
             (QStringList{QStringLiteral("Select All"), QStringLiteral("Undo"),
                          QStringLiteral("Save for iPhone… [disabled]")}));
    for (int i = 0; i < 5; ++i)
        QCOMPARE(harness.listRow(i)->opacity(), 0.45);
}

void TestPeopleList::tickingThroughTheList()
{
    AppHarness harness;
    household(harness);
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    // Counts resets of the model. A reset would make the list build its rows anew, and the item
    // pointers kept below would no longer be good.
    QSignalSpy resets(harness.model()->rows(), &QAbstractItemModel::modelReset);
    const int anna = harness.rowNamed(QStringLiteral("Anna"));
    QQuickItem *row = harness.listRow(anna);
    QQuickItem *tick = harness.find(QStringLiteral("tick"), row);
    QQuickItem *count = harness.find(QStringLiteral("countLine"));

    harness.click(tick);
    QCOMPARE(harness.model()->rows()->rowList().at(anna).include, false);
    QCOMPARE(row->opacity(), 0.45);
    // Photos are counted once however many chosen people are in them. Anna's 3 go, but the one she
    // shares with Rex stays for him: 2 for Max and 1 each for Rex and Pip make 4.
    QCOMPARE(AppHarness::visibleTexts(count), QStringList{QStringLiteral("3 chosen · 4 photos")});

    // The row clicked is the list's current one: Space ticks it again.
    QQuickItem *list = harness.find(QStringLiteral("rows"));
    // The click must leave the focus on the list and not on the tick box, or Space would go to the
    // box instead of the current row.
    QVERIFY(list->hasActiveFocus());
    QCOMPARE(list->property("currentIndex").toInt(), anna);
    QTest::keyClick(harness.window(), Qt::Key_Space);
    QCOMPARE(harness.model()->rows()->rowList().at(anna).include, true);
    QCOMPARE(row->opacity(), 1.0);
    QCOMPARE(AppHarness::visibleTexts(count), QStringList{QStringLiteral("4 chosen · 6 photos")});

    // An unticked row can still be renamed and ticked again.
    const int mia = harness.rowNamed(QStringLiteral("Mia"));
    QQuickItem *miaRow = harness.listRow(mia);
    QQuickItem *field = harness.find(QStringLiteral("nameField"), miaRow);
    harness.click(field);
    // The click may put the cursor anywhere in the name. End makes sure that the letter is added
    // after `Mia`.
    QTest::keyClick(harness.window(), Qt::Key_End);
    typeText(harness.window(), QStringLiteral("u"));
    QCOMPARE(harness.model()->rows()->rowList().at(mia).name, QStringLiteral("Miau"));
    harness.click(harness.find(QStringLiteral("tick"), miaRow));
    QCOMPARE(harness.model()->rows()->rowList().at(mia).include, true);
    // Ticking and renaming must reach the list as changes to single rows; this covers everything
    // done since the spy was made.
    QCOMPARE(resets.count(), 0);
}

// Each letter typed goes into the model and from there back to the row. The test makes sure that
// this round trip does not disturb the field being typed in.
void TestPeopleList::renamingThroughTheList()
{
    AppHarness harness;
    household(harness);
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    QSignalSpy resets(harness.model()->rows(), &QAbstractItemModel::modelReset);
    const int anna = harness.rowNamed(QStringLiteral("Anna"));
    QQuickItem *row = harness.listRow(anna);
    QQuickItem *field = harness.find(QStringLiteral("nameField"), row);
    QQuickItem *note = harness.find(QStringLiteral("note"), row);
    // The name is still the one in Photos, so there is nothing to note yet.
    QVERIFY(!note->isVisible());

    harness.click(field);
    QVERIFY(field->hasActiveFocus());
    QTest::keyClick(harness.window(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(harness.window(), Qt::Key_Backspace);
    const QString typed = QStringLiteral("Annie B");
    // After the third turn, for example, the model must hold `Ann` and the cursor stand at 3, with
    // the row still the same item as before.
    for (qsizetype i = 0; i < typed.size(); ++i) {
        typeText(harness.window(), typed.mid(i, 1));
        // Every keystroke is in the model at once; the field keeps focus and cursor.
        QCOMPARE(harness.model()->rows()->rowList().at(anna).name, typed.left(i + 1));
        QVERIFY(field->hasActiveFocus());
        QCOMPARE(field->property("cursorPosition").toInt(), int(i + 1));
        QCOMPARE(harness.listRow(anna), row);
    }
    // The note holds the name from Photos, not the one last typed, so it still says Anna.
    QVERIFY(note->isVisible());
    QCOMPARE(AppHarness::text(note), QStringLiteral("In Photos: \u2068Anna\u2069"));

    // Only blanks around the Photos name: no note.
    QTest::keyClick(harness.window(), Qt::Key_A, Qt::ControlModifier);
    // Typed over the selection, so it replaces `Annie B`. The model keeps the blanks as typed;
    // they are left out of account when the name is compared with the one in Photos.
    typeText(harness.window(), QStringLiteral(" Anna "));
    QCOMPARE(harness.model()->rows()->rowList().at(anna).name, QStringLiteral(" Anna "));
    QVERIFY(!note->isVisible());
    QCOMPARE(resets.count(), 0);
}

void TestPeopleList::blankNameIsNotChosen()
{
    AppHarness harness;
    household(harness);
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    // Clearing the ticks first leaves Anna as the one row that counts, so the bar shows directly
    // what her name does.
    harness.model()->setAll(false);
    const int anna = harness.rowNamed(QStringLiteral("Anna"));
    QQuickItem *row = harness.listRow(anna);
    harness.click(harness.find(QStringLiteral("tick"), row));
    QCOMPARE(AppHarness::visibleTexts(harness.find(QStringLiteral("countLine"))),
             QStringList{QStringLiteral("1 chosen · 3 photos")});

    QQuickItem *field = harness.find(QStringLiteral("nameField"), row);
    harness.click(field);
    // Selecting the whole name and deleting it leaves the field empty. Anna's tick is not touched,
    // so the blank name alone must take her out of the count.
    QTest::keyClick(harness.window(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(harness.window(), Qt::Key_Backspace);
    QCOMPARE(AppHarness::text(field), QString());
    // The placeholder shows in the empty field.
    QCOMPARE(AppHarness::visibleTexts(field), QStringList{QStringLiteral("Name")});
    QCOMPARE(AppHarness::visibleTexts(harness.find(QStringLiteral("countLine"))),
             QStringList{QStringLiteral("0 chosen · 0 photos")});
    // With Anna's name blank nobody counts as chosen, and Save has nothing to write even though
    // her row was ticked.
    QCOMPARE(harness.find(QStringLiteral("save"))->isEnabled(), false);
    QCOMPARE(AppHarness::text(harness.find(QStringLiteral("selectAll"))),
             QStringLiteral("Select All"));
}

void TestPeopleList::returnOnlyEndsTheEdit()
{
    AppHarness harness;
    household(harness);
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    QQuickItem *field = harness.find(QStringLiteral("nameField"), harness.listRow(0));

    harness.click(field);
    QVERIFY(field->hasActiveFocus());
    QTest::keyClick(harness.window(), Qt::Key_Return);
    // The focus has to leave the field for the list; if it were merely lost, the arrow keys and
    // Space would have nowhere to go.
    QVERIFY(!field->hasActiveFocus());
    // Back on its row, which the list marks as current.
    QVERIFY(harness.find(QStringLiteral("rows"))->hasActiveFocus());
    QVERIFY(harness.find(QStringLiteral("currentMark"), harness.listRow(0))->isVisible());

    // With the focus nowhere in particular, Return presses no button either.
    harness.find(QStringLiteral("rows"))->setFocus(false);
    // Return and the keypad's Enter are different keys in Qt, so both are tried.
    QTest::keyClick(harness.window(), Qt::Key_Return);
    QTest::keyClick(harness.window(), Qt::Key_Enter);
    // There is no event to wait for when nothing should happen; the pause gives a delayed click
    // time to show itself.
    QTest::qWait(100);
    QVERIFY(harness.panel->shown.isEmpty());
    QCOMPARE(harness.stage(), Case::List);
}

void TestPeopleList::saveButtonOpensThePanel()
{
    AppHarness harness;
    household(harness);
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    harness.panel->answer = std::nullopt; // the user cancels

    harness.click(harness.find(QStringLiteral("save")));
    // Compared without waiting: the panel has been shown and answered by the time the click
    // returns.
    QCOMPARE(harness.panel->shown.size(), 1);
    QCOMPARE(harness.panel->shown.at(0).proposedName,
             QStringLiteral("Wendlecast from Photos.json"));
    // Cancelling leaves the list up. The stage is checked at once, so that even a brief change to
    // another stage would be seen.
    QCOMPARE(harness.stage(), Case::List);
    QVERIFY(harness.waitForStage(Case::List));
}

void TestPeopleList::namesAndNotesArePlainText()
{
    AppHarness harness;
    LibraryFixture library(harness.libraryPath());
    // Read as markup, this name would lose its tags and show `&amp;` as `&`, and the display name
    // below would be an image with no text at all.
    const QString fullName = QStringLiteral("<b>Bold</b> &amp; <i>x</i>");
    const QString displayName = QStringLiteral("<img src=\"x.png\">");
    const qint64 key = library.person(fullName, displayName, humanType);
    library.face(key, library.asset(QStringLiteral("h-1")));
    library.close();
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));

    QQuickItem *row = harness.listRow(0);
    QCOMPARE(AppHarness::text(harness.find(QStringLiteral("nameField"), row)), displayName);
    QQuickItem *note = harness.find(QStringLiteral("note"), row);
    // The name stands in the note exactly as in the library, with nothing escaped.
    const QString expected = QStringLiteral("In Photos: \u2068") + fullName + QChar(u'\u2069');
    QCOMPARE(AppHarness::text(note), expected);
    QCOMPARE(note->property("textFormat").toInt(), int(Qt::PlainText));
    // Drawn as those characters: as wide as the plain text, tags and all.
    const QFontMetricsF metrics(note->property("font").value<QFont>());
    // The text property would be the same even if the label drew it as rich text, so the width
    // drawn is measured too. Without the tags it would be clearly narrower; 2 pixels allow for
    // rounding.
    QVERIFY(qAbs(note->property("contentWidth").toReal() - metrics.horizontalAdvance(expected))
            < 2);
}

void TestPeopleList::countsInTheLocaleFormat()
{
    AppHarness harness;
    LibraryFixture library(harness.libraryPath());
    // One transaction around the whole fixture: otherwise SQLite would commit every statement by
    // itself, which is slow with well over a thousand people.
    library.exec("BEGIN");
    library.personWithPhotos(QStringLiteral("Many"), 1234, QStringLiteral("many"));
    // 1233 people with one photo each join Many with 1234 photos, which makes 1234 rows and 2467
    // photos, numbers large enough to need a separator.
    for (int p = 1; p < 1234; ++p)
        library.personWithPhotos(QStringLiteral("Person %1").arg(p), 1,
                                 QStringLiteral("p%1").arg(p));
    library.exec("COMMIT");
    library.close();
    QVERIFY(harness.start());
    // A longer wait than elsewhere, since this library is far larger.
    QVERIFY(harness.waitForStage(Case::List, 60000));

    QCOMPARE(AppHarness::visibleTexts(harness.find(QStringLiteral("countLine"))),
             QStringList{QStringLiteral("1234 chosen · 2,467 photos")});
    // Digits, and only digits, in the fixed-pitch family, so counts keep their width.
    QCOMPARE(
        AppHarness::text(harness.find(QStringLiteral("countLine"))),
        QStringLiteral("<font face=\"monospace\">1234</font> chosen · <font "
                       "face=\"monospace\">2</font>,<font face=\"monospace\">467</font> photos"));
    // Many has the most photos and therefore comes first.
    QQuickItem *top = harness.listRow(0);
    QCOMPARE(AppHarness::text(harness.find(QStringLiteral("nameField"), top)),
             QStringLiteral("Many"));
    QCOMPARE(AppHarness::visibleTexts(harness.find(QStringLiteral("photoCount"), top)),
             QStringList{QStringLiteral("1,234 photos")});

    // One delegate per row on screen, not one per row of the list.
    QQuickItem *list = harness.find(QStringLiteral("rows"));
    int delegates = 0;
    // The list's content item can have other children than rows, so only those with a `photoCount`
    // are counted.
    for (QQuickItem *child : list->property("contentItem").value<QQuickItem *>()->childItems())
        delegates += child->property("photoCount").isValid() ? 1 : 0;
    // The lower bound matters as well: a count of 0 would mean that the rows were not recognised,
    // not that few were made. The upper one leaves room for rows kept ready beyond the edge.
    QVERIFY2(delegates > 5 && delegates < 100, QByteArray::number(delegates));
}

void TestPeopleList::tabWalksEveryControlInOrder()
{
    AppHarness harness;
    // More rows than fit: the list is still one stop, however long.
    constexpr int people = 30;
    LibraryFixture library(harness.libraryPath());
    // Person 0 gets 30 photos and Person 29 gets 1. With no two counts equal, the order of the
    // rows is fixed.
    for (int p = 0; p < people; ++p)
        library.personWithPhotos(QStringLiteral("Person %1").arg(p), people - p,
                                 QStringLiteral("p%1").arg(p));
    library.close();
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    QQuickWindow *window = harness.window();
    // Something to undo, so that Undo is a stop too.
    harness.click(harness.find(QStringLiteral("tick"), harness.listRow(3)));
    harness.find(QStringLiteral("selectAll"))->forceActiveFocus(Qt::TabFocusReason);

    // Starts with the stop after `selectAll`, where the focus is put, and ends on it again: six
    // presses go once round the window. The list stands as `row 3` because the click on that row's
    // tick made it the current one.
    const QStringList forward{QStringLiteral("undo"),   QStringLiteral("save"),
                              QStringLiteral("search"), QStringLiteral("viewMenuButton"),
                              QStringLiteral("row 3"),  QStringLiteral("selectAll")};
    QStringList walked;
    for (qsizetype i = 0; i < forward.size(); ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        walked << focusedControl(window);
    }
    QCOMPARE(walked, forward);

    QStringList back;
    for (qsizetype i = 0; i < forward.size(); ++i) {
        // Shift+Tab reaches an application as the key Backtab with Shift held, so it is sent in
        // that form.
        QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
        back << focusedControl(window);
    }
    // Going back from `selectAll` meets the same stops in reverse. Skipping the first reversed
    // entry drops the starting point, which leaves `row 3`, `viewMenuButton`, `search`, `save` and
    // `undo`; `selectAll` is then added as the last stop.
    QStringList expectedBack{forward.crbegin() + 1, forward.crend()};
    expectedBack << QStringLiteral("selectAll");
    QCOMPARE(back, expectedBack);
}

QTEST_MAIN(TestPeopleList)
#include "tst_peoplelist.moc"
