/*
 * Checks the text that RowNote::text puts together for a row: which parts appear, in what order,
 * and that there is no note when nothing calls for one. The large table gives the inputs and the
 * exact English result, so a changed wording or order shows up there. A second test lays a note
 * out and measures it, to see that a right-to-left name leaves the words around it in order. The
 * last one puts German over the English plural forms that initTestCase installed for the whole
 * run.
 */
#include "RowNote.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>
#include <QTextLayout>
#include <QTranslator>

namespace {

// U+2068 opens a stretch that takes its direction from its own first strong letter, and U+2069
// closes it; text outside is ordered as if the stretch were one neutral character.
constexpr char16_t fsi = u'\u2068';
constexpr char16_t pdi = u'\u2069';

// The display name is a fixed word that no expected text contains, so a note quoting it in place
// of the full name fails.
ImporterRow row(const QString &fullName, const QString &name, bool hidden = false,
                bool favorite = false)
{
    const ApplePerson person{.id = 1,
                             .fullName = fullName,
                             .displayName = u"Display"_qs,
                             .hidden = hidden,
                             .photos = {u"p"_qs},
                             .favorite = favorite};
    return {person, name, true};
}

QString isolated(const QString &text)
{
    return QChar(fsi) + text + QChar(pdi);
}

} // namespace

class TestNote : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void note_data();
    void note();
    void nameCannotReorderTheNote_data();
    void nameCannotReorderTheNote();
    void inGerman();

private:
    // installTranslator keeps a pointer and does not take ownership, so the translator has to live
    // as long as the test object, not just through initTestCase.
    QTranslator m_plurals;
};

void TestNote::initTestCase()
{
    // The English plural forms, as the program installs them.
    QVERIFY(m_plurals.load(u":/i18n/wendlecast_en.qm"_qs));
    QCoreApplication::installTranslator(&m_plurals);
}

void TestNote::note_data()
{
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("favorite");
    // The number of other rows with the same name is handed in; nothing here builds those rows.
    QTest::addColumn<int>("namesakes");
    QTest::addColumn<QString>("expected"); // null: no note

    const QString inPhotosAnna = u"In Photos: "_qs + isolated(u"Anna Berg"_qs);
    QTest::newRow("same as full name")
        << u"Anna Berg"_qs << u"Anna Berg"_qs << false << false << 0 << QString();
    // The ends are trimmed before the names are compared, and a break that is trimmed away is not
    // reported as a line break either.
    QTest::newRow("blanks and breaks at the ends")
        << u"Anna Berg"_qs << u" \tAnna Berg\n\u2029"_qs << false << false << 0 << QString();
    QTest::newRow("canonically equal")
        << u"J\u00F6rg"_qs << u"Jo\u0308rg"_qs << false << false << 0 << QString();
    // Letter case counts as a renaming here, although the namesakeKey table in tst_names.cpp
    // expects names differing only in case to share a key.
    QTest::newRow("letter case differs")
        << u"Anna Berg"_qs << u"anna berg"_qs << false << false << 0 << inPhotosAnna;
    QTest::newRow("renamed") << u"Anna Berg"_qs << u"Mum"_qs << false << false << 0 << inPhotosAnna;
    QTest::newRow("inner blank differs")
        << u"Anna Berg"_qs << u"Anna  Berg"_qs << false << false << 0 << inPhotosAnna;
    // An emptied name still differs from the full name, so the note goes on saying what Photos
    // calls the person.
    QTest::newRow("empty name") << u"Anna Berg"_qs << QString() << false << false << 0
                                << inPhotosAnna;
    QTest::newRow("no full name") << QString() << u"Anything"_qs << false << false << 0
                                  << QString();
    QTest::newRow("hidden, same name") << u"Anna Berg"_qs << u"Anna Berg"_qs << true << false << 0
                                       << u"Shown less in People & Pets"_qs;
    QTest::newRow("hidden, no full name")
        << QString() << u"Rex"_qs << true << false << 0 << u"Shown less in People & Pets"_qs;
    QTest::newRow("hidden and renamed") << u"Anna Berg"_qs << u"Mum"_qs << true << false << 0
                                        << inPhotosAnna + u" \u00B7 Shown less in People & Pets"_qs;
    QTest::newRow("favourite") << u"Maria"_qs << u"Maria"_qs << false << true << 0
                               << u"Favourite in Photos"_qs;
    // All four of these parts at once fix their order: the full name, shown less, favourite,
    // namesakes.
    QTest::newRow("favourite shown less, renamed, with a namesake")
        << u"Anna Berg"_qs << u"Mum"_qs << true << true << 1
        << inPhotosAnna
               + u" \u00B7 Shown less in People & Pets \u00B7 Favourite in Photos"
                 " \u00B7 Saved together with 1 other row named the same"_qs;

    // What the export gets, not what the field shows, decides: the trimmed name.
    QTest::newRow("line break inside")
        << QString() << u"Anna\nBerg"_qs << false << false << 0 << u"Contains a line break"_qs;
    QTest::newRow("line separator inside")
        << QString() << u"Anna\u2028Berg"_qs << false << false << 0 << u"Contains a line break"_qs;
    // Two different invisible characters, one at each end, give a single mention. Trimming leaves
    // both in place, as neither is white space.
    QTest::newRow("invisible characters") << QString() << u"\u202Eexe.txt\u200B"_qs << false
                                          << false << 0 << u"Contains an invisible character"_qs;
    // Both names are equal, so the full name is not quoted; the break is named before the
    // invisible character, U+0007.
    QTest::newRow("both, and a full name with them")
        << u"A\nB\u0007"_qs << u"A\nB\u0007"_qs << false << false << 0
        << u"Contains a line break \u00B7 Contains an invisible character"_qs;
    // Joiners are part of how emoji and many scripts are written.
    QTest::newRow("emoji family and Persian joiner")
        << QString()
        << u"\U0001F468\u200D\U0001F469\u200D\U0001F467 \u0645\u06CC\u200C\u0631\u0648\u0645"_qs
        << false << false << 0 << QString();
    // Tag characters are format characters like U+200B, so a check by Unicode category alone would
    // wrongly report this flag.
    QTest::newRow("flag with tag characters")
        << QString() << u"\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F"_qs
        << false << false << 0 << QString();

    QTest::newRow("one namesake") << QString() << u"Miez"_qs << false << false << 1
                                  << u"Saved together with 1 other row named the same"_qs;
    QTest::newRow("two namesakes, renamed")
        << u"Anna Berg"_qs << u"Mum"_qs << false << false << 2
        << inPhotosAnna + u" \u00B7 Saved together with 2 other rows named the same"_qs;

    // The full name in the note shows its hidden characters as the field does.
    QTest::newRow("full name with a line break")
        << u"Anna\nBerg"_qs << u"Anna"_qs << false << false << 0
        << u"In Photos: "_qs + isolated(u"Anna\u23CEBerg"_qs);
}

void TestNote::note()
{
    QFETCH(QString, fullName);
    QFETCH(QString, name);
    QFETCH(bool, hidden);
    QFETCH(bool, favorite);
    QFETCH(int, namesakes);
    QFETCH(QString, expected);

    const std::optional<QString> note = RowNote::text(row(fullName, name, hidden, favorite),
                                                      namesakes);

    // A null expected text stands for no note, which is why isNull() is asked and not isEmpty():
    // an empty but non-null text would demand a note.
    QCOMPARE(note.has_value(), !expected.isNull());
    if (note)
        QCOMPARE(*note, expected);
}

void TestNote::nameCannotReorderTheNote_data()
{
    QTest::addColumn<QString>("fullName");
    QTest::newRow("right-to-left override") << u"\u202Eexe.txt evil"_qs;
    // Left as it is, the U+2069 in the name would close our isolate early, and the override after
    // it would act on our own words.
    QTest::newRow("override after a stray closing isolate") << u"\u2069\u202Eexe.txt evil"_qs;
    QTest::newRow("right-to-left embedding") << u"\u202B\u05E9\u05DC\u05D5\u05DD evil"_qs;
    QTest::newRow("Hebrew name") << u"\u05E9\u05DC\u05D5\u05DD \u05DB\u05D4\u05DF"_qs;
}

void TestNote::nameCannotReorderTheNote()
{
    QFETCH(QString, fullName);
    // Hidden is set so that words of ours follow the name, and "Mum" differs from every full name
    // in the table so that the name is quoted at all.
    const QString note = RowNote::text(row(fullName, u"Mum"_qs, true)).value_or(QString());
    const QString ours = u" \u00B7 Shown less in People & Pets"_qs;
    QVERIFY(note.startsWith(u"In Photos: "_qs));
    QVERIFY(note.endsWith(ours));

    // Laid out as the screen lays it out: our texts before and after the
    // name still run left to right, in reading order.
    QTextLayout layout(note);
    layout.setTextOption(QTextOption(Qt::AlignLeft));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Wide enough for the whole note to fit on the one line created; positions past a wrap could
    // not be measured on it.
    line.setLineWidth(10000);
    layout.endLayout();
    // The x of the cursor before a character. Where text runs left to right, it grows with each
    // position.
    auto xAt = [&](qsizetype position) {
        return line.cursorToX(int(position));
    };
    const qsizetype suffix = note.size() - ours.size();
    for (qsizetype i = 1; i < qsizetype(u"In Photos:"_qs.size()); ++i)
        QVERIFY2(xAt(i) > xAt(i - 1), qPrintable(u"prefix at %1"_qs.arg(i)));
    // The suffix starts with a blank and the dot, so the first pair compared is the dot at suffix
    // + 1 and the "S" at suffix + 2; the blank next to the name is left out.
    for (qsizetype i = suffix + 2; i < note.size(); ++i)
        QVERIFY2(xAt(i) > xAt(i - 1), qPrintable(u"suffix at %1"_qs.arg(i)));
    // And the name sits between them.
    QVERIFY(xAt(suffix + 1) > xAt(11));
}

void TestNote::inGerman()
{
    QTranslator german;
    QVERIFY(german.load(u":/i18n/wendlecast_de.qm"_qs));
    // Qt asks the translator installed last first, so German wins over m_plurals until it is
    // removed.
    QCoreApplication::installTranslator(&german);
    // The trailing line feed is trimmed, so the note names no line break. One namesake here and
    // two in the next note cover both German forms, "Zeile" and "Zeilen".
    const QString one = RowNote::text(row(u"Anna"_qs, u"Mum\n"_qs, true), 1).value_or(QString());
    const QString two = RowNote::text(row(QString(), u"M\u200Bum"_qs), 2).value_or(QString());
    const QString three =
        RowNote::text(row(u"Maria"_qs, u"Maria"_qs, true, true)).value_or(QString());
    QCoreApplication::removeTranslator(&german);

    QCOMPARE(one,
             u"In Fotos: \u2068Anna\u2069 \u00B7 In Personen & Haustiere seltener gezeigt \u00B7 "
             "Zusammen mit 1 weiteren Zeile gleichen Namens gesichert"_qs);
    QCOMPARE(two, u"Enthält ein unsichtbares Zeichen \u00B7 "
                  "Zusammen mit 2 weiteren Zeilen gleichen Namens gesichert"_qs);
    QCOMPARE(three, u"In Personen & Haustiere seltener gezeigt \u00B7 Favorit in Fotos"_qs);
}

// Laying out text needs the fonts of a QGuiApplication, so the guiless main of tst_names.cpp would
// not do here.
QTEST_MAIN(TestNote)
#include "tst_note.moc"
