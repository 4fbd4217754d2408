/*
 * Drives the real importer window over a library of awkward names and checks rows, editing,
 * drawing and the saved JSON. For each test, init() sets the language, fills a new library through
 * hostileLibrary(), starts the application on it and waits for the list; cleanup() undoes this.
 * The tests then find a row by its current name, look up labelled items inside it, and compare
 * what these show with what the model or the file holds. The constants at the top are both input
 * and expected output, so changing one changes several tests.
 */
#include "AppHarness.h"
#include "ImporterModel.h"
#include "LibraryFixture.h"
#include "LookRows.h"
#include "RowListModel.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPalette>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

// These macros refer to the statically linked QML plugins; without such a reference the linker may
// drop them, and the QML imports would fail when the application starts.
Q_IMPORT_QML_PLUGIN(Wendlecast_CorePlugin)
Q_IMPORT_QML_PLUGIN(Wendlecast_ImporterViewPlugin)

// Names from the library are only names: whatever they hold, the list shows
// what goes to the phone, and nothing in a name rearranges our own texts.
namespace {

// The pet types go in the third argument of person(), hiddenType in the fourth, so they are not
// alternatives of one setting.
constexpr int dogType = 3, catType = 4, hiddenType = -1;

// Must stay too long for the name column: longNamesShowBothEnds() expects it to be truncated
// there.
const QString longName = QStringLiteral("Maximiliane Alexandra Konstantinopoulou-Wittelsbach "
                                        "von Hohenzollern-Sigmaringen und Oberschwaben-Ende");
const QString withBreak = QStringLiteral("Anna\nBerg");
// U+202E is invisible and makes the text after it run right to left, so printed raw it could turn
// round the words that follow a name in a note.
const QString overridden = QStringLiteral("\u202Eexe.txt evil");
const QString hebrew = QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05DB\u05D4\u05DF");
const QString emojiAndCjk = QStringLiteral("\U0001F431 \u5C0F\u660E");

// Numbers the assets from 1 and puts no dash after the prefix: "evil" with a count of 5 gives
// evil1 to evil5, one face each.
void photos(LibraryFixture &library, qint64 person, int count, const QString &prefix)
{
    for (int n = 1; n <= count; ++n)
        library.face(person, library.asset(prefix + QString::number(n)));
}

// Most photos first: the long name, the line break, the override (hidden,
// called "Evil" here), Hebrew, emoji with Chinese, and two pets called Miez.
void hostileLibrary(AppHarness &harness)
{
    // The photo counts run 7, 6, 5, 4, 3, 2, 1 without a tie, so an order by count is definite.
    LibraryFixture library(harness.libraryPath());
    library.personWithPhotos(longName, 7, QStringLiteral("long"));
    library.personWithPhotos(withBreak, 6, QStringLiteral("break"));
    photos(library, library.person(overridden, QStringLiteral("Evil"), 1, hiddenType), 5,
           QStringLiteral("evil"));
    library.personWithPhotos(hebrew, 4, QStringLiteral("he"));
    library.personWithPhotos(emojiAndCjk, 3, QStringLiteral("cjk"));
    photos(library, library.person(QStringLiteral("Miez"), QStringLiteral("Miez"), catType), 2,
           QStringLiteral("cat"));
    photos(library, library.person(QStringLiteral("Miez"), QStringLiteral("Miez"), dogType), 1,
           QStringLiteral("dog"));
    // Closed here because init() starts the application on this library straight afterwards.
    library.close();
}

// The columns of `area` in which something is drawn on the row's background.
QPair<int, int> inkColumns(const QImage &image, const QRect &area, QColor background)
{
    int first = -1;
    int last = -1;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QColor pixel = image.pixelColor(x, y);
            // The absolute difference serves light and dark palettes alike, and the threshold
            // skips faint edges: on a background of lightness 255, a pixel of 200 is passed over
            // and one of 190 counts.
            if (qAbs(pixel.lightness() - background.lightness()) > 60) {
                if (first < 0)
                    first = x;
                last = x;
                // One such pixel settles the column, so the scan moves on to the next x. With no
                // ink at all, both results stay -1.
                break;
            }
        }
    }
    return {first, last};
}

bool german()
{
    // Reads the global data row, so this works only while a test function is running.
    QFETCH_GLOBAL(QString, locale);
    return locale == u"de_DE"_qs;
}

// The note part naming the full name in Photos, in the test row's language.
QString inPhotos(const QString &shownFullName)
{
    // U+2068 and U+2069 isolate the name, so that its writing direction cannot reorder the words
    // around it.
    return (german() ? u"In Fotos: "_qs : u"In Photos: "_qs) + QChar(u'\u2068') + shownFullName
           + QChar(u'\u2069');
}

} // namespace

class TestHostileNames : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();
    void rowsShowWhatIsSaved_data();
    void rowsShowWhatIsSaved();
    void editingKeepsWhatTheMarksStandFor();
    void namesKeepToTheLeadingEdge();
    void longNamesShowBothEnds();
    void savedFileKeepsTheNamesAsTheyAre();

private:
    [[nodiscard]] QQuickItem *rowOf(const QString &name) const;

    // Replaced for each test, so item pointers taken from it must not outlive the test function.
    std::unique_ptr<AppHarness> m_harness;
};

void TestHostileNames::initTestCase()
{
    // The style has to be chosen before any QML with controls is loaded, hence once here and not
    // in init(). Fusion takes its colours from the palette, which the dark rows rely on.
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
}

// Every test in English and German, each in a light and a dark palette.
void TestHostileNames::initTestCase_data()
{
    LookRows::add();
}

void TestHostileNames::init()
{
    QFETCH_GLOBAL(QString, locale);
    // The default locale belongs to the whole process and is set before the harness exists, so
    // that the application starts up in the row's language.
    QLocale::setDefault(QLocale(locale));
    m_harness = std::make_unique<AppHarness>();
    hostileLibrary(*m_harness);
    QVERIFY(m_harness->start());
    if (LookRows::dark())
        m_harness->setPalette(AppHarness::darkPalette());
    QVERIFY(m_harness->waitForStage(ImporterModel::StageCase::List));
}

void TestHostileNames::cleanup()
{
    // The application goes first, while its own locale still holds; then the default is put back,
    // even after a failed test.
    m_harness.reset();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

QQuickItem *TestHostileNames::rowOf(const QString &name) const
{
    return m_harness->listRow(m_harness->rowNamed(name));
}

void TestHostileNames::rowsShowWhatIsSaved_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("field");     // what the name field shows
    QTest::addColumn<QStringList>("notes"); // in English and in German

    QTest::newRow("line break") << withBreak << QStringLiteral("Anna\u23CEBerg")
                                << QStringList{u"Contains a line break"_qs,
                                               u"Enthält einen Zeilenumbruch"_qs};
    QTest::newRow("override, hidden")
        << QStringLiteral("Evil") << QStringLiteral("Evil")
        << QStringList{u"In Photos: \u2068\u2327exe.txt evil\u2069 \u00B7 Shown less in "
                       "People & Pets"_qs,
                       u"In Fotos: \u2068\u2327exe.txt evil\u2069 \u00B7 In Personen & "
                       "Haustiere seltener gezeigt"_qs};
    // An empty note means that the label must be hidden: right-to-left letters alone are nothing
    // to warn about.
    QTest::newRow("Hebrew") << hebrew << hebrew << QStringList{QString(), QString()};
    QTest::newRow("emoji and Chinese")
        << emojiAndCjk << emojiAndCjk << QStringList{QString(), QString()};
    // Two rows are called Miez, and the note counts only the other one, hence 1 and not 2.
    QTest::newRow("namesakes") << QStringLiteral("Miez") << QStringLiteral("Miez")
                               << QStringList{u"Saved together with 1 other row named the same"_qs,
                                              u"Zusammen mit 1 weiteren Zeile gleichen Namens "
                                              "gesichert"_qs};
}

void TestHostileNames::rowsShowWhatIsSaved()
{
    QFETCH(QString, name);
    QFETCH(QString, field);
    QFETCH(QStringList, notes);
    const QString note = notes.at(german() ? 1 : 0);

    QQuickItem *row = rowOf(name);
    QVERIFY(row);
    QCOMPARE(AppHarness::text(m_harness->find(QStringLiteral("nameField"), row)), field);
    QQuickItem *noteLabel = m_harness->find(QStringLiteral("note"), row);
    QCOMPARE(noteLabel->isVisible(), !note.isEmpty());
    if (!note.isEmpty())
        QCOMPARE(AppHarness::text(noteLabel), note);
    // All five data rows show the same list, so one picture per global row is enough. The tag is a
    // char pointer; QByteArray makes this compare its text, not its address.
    if (QByteArray(QTest::currentDataTag()) == "line break")
        m_harness->screenshot(LookRows::shotName(QStringLiteral("list-hostile-names")));
}

void TestHostileNames::editingKeepsWhatTheMarksStandFor()
{
    // The index is kept because the edits below change the name, after which a search for
    // withBreak would no longer find this row.
    const int anna = m_harness->rowNamed(withBreak);
    QQuickItem *row = m_harness->listRow(anna);
    QQuickItem *field = m_harness->find(QStringLiteral("nameField"), row);
    QQuickWindow *window = m_harness->window();
    m_harness->click(field);
    QVERIFY(field->hasActiveFocus());

    // Typing around the mark leaves the line break it stands for in place.
    QTest::keyClick(window, Qt::Key_End);
    QTest::keyClick(window, Qt::Key_S);
    QCOMPARE(m_harness->model()->rows()->rowList().at(anna).name, QStringLiteral("Anna\nBergs"));
    QCOMPARE(AppHarness::text(field), QStringLiteral("Anna\u23CEBergs"));
    // Four letters, one mark and five letters make 10: the cursor stays behind the typed s,
    // although the name has passed through the model.
    QCOMPARE(field->property("cursorPosition").toInt(), 10);

    // Deleting the mark deletes the line break, and the note lets it go.
    QTest::keyClick(window, Qt::Key_Home);
    // Four steps from the start put the cursor between "Anna" and the mark, which Delete then
    // removes.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(window, Qt::Key_Right);
    QTest::keyClick(window, Qt::Key_Delete);
    QCOMPARE(m_harness->model()->rows()->rowList().at(anna).name, QStringLiteral("AnnaBergs"));
    QCOMPARE(AppHarness::text(field), QStringLiteral("AnnaBergs"));
    // The whole note is compared, so a leftover remark on the line break would fail. The full name
    // keeps its mark, as editing the row leaves the library's name alone.
    QCOMPARE(AppHarness::text(m_harness->find(QStringLiteral("note"), row)),
             inPhotos(QStringLiteral("Anna\u23CEBerg")));
}

void TestHostileNames::namesKeepToTheLeadingEdge()
{
    QQuickItem *row = rowOf(hebrew);
    QQuickItem *field = m_harness->find(QStringLiteral("nameField"), row);
    // Left to itself, a Qt text input aligns right-to-left text to the right. The pixels are
    // checked below as well, since the property alone does not prove where the name is drawn.
    QCOMPARE(field->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignLeft));

    const QImage image = m_harness->window()->grabWindow();
    // The name's column, which the field fills.
    const QRect area = field->mapRectToScene(QRectF(0, 0, field->width(), field->height()))
                           .toAlignedRect()
                           .adjusted(0, 2, 0, -2);
    // Sampled in the top right corner of the area, away from a short name drawn at the left.
    const QColor background = image.pixelColor(area.right() - 1, area.top());
    const auto [first, last] = inkColumns(image, area, background);
    QVERIFY2(first >= 0, "nothing drawn in the name field");
    // Drawn from the column's leading edge, not pushed to its trailing one.
    QVERIFY2(first - area.left() < 4, qPrintable(QStringLiteral("starts at %1").arg(first)));
    // With the area starting at 50 and 200 wide, ink may begin at 50 to 53 and must end before
    // 150.
    QVERIFY(last - area.left() < area.width() / 2);
}

void TestHostileNames::longNamesShowBothEnds()
{
    QQuickItem *row = rowOf(longName);
    QQuickItem *field = m_harness->find(QStringLiteral("nameField"), row);
    QQuickItem *shown = m_harness->find(QStringLiteral("shownName"), row);
    QObject *tip = field->findChild<QObject *>(QStringLiteral("wholeName"));
    QVERIFY(shown && tip);

    // Not edited: the field's own text steps back for the shortened one.
    QVERIFY(shown->isVisible());
    QVERIFY(shown->property("truncated").toBool());
    QCOMPARE(shown->property("elide").toInt(), int(Qt::ElideMiddle));
    // The field is transparent, not hidden: it still holds the full name and takes the click
    // below, while only the shortened text is seen.
    QCOMPARE(field->property("color").value<QColor>().alpha(), 0);
    QCOMPARE(AppHarness::text(field), longName);

    // Pointing at it shows the whole name.
    const QPointF centre = field->mapToScene(QPointF(field->width() / 2, field->height() / 2));
    QTest::mouseMove(m_harness->window(), centre.toPoint());
    // A tooltip may appear with a delay, so this polls instead of checking once.
    QTRY_VERIFY(tip->property("visible").toBool());
    QCOMPARE(tip->property("text").toString(), longName);
    m_harness->screenshot(LookRows::shotName(QStringLiteral("list-long-name-tooltip")));

    // Edited, the field shows every character of it.
    m_harness->click(field);
    QVERIFY(field->hasActiveFocus());
    QVERIFY(!shown->isVisible());
    QVERIFY(!tip->property("visible").toBool());
    QCOMPARE(field->property("color").value<QColor>().alpha(), 255);
    QCOMPARE(AppHarness::text(field), longName);
    m_harness->screenshot(LookRows::shotName(QStringLiteral("list-long-name-edited")));
}

// The marks and isolates are for the screen only: the file gets every name
// as the library or the user wrote it, override and line break included.
void TestHostileNames::savedFileKeepsTheNamesAsTheyAre()
{
    for (const QString &prefix : {u"long-"_qs, u"break-"_qs, u"evil"_qs, u"he-"_qs, u"cjk-"_qs})
        m_harness->photos->answer(prefix + u'1', u"cloud-"_qs + prefix);
    const QString saved = m_harness->home() + QStringLiteral("/out.json");
    m_harness->panel->answer = saved;
    // The hidden row, ticked and given its full name back, as pasted.
    RowListModel *rows = m_harness->model()->rows();
    // Taken once for both changes: after the first, no row is named "Evil" any more, and rowOf()
    // below has to ask for the new name.
    const QModelIndex evil = rows->index(m_harness->rowNamed(QStringLiteral("Evil")));
    QVERIFY(rows->setData(evil, overridden, RowListModel::NameRole));
    QVERIFY(rows->setData(evil, true, RowListModel::IncludeRole));
    QQuickItem *row = rowOf(overridden);
    QVERIFY(row);
    QCOMPARE(AppHarness::text(m_harness->find(QStringLiteral("nameField"), row)),
             QStringLiteral("\u2327exe.txt evil"));
    // Only the end is compared, as other remarks may stand before this one.
    QVERIFY(AppHarness::text(m_harness->find(QStringLiteral("note"), row))
                .endsWith(german() ? u"Enthält ein unsichtbares Zeichen"_qs
                                   : u"Contains an invisible character"_qs));

    m_harness->click(m_harness->find(QStringLiteral("save")));
    QVERIFY(m_harness->waitForStage(ImporterModel::StageCase::Saved));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject tags =
        QJsonDocument::fromJson(file.readAll()).object()[u"tags"_qs].toObject();
    // Miez is not among them, and no answer was set for the cat or dog photos; the exact
    // comparison also fails on an extra name.
    QStringList expected{longName, withBreak, overridden, hebrew, emojiAndCjk};
    // QJsonObject returns its keys sorted, so the expected names must be too. By code unit, Anna
    // comes first, then Maximiliane, the Hebrew name, the override and the emoji.
    expected.sort();
    QCOMPARE(tags.keys(), expected);
}

// Needs a GUI application, since the tests grab, click and type into a real window.
QTEST_MAIN(TestHostileNames)
#include "tst_hostilenames.moc"
