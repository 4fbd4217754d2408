/*
 * Checks the JSON a WendlecastFile encodes to, how write() puts it on disk, and which folder
 * suggestedFolder() offers. Expected bytes are built by hand with file(), so the encoder is not
 * measured against itself; one test also reads the result back with Qt's JSON parser. The disk
 * tests work in temporary folders and compare whole listings from tree(), which shows up stray
 * files as well as missing ones. Two tests change state of the whole process, the HOME variable
 * and the file size limit, and that state has to be put back before other tests run.
 */
#include "FileSystem.h"
#include "WendlecastFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <csignal>
#include <sys/resource.h>

using Tags = QMap<QString, QStringList>;
using Kinds = QMap<QString, QString>;

namespace {

// Relative to the home folder, so tests can lay it out under a temporary one.
const QString iCloudRoot = QStringLiteral("Library/Mobile Documents/com~apple~CloudDocs");

// A fixed time, the same as the default "made" text in file(), so expected output does not depend
// on the clock.
QDateTime knownTime()
{
    return QDateTime(QDate(2026, 12, 23), QTime(2, 20, 6), QTimeZone::utc());
}

// The whole file around the two name objects, as the phone app reads it.
QString file(const QString &kinds, const QString &tags,
             const QString &made = QStringLiteral("2026-12-23T02:20:06Z"))
{
    // The three-argument arg() fills its places in one pass. Callers rely on this: a "%1" inside
    // kinds or tags survives, to be replaced later in the UTF-8 bytes.
    return QStringLiteral(R"({"app":"Wendlecast","kinds":%1,"made":"%2","prefs":{},)"
                          R"("source":"Photos on a Mac","tags":%3,"version":2})")
        .arg(kinds, made, tags);
}

QString lone(char16_t unit)
{
    return QString(QChar(unit));
}

bool isValidUtf8(const QByteArray &bytes)
{
    // Stateless, so a sequence cut off at the end counts as an error instead of being kept for a
    // next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() returns a proxy that does its work on conversion to QString, so this line must come
    // before hasError() is asked.
    const QString decoded = decoder.decode(bytes);
    return !decoder.hasError() && !decoded.isNull();
}

// Every entry under the folder, relative, folders with a trailing "/".
QStringList tree(const QString &folder)
{
    QStringList entries;
    // Hidden and System bring in dot files and dangling links, so a leftover temporary file cannot
    // escape the comparison. Links are listed but not entered.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString relative = QDir(folder).relativeFilePath(it.filePath());
        // A link to a folder gets no "/": it counts as an entry of its own, not as a folder.
        entries << (it.fileInfo().isDir() && !it.fileInfo().isSymLink() ? relative + u'/'
                                                                        : relative);
    }
    // The iterator promises no order. Sorting goes by UTF-16 value, so capitals come before small
    // letters in expected lists.
    entries.sort();
    return entries;
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    // The marker keeps a missing or unreadable file apart from an empty one when contents are
    // compared.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Returns void because QVERIFY and QCOMPARE leave with a plain return. A failure here ends only
// this helper; the calling test is marked failed but runs on.
void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

// Qt Test runs each private slot as a test, once per row of the slot with the same name and
// "_data". initTestCase() runs once at the start, and cleanup() after each of those rows.
class TestWendlecastFile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void encoded_data();
    void encoded();
    void everyPosition_data();
    void everyPosition();
    void largeAsItsNamesAlone_data();
    void largeAsItsNamesAlone();
    void readsBack_data();
    void readsBack();
    void write_data();
    void write();
    void writeThroughLink();
    void failedWrite_data();
    void failedWrite();
    void unwritableDate();
    void suggestedFolder_data();
    void suggestedFolder();

private:
    QByteArray m_home;
};

void TestWendlecastFile::initTestCase()
{
    m_home = qgetenv("HOME");
}

void TestWendlecastFile::cleanup()
{
    // Runs even when a check has returned early, so a temporary home never reaches the next test.
    qputenv("HOME", m_home);
}

void TestWendlecastFile::encoded_data()
{
    QTest::addColumn<Tags>("tags");
    QTest::addColumn<Kinds>("kinds");
    QTest::addColumn<QDateTime>("made");
    QTest::addColumn<QString>("expected");

    QTest::newRow("two names") << Tags{{"Bella", {"c3"}}, {"Anna", {"c1", "c2"}}}
                               << Kinds{{"Bella", "dog"}, {"Anna", "person"}} << knownTime()
                               << file(R"({"Anna":"person","Bella":"dog"})",
                                       R"({"Anna":["c1","c2"],"Bella":["c3"]})");
    QTest::newRow("nothing: prefs and the name objects stay")
        << Tags() << Kinds() << knownTime() << file("{}", "{}");
    // 999 ms is nearly a second, yet the text still ends in :06Z: the fraction is cut off, not
    // rounded.
    QTest::newRow("milliseconds dropped")
        << Tags() << Kinds() << knownTime().addMSecs(999) << file("{}", "{}");
    // 21:20:06 on the 22nd, five hours behind UTC, is 02:20:06 on the 23rd, the same moment as
    // knownTime().
    QTest::newRow("local time written in UTC")
        << Tags() << Kinds()
        << QDateTime(QDate(2026, 12, 22), QTime(21, 20, 6), QTimeZone(-5 * 3600))
        << file("{}", "{}");
    QTest::newRow("early year padded")
        << Tags() << Kinds() << QDateTime(QDate(999, 1, 2), QTime(3, 4, 5), QTimeZone::utc())
        << file("{}", "{}", "0999-01-02T03:04:05Z");

    // UTF-16 order would put the astral dog before U+FF5E.
    const QStringList names = {u"\U0001F436"_qs, u"\uFF5E"_qs, u"anna"_qs,
                               u"Anna"_qs,       u"\u00E9"_qs, u"Z"_qs};
    // The dog starts with the unit 0xD83D, below 0xFF5E, and a QMap with QString keys walks them
    // in that order. The map's own order is therefore not enough for the file.
    Tags tags;
    Kinds kinds;
    for (const QString &name : names) {
        tags.insert(name, {name});
        kinds.insert(name, u"cat"_qs);
    }
    QTest::newRow("code point order, case apart")
        << tags << kinds << knownTime()
        << file(u"{\"Anna\":\"cat\",\"Z\":\"cat\",\"anna\":\"cat\",\"\u00E9\":\"cat\","
                "\"\uFF5E\":\"cat\",\"\U0001F436\":\"cat\"}"_qs,
                u"{\"Anna\":[\"Anna\"],\"Z\":[\"Z\"],\"anna\":[\"anna\"],\"\u00E9\":[\"\u00E9\"],"
                "\"\uFF5E\":[\"\uFF5E\"],\"\U0001F436\":[\"\U0001F436\"]}"_qs);

    const QString awkward = u"q\"b\\s/ \b\f\n\r\t"_qs + QChar(0x01) + QChar(0x1F) + QChar(0x7F)
                            + QChar(0x2028);
    QTest::newRow("escaping") << Tags{{"n", {awkward}}} << Kinds{{awkward, "other"}} << knownTime()
                              << file(uR"({"q\"b\\s/ \b\f\n\r\t\u0001\u001f)"_qs + QChar(0x7F)
                                          + QChar(0x2028) + uR"(":"other"})"_qs,
                                      uR"({"n":["q\"b\\s/ \b\f\n\r\t\u0001\u001f)"_qs + QChar(0x7F)
                                          + QChar(0x2028) + uR"("]})"_qs);

    // Each unpaired half becomes one U+FFFD. A low half followed by a high half is no pair, so it
    // gives two.
    QTest::newRow("lone surrogates become U+FFFD")
        << Tags{{u"a"_qs + lone(0xD800) + u"b"_qs, {u"x"_qs + lone(0xDC00)}},
                {u"\U0001F436"_qs + lone(0xD83D), {lone(0xDC00) + lone(0xD800)}}}
        << Kinds() << knownTime()
        << file("{}", u"{\"a\uFFFDb\":[\"x\uFFFD\"],\"\U0001F436\uFFFD\":[\"\uFFFD\uFFFD\"]}"_qs);
    // Both keys turn into U+FFFD, and JSON should not hold one key twice. The lists b, a and a, c
    // join as a, b, c, sorted and without the double; for the kind, the entry later in the map,
    // "dog", wins.
    QTest::newRow("names that meet after repair are merged")
        << Tags{{lone(0xD800), {"b", "a"}}, {lone(0xDC00), {"a", "c"}}}
        << Kinds{{lone(0xD800), "person"}, {lone(0xDC00), "dog"}} << knownTime()
        << file(u"{\"\uFFFD\":\"dog\"}"_qs, u"{\"\uFFFD\":[\"a\",\"b\",\"c\"]}"_qs);
}

void TestWendlecastFile::encoded()
{
    // The aliases are needed here: the comma in a written-out QMap type would split the macro's
    // arguments.
    QFETCH(Tags, tags);
    QFETCH(Kinds, kinds);
    QFETCH(QDateTime, made);
    QFETCH(QString, expected);
    WendlecastFile record;
    record.made = made;
    record.tags = tags;
    record.kinds = kinds;
    const QByteArray bytes = record.encoded();
    // Checked on its own because fromUtf8() below turns bad bytes into U+FFFD, which some rows
    // expect, so a broken encoding could pass unseen.
    QVERIFY(isValidUtf8(bytes));
    QCOMPARE(QString::fromUtf8(bytes), expected);
}

void TestWendlecastFile::everyPosition_data()
{
    // One character of a kind, and the bytes it must become inside a string.
    QTest::addColumn<QString>("character");
    QTest::addColumn<QByteArray>("written");
    // The rows sit on the borders between treatments: 0x1F is the last control character to be
    // escaped and 0x20 the first to stay plain, while U+D7FF and U+E000 enclose the surrogates.
    QTest::newRow("quote") << u"\""_qs << QByteArray(R"(\")");
    QTest::newRow("backslash") << u"\\"_qs << QByteArray(R"(\\)");
    QTest::newRow("line feed") << u"\n"_qs << QByteArray(R"(\n)");
    QTest::newRow("NUL") << QString(QChar(0)) << QByteArray(R"(\u0000)");
    QTest::newRow("unit separator") << QString(QChar(0x1F)) << QByteArray(R"(\u001f)");
    QTest::newRow("space, the first plain one") << u" "_qs << QByteArray(" ");
    QTest::newRow("DEL") << QString(QChar(0x7F)) << QByteArray("\x7F");
    QTest::newRow("two bytes") << u"\u00E9"_qs << QByteArray("\xC3\xA9");
    QTest::newRow("three bytes") << u"\u2028"_qs << QByteArray("\xE2\x80\xA8");
    QTest::newRow("last before surrogates") << u"\uD7FF"_qs << QByteArray("\xED\x9F\xBF");
    QTest::newRow("first after surrogates") << u"\uE000"_qs << QByteArray("\xEE\x80\x80");
    QTest::newRow("astral pair") << u"\U0001F436"_qs << QByteArray("\xF0\x9F\x90\xB6");
    QTest::newRow("lone high") << lone(0xD83D) << QByteArray("\xEF\xBF\xBD");
    QTest::newRow("lone low") << lone(0xDC36) << QByteArray("\xEF\xBF\xBD");
    QTest::newRow("pair reversed")
        << lone(0xDC36) + lone(0xD83D) << QByteArray("\xEF\xBF\xBD\xEF\xBF\xBD");
}

void TestWendlecastFile::everyPosition()
{
    // Plain ASCII goes through in blocks; the character at every place in
    // and around them, in a name, its kind and its list, must come out the
    // same as anywhere else.
    QFETCH(QString, character);
    QFETCH(QByteArray, written);
    for (int length = 1; length <= 20; ++length) {
        // Sizes count UTF-16 units, so a surrogate pair takes two. For it the loop has no pass at
        // length 1, which keeps the count given to left() from going negative.
        for (int at = 0; at + character.size() <= length; ++at) {
            const QString plain = u"abcdefghijklmnopqrstuvwxyz"_qs.left(length - character.size());
            // For a quote with length 5 and at 2, plain is abcd, text is ab"cd and the file must
            // hold "ab\"cd" with its outer quotes.
            const QString text = plain.left(at) + character + plain.mid(at);
            const QByteArray inFile = '"' + plain.left(at).toLatin1() + written
                                      + plain.mid(at).toLatin1() + '"';
            WendlecastFile record;
            record.made = knownTime();
            // The list must keep its given order: "c" stays first even where text starts with "a".
            record.tags = {{text, {u"c"_qs, text}}};
            record.kinds = {{text, text}};
            // The replacement is done on bytes, since inFile is already in its encoded form.
            const QByteArray expected =
                file(u"{%1:%1}"_qs, u"{%1:[\"c\",%1]}"_qs).toUtf8().replace("%1", inFile);
            // Not QCOMPARE, because the message has to name the length and position that failed.
            QVERIFY2(record.encoded() == expected,
                     qPrintable(u"length %1, at %2: %3"_qs.arg(length).arg(at).arg(
                         QString::fromUtf8(record.encoded()))));
        }
    }
}

void TestWendlecastFile::largeAsItsNamesAlone_data()
{
    QTest::addColumn<int>("unusualEvery");
    QTest::newRow("a few unusual identifiers") << 997;
    // Longer in the file than the buffer's first estimate.
    QTest::newRow("every identifier unusual") << 1;
}

void TestWendlecastFile::largeAsItsNamesAlone()
{
    QFETCH(int, unusualEvery);
    // Enough identifiers that the lists are written by several threads,
    // each into its own part of the file: the names must come out exactly
    // as each does in a file of its own, joined in code point order. Some
    // identifiers need escapes or several bytes, and two names meet in one
    // key once their lone surrogates are repaired.
    QList<Tags> names;
    // Lists differ in length, from 2,000 identifiers for n = 0 to 2,999 for n = 27, so the parts
    // of the file are uneven.
    for (int n = 0; n < 200; ++n) {
        QStringList list;
        for (int i = 0; i < 2'000 + (n * 37) % 1'000; ++i) {
            // i stays below 10,000, so no two names share a number.
            QString item = u"cloud-"_qs + QString::number(n * 10'000 + i);
            // With 997 this picks i = 1, 998 and 1995; with 1 both sides are 0 and each identifier
            // is picked. i % 4 then chooses the addition, so 998 gets the é.
            if (i % unusualEvery == 1 % unusualEvery)
                item += QStringList{u"\""_qs, u"\n"_qs, u"\u00E9"_qs, u"\U0001F436"_qs}.at(i % 4);
            list << item;
        }
        const QString name = n % 50 == 7 ? u"Ren\u00E9e \"%1\""_qs.arg(n) : u"name %1"_qs.arg(n, 3);
        names << Tags{{name, list}};
    }
    // These two keys share one record because the merging happens inside a record; encoded apart,
    // they would give the same key twice.
    names << Tags{{lone(0xD800) + u"x"_qs, {u"b"_qs, u"a"_qs}},
                  {lone(0xDC00) + u"x"_qs, {u"a"_qs, u"c"_qs}}};

    // Each name alone, under the UTF-8 of its key.
    QMap<QByteArray, QByteArray> alone;
    Tags all;
    for (const Tags &tags : names) {
        WendlecastFile record;
        record.made = knownTime();
        record.tags = tags;
        const QByteArray bytes = record.encoded();
        // Cuts out what stands between the braces of "tags"; the 8 is the length of the text
        // searched for.
        const qsizetype from = bytes.indexOf("\"tags\":{") + 8;
        const qsizetype to = bytes.lastIndexOf("},\"version\"");
        // The record with two keys is the pair that merges, so its key is the repaired one.
        const QByteArray key = (tags.size() == 1 ? tags.firstKey() : u"\uFFFDx"_qs).toUtf8();
        alone.insert(key, bytes.mid(from, to - from));
        all.insert(tags);
    }
    // The map walks its keys by byte value, and for UTF-8 that equals code point order, the order
    // the file must have.
    QByteArrayList members;
    for (const QByteArray &member : alone)
        members << member;

    WendlecastFile record;
    record.made = knownTime();
    record.tags = all;
    QCOMPARE(record.encoded(),
             file(u"{}"_qs, u"{%1}"_qs).toUtf8().replace("%1", members.join(',')));
}

void TestWendlecastFile::readsBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("umlaut") << u"J\u00F6rg"_qs;
    // The mark must stay a separate character: the key is compared unit by unit, so a name
    // composed into "Zoë" would fail.
    QTest::newRow("combining mark") << u"Zoe\u0308"_qs;
    QTest::newRow("CJK") << u"\u65E5\u672C\u8A9E"_qs;
    QTest::newRow("astral") << u"\U0001F436 Bella"_qs;
    QTest::newRow("quotes and controls") << u"\"A\\B\"\n\t"_qs + QChar(0x1B);
}

void TestWendlecastFile::readsBack()
{
    QFETCH(QString, name);
    WendlecastFile record;
    record.tags.insert(name, {name + u"-cloud"_qs});
    record.kinds.insert(name, u"cat"_qs);

    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(record.encoded(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    // keys() returns sorted names, so this proves which fields exist, not their order in the file.
    QCOMPARE(json.keys(),
             (QStringList{"app", "kinds", "made", "prefs", "source", "tags", "version"}));
    QCOMPARE(json.value("kinds").toObject().keys(), QStringList{name});
    QCOMPARE(json.value("kinds").toObject().value(name).toString(), u"cat"_qs);
    QCOMPARE(json.value("tags").toObject().value(name).toArray(), QJsonArray{name + u"-cloud"_qs});
    QVERIFY(json.value("prefs").isObject());
    // A version written as the string "2" would fail here.
    QVERIFY(json.value("version").isDouble());
    QCOMPARE(json.value("version").toInteger(), 2);
}

void TestWendlecastFile::write_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("earlier");
    const QString usual = u"Wendlecast from Photos.json"_qs;
    QTest::newRow("new file") << usual << QByteArray();
    // Longer than the new content, so old bytes left at the end would show.
    QTest::newRow("longer file replaced") << usual << QByteArray(4096, 'x');
    // The longest names a folder holds: the temporary copy must fit beside them.
    QTest::newRow("new file, 249-byte name") << QString(244, u'n') + u".json"_qs << QByteArray();
    // 124 times ö is 248 bytes in UTF-8, and "nn.json" adds 7, which makes 255.
    QTest::newRow("255-byte name replaced")
        << QString(124, u'\u00F6') + u"nn.json"_qs << QByteArray("earlier");
}

void TestWendlecastFile::write()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, earlier);
    QTemporaryDir dir;
    const QString destination = dir.filePath(name);
    if (!earlier.isEmpty())
        put(destination, earlier);
    WendlecastFile record;
    record.tags = {{"Anna", {"c1"}}};
    record.kinds = {{"Anna", "person"}};
    record.write(destination);
    // encoded() is called again after write(), so the default time in made must not move between
    // the two calls.
    QCOMPARE(contents(destination), record.encoded());
    // The destination must be the single entry: no temporary copy stays beside it.
    QCOMPARE(tree(dir.path()), QStringList{name});
}

void TestWendlecastFile::writeThroughLink()
{
    // An export linked from elsewhere stays linked.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"elsewhere"_qs));
    put(dir.filePath(u"elsewhere/export.json"_qs), "earlier");
    const QString link = dir.filePath(u"Wendlecast from Photos.json"_qs);
    // The target is relative and resolves from the folder the link is in, not from the working
    // directory.
    QVERIFY(QFile::link(u"elsewhere/export.json"_qs, link));
    WendlecastFile record;
    record.write(link);
    // Moving a new file onto the link's own path would replace the link, so write() has to reach
    // the file behind it.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(contents(dir.filePath(u"elsewhere/export.json"_qs)), record.encoded());
    QCOMPARE(tree(dir.path()), (QStringList{u"Wendlecast from Photos.json"_qs, u"elsewhere/"_qs,
                                            u"elsewhere/export.json"_qs}));
}

void TestWendlecastFile::failedWrite_data()
{
    // Failures that hold for root as well: permission bits do not stop it.
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QByteArray>("earlier");
    QTest::addColumn<rlim_t>("sizeLimit");
    QTest::addColumn<QString>("description");
    const rlim_t none = RLIM_INFINITY;
    QTest::newRow("parent folder missing")
        << u"missing/out.json"_qs << QByteArray() << none << qt_error_string(ENOENT);
    // An empty description means that the wording is left open; failedWrite() then asks just for
    // some message.
    QTest::newRow("destination is a folder") << u"folder"_qs << QByteArray() << none << QString();
    // 251 + 5 makes 256 bytes, one more than a name may have.
    QTest::newRow("name longer than a folder holds")
        << QString(251, u'n') + u".json"_qs << QByteArray() << none
        << qt_error_string(ENAMETOOLONG);
    // The JSON is longer than 16 bytes, so the write stops partway with EFBIG, and the earlier
    // file must survive that.
    QTest::newRow("disk refuses the bytes, earlier file kept")
        << u"out.json"_qs << QByteArray("earlier file") << rlim_t(16) << qt_error_string(EFBIG);
}

void TestWendlecastFile::failedWrite()
{
    QFETCH(QString, destination);
    QFETCH(QByteArray, earlier);
    QFETCH(rlim_t, sizeLimit);
    QFETCH(QString, description);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"folder"_qs));
    const QString path = dir.filePath(destination);
    if (!earlier.isEmpty())
        put(path, earlier);
    // Taken after the setup, so it holds the folder and any earlier file; a failed write must
    // leave exactly this.
    const QStringList before = tree(dir.path());

    WendlecastFile record;
    record.tags = {{"Anna", {"c1"}}};
    record.kinds = {{"Anna", "person"}};
    QString thrown;
    rlimit saved{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    rlimit limited = saved;
    // Lowers the soft limit alone. A process without privileges cannot raise a lowered hard limit
    // again.
    limited.rlim_cur = sizeLimit;
    // Going over the limit sends SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write return EFBIG instead, so this has to precede setrlimit().
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QVERIFY(setrlimit(RLIMIT_FSIZE, &limited) == 0);
    try {
        record.write(path);
    } catch (const FileSystem::Failure &failure) {
        thrown = failure.description();
    }
    // Put back before the checks below, since a failing one returns at once and would leave the
    // limit on for later tests. The limit goes first, then the handler, so the signal stays
    // ignored while the limit is low.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY2(!thrown.isEmpty(), "the write must fail with a description");
    if (!description.isEmpty())
        QVERIFY2(thrown.contains(description), qPrintable(thrown));
    QCOMPARE(tree(dir.path()), before); // no temporary file left behind
    if (!earlier.isEmpty())
        QCOMPARE(contents(path), earlier);
}

void TestWendlecastFile::unwritableDate()
{
    QTemporaryDir dir;
    WendlecastFile record;
    // An invalid date has no text for "made", so write() must throw, and without leaving a file.
    record.made = QDateTime();
    QVERIFY_THROWS_EXCEPTION(FileSystem::Failure, record.write(dir.filePath(u"out.json"_qs)));
    QCOMPARE(tree(dir.path()), QStringList());
}

void TestWendlecastFile::suggestedFolder_data()
{
    // Layout under the home folder; a trailing "/" makes a folder.
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<QString>("expected"); // relative to home; empty: absent
    const QString folder = iCloudRoot + u"/Wendlecast"_qs;
    QTest::newRow("no iCloud Drive") << QStringList() << QString();
    // The parent exists but the iCloud Drive folder does not: the result must be empty, and the
    // missing folder must not be created.
    QTest::newRow("iCloud Drive half set up")
        << QStringList{u"Library/Mobile Documents/"_qs} << QString();
    QTest::newRow("iCloud Drive root is a file") << QStringList{iCloudRoot} << QString();
    QTest::newRow("folder created") << QStringList{iCloudRoot + u'/'} << folder;
    QTest::newRow("folder already there")
        << QStringList{folder + u'/', folder + u"/earlier.json"_qs} << folder;
    // A file takes the name Wendlecast, so no such folder can be made and the iCloud Drive root is
    // offered instead.
    QTest::newRow("a file in the folder's place")
        << QStringList{iCloudRoot + u'/', folder} << iCloudRoot;
}

void TestWendlecastFile::suggestedFolder()
{
    QFETCH(QStringList, layout);
    QFETCH(QString, expected);
    QTemporaryDir home;
    for (const QString &entry : layout) {
        if (entry.endsWith(u'/')) {
            QVERIFY(QDir().mkpath(home.filePath(entry)));
        } else {
            // An entry without "/" is a file, and put() does not create folders, so its parents
            // are made first.
            QVERIFY(QDir().mkpath(QFileInfo(home.filePath(entry)).path()));
            put(home.filePath(entry), "file");
        }
    }
    // Must come before the first suggestedFolder() call, which is expected to look under this
    // home; cleanup() restores the real one.
    qputenv("HOME", QFile::encodeName(home.path()));

    const std::optional<QString> first = WendlecastFile::suggestedFolder();
    // Listed right after the first call, to be compared with the layout and with the listing after
    // a second call.
    const QStringList afterFirst = tree(home.path());
    QCOMPARE(first.has_value(), !expected.isEmpty());
    if (first) {
        QCOMPARE(*first, home.filePath(expected));
        QVERIFY(QFileInfo(*first).isDir());
    }
    QStringList expectedTree;
    for (const QString &entry : layout) {
        // Parents made for the layout show up too.
        for (QString parent = QFileInfo(entry).path(); parent != u"."_qs;
             parent = QFileInfo(parent).path())
            if (!expectedTree.contains(parent + u'/'))
                expectedTree << parent + u'/';
        // For an entry ending in "/", path() strips just the slash, so the loop above has added
        // the folder itself already; without this check it would be listed twice.
        if (!expectedTree.contains(entry))
            expectedTree << entry;
    }
    // The one addition allowed is the suggested folder, and only when the layout lacked it.
    if (first && !expectedTree.contains(expected + u'/'))
        expectedTree << expected + u'/';
    expectedTree.sort();
    QCOMPARE(afterFirst, expectedTree);

    // A second call finds the folder in place: it must give the same answer and change nothing on
    // disk.
    QCOMPARE(WendlecastFile::suggestedFolder(), first);
    QCOMPARE(tree(home.path()), afterFirst);
}

// Runs on a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestWendlecastFile)
#include "tst_wendlecastfile.moc"
