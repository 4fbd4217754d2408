/*
 * Checks how ApplePerson turns stored integers into a kind and into the hidden and favorite flags,
 * which text each kind has, and that comparison and hashing agree. The checks come as pairs of
 * slots: the _data slot fills a table, and the slot of the same name runs once per row of it. The
 * equality rows start from the record anna() builds and change one field each, so the name of a
 * failing row tells which field was ignored.
 */
#include "ApplePerson.h"

#include <QTest>

#include <limits>

using Kind = ApplePerson::Kind;

class TestApplePerson : public QObject {
    Q_OBJECT

private slots:
    void kindFromDetectionType_data();
    void kindFromDetectionType();
    void fromType_data();
    void fromType();
    void kindText_data();
    void kindText();
    void equality_data();
    void equality();
};

namespace {

// Builds a new record on each call, so a row may change its copy freely. The kind and both flags
// keep their defaults, and the equality rows count on these not being Kind::other or true.
ApplePerson anna()
{
    return {.id = 42,
            .fullName = u"Anna Berg"_qs,
            .displayName = u"Anna"_qs,
            .photos = {u"p-1"_qs, u"p-2"_qs}};
}

} // namespace

void TestApplePerson::kindFromDetectionType_data()
{
    QTest::addColumn<int>("detectionType");
    QTest::addColumn<Kind>("kind");
    QTest::newRow("1") << 1 << Kind::person;
    QTest::newRow("3") << 3 << Kind::dog;
    QTest::newRow("4") << 4 << Kind::cat;
    QTest::newRow("0") << 0 << Kind::other;
    // 2 lies between the known codes 1, 3 and 4, so a mapping that checked only the range 1 to 4
    // would fail here.
    QTest::newRow("2") << 2 << Kind::other;
    QTest::newRow("5") << 5 << Kind::other;
    QTest::newRow("7") << 7 << Kind::other;
    QTest::newRow("-1") << -1 << Kind::other;
    QTest::newRow("INT_MIN") << std::numeric_limits<int>::min() << Kind::other;
    QTest::newRow("INT_MAX") << std::numeric_limits<int>::max() << Kind::other;
}

void TestApplePerson::kindFromDetectionType()
{
    QFETCH(int, detectionType);
    QFETCH(Kind, kind);
    QCOMPARE(ApplePerson::kindFromDetectionType(detectionType), kind);
}

// Both negative rows are hidden, while 1 alone is favorite: 2 and INT_MAX are neither, so a check
// for type > 0 would fail.
void TestApplePerson::fromType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("favorite");
    QTest::newRow("-1") << -1 << true << false;
    QTest::newRow("INT_MIN") << std::numeric_limits<int>::min() << true << false;
    QTest::newRow("0") << 0 << false << false;
    QTest::newRow("1") << 1 << false << true;
    QTest::newRow("2") << 2 << false << false;
    QTest::newRow("INT_MAX") << std::numeric_limits<int>::max() << false << false;
}

void TestApplePerson::fromType()
{
    QFETCH(int, type);
    QFETCH(bool, hidden);
    QFETCH(bool, favorite);
    QCOMPARE(ApplePerson::hiddenFromType(type), hidden);
    QCOMPARE(ApplePerson::favoriteFromType(type), favorite);
}

void TestApplePerson::kindText_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("person") << Kind::person << u"person"_qs;
    QTest::newRow("cat") << Kind::cat << u"cat"_qs;
    QTest::newRow("dog") << Kind::dog << u"dog"_qs;
    QTest::newRow("other") << Kind::other << u"other"_qs;
}

void TestApplePerson::kindText()
{
    QFETCH(Kind, kind);
    QFETCH(QString, text);
    QCOMPARE(ApplePerson::kindText(kind), text);
    // A kind must hash as its text does under the same seed.
    QCOMPARE(qHash(kind, 7), qHash(text, 7));
}

void TestApplePerson::equality_data()
{
    QTest::addColumn<ApplePerson>("other");
    QTest::addColumn<bool>("equal");
    QTest::newRow("same values") << anna() << true;

    ApplePerson changed = anna();
    changed.id = 43;
    QTest::newRow("id") << changed << false;
    // Reset before the next change, so that a row differs from anna() in one field only.
    changed = anna();
    changed.fullName = u"Anna berg"_qs;
    QTest::newRow("full name") << changed << false;
    changed = anna();
    changed.displayName.clear();
    QTest::newRow("display name") << changed << false;
    changed = anna();
    changed.kind = Kind::other;
    QTest::newRow("kind") << changed << false;
    changed = anna();
    changed.hidden = true;
    QTest::newRow("hidden") << changed << false;
    changed = anna();
    changed.favorite = true;
    QTest::newRow("favorite") << changed << false;
    changed = anna();
    changed.photos = {u"p-2"_qs, u"p-1"_qs};
    QTest::newRow("photo order") << changed << false;
    changed = anna();
    changed.photos.append(u"p-3"_qs);
    QTest::newRow("one more photo") << changed << false;
    changed = anna();
    // One identifier that equals the two of anna() joined, so a hash over the joined text without
    // the bounds between the photos would collide.
    changed.photos = {u"p-1p-2"_qs};
    QTest::newRow("photos run together") << changed << false;
}

void TestApplePerson::equality()
{
    QFETCH(ApplePerson, other);
    QFETCH(bool, equal);
    QCOMPARE(anna() == other, equal);
    QCOMPARE(other == anna(), equal);
    // Equal records must hash equally; these unequal ones should not collide.
    QCOMPARE(qHash(anna(), 3) == qHash(other, 3), equal);
    QCOMPARE(qHash(anna()) == qHash(other), equal);
}

QTEST_GUILESS_MAIN(TestApplePerson)
#include "tst_appleperson.moc"
