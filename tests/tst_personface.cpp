// The face that stands for a person in the list: the key face when it
// qualifies and its photo is unedited, else the first qualifying face by key
// on an unedited photo, else none.
#include "LibraryFixture.h"
#include "PhotosDatabase.h"

#include <QTemporaryDir>
#include <QTest>

using Face = ApplePerson::Face;
using Schema = LibraryFixture::Schema;
Q_DECLARE_METATYPE(LibraryFixture::Schema)
Q_DECLARE_METATYPE(std::optional<ApplePerson::Face>)

char *toString(const std::optional<Face> &face)
{
    if (!face)
        return qstrdup("no face");
    return QTest::toString(QStringLiteral("{%1, %2, %3, %4, %5}")
                               .arg(face->photo)
                               .arg(face->centerX)
                               .arg(face->centerY)
                               .arg(face->size)
                               .arg(face->orientation));
}

namespace {

// Anna's faces, inserted out of key order: face 30 on a-1, face 10 on a-2 and
// face 20 on a-3, her key face. By key, a-2 comes first.
const QList<std::tuple<qint64, QString, double>> annasFaces = {
    {30, u"a-1"_qs, 0.1}, {10, u"a-2"_qs, 0.2}, {20, u"a-3"_qs, 0.3}};

Face faceOn(const QString &photo, double centerX, int orientation = 1)
{
    return Face{photo, centerX, 1 - centerX, 0.05, orientation};
}

std::optional<Face> annasFace(LibraryFixture &library, const QByteArray &change)
{
    const Schema &schema = library.schema();
    QVariantMap anna = {{u"ZFULLNAME"_qs, u"Anna"_qs}};
    if (schema.keyFace)
        anna.insert(u"ZKEYFACE"_qs, 20);
    const qint64 person = library.insert(u"ZPERSON"_qs, anna);
    for (const auto &[key, uuid, centerX] : annasFaces) {
        const qint64 asset = library.asset(uuid);
        QVariantMap face = {{schema.modernLinks ? u"ZPERSONFORFACE"_qs : u"ZPERSON"_qs, person},
                            {schema.modernLinks ? u"ZASSETFORFACE"_qs : u"ZASSET"_qs, asset},
                            {u"Z_PK"_qs, key}};
        if (schema.faceGeometry) {
            face.insert(u"ZCENTERX"_qs, centerX);
            face.insert(u"ZCENTERY"_qs, 1 - centerX);
            face.insert(u"ZSIZE"_qs, 0.05);
        }
        library.insert(u"ZDETECTEDFACE"_qs, face);
    }
    if (!change.isEmpty())
        library.exec(change);
    library.close();

    const QList<ApplePerson> people = PhotosDatabase::people(library.libraryPath());
    if (people.size() != 1)
        return Face{u"<%1 people>"_qs.arg(people.size()), 0, 0, 0, 0};
    return people[0].face;
}

} // namespace

class TestPersonFace : public QObject {
    Q_OBJECT

private slots:
    void choice_data();
    void choice();
    void orientation_data();
    void orientation();
};

void TestPersonFace::choice_data()
{
    QTest::addColumn<Schema>("schema");
    QTest::addColumn<QByteArray>("change"); // SQL run on Anna's library
    QTest::addColumn<std::optional<Face>>("face");

    const std::optional<Face> key = faceOn(u"a-3"_qs, 0.3);
    const std::optional<Face> firstByKey = faceOn(u"a-2"_qs, 0.2);
    QTest::newRow("key face") << Schema{} << QByteArray() << key;
    QTest::newRow("key face's photo edited")
        << Schema{} << QByteArray("UPDATE ZASSET SET ZHASADJUSTMENTS = 1 WHERE ZUUID = 'a-3'")
        << firstByKey;
    QTest::newRow("no adjustments stored counts as unedited")
        << Schema{} << QByteArray("UPDATE ZASSET SET ZHASADJUSTMENTS = NULL") << key;
    QTest::newRow("key face hidden")
        << Schema{} << QByteArray("UPDATE ZDETECTEDFACE SET ZHIDDEN = 1 WHERE Z_PK = 20")
        << firstByKey;
    QTest::newRow("key face's photo in the trash")
        << Schema{} << QByteArray("UPDATE ZASSET SET ZTRASHEDSTATE = 1 WHERE ZUUID = 'a-3'")
        << firstByKey;
    QTest::newRow("key face not placed")
        << Schema{} << QByteArray("UPDATE ZDETECTEDFACE SET ZSIZE = NULL WHERE Z_PK = 20")
        << firstByKey;
    QTest::newRow("key face placed outside its photo")
        << Schema{} << QByteArray("UPDATE ZDETECTEDFACE SET ZCENTERX = 1.5 WHERE Z_PK = 20")
        << firstByKey;
    QTest::newRow("key face of no one's")
        << Schema{} << QByteArray("UPDATE ZPERSON SET ZKEYFACE = 99") << firstByKey;
    QTest::newRow("no key face") << Schema{} << QByteArray("UPDATE ZPERSON SET ZKEYFACE = NULL")
                                 << firstByKey;
    QTest::newRow("first by key edited, no key face")
        << Schema{}
        << QByteArray("UPDATE ZPERSON SET ZKEYFACE = NULL;"
                      "UPDATE ZASSET SET ZHASADJUSTMENTS = 1 WHERE ZUUID = 'a-2'")
        << key;
    QTest::newRow("every photo edited")
        << Schema{} << QByteArray("UPDATE ZASSET SET ZHASADJUSTMENTS = 1") << std::optional<Face>();

    Schema schema;
    schema.faceGeometry = false;
    QTest::newRow("no centre or size columns") << schema << QByteArray() << std::optional<Face>();
    schema = {};
    schema.keyFace = false;
    QTest::newRow("no ZKEYFACE column") << schema << QByteArray() << firstByKey;
    schema = {};
    schema.adjustments = false;
    QTest::newRow("no ZHASADJUSTMENTS column") << schema << QByteArray() << key;
    schema = {};
    schema.modernLinks = false;
    schema.genericAssets = true;
    QTest::newRow("macOS 10.15")
        << schema << QByteArray("UPDATE ZGENERICASSET SET ZHASADJUSTMENTS = 1 WHERE ZUUID = 'a-3'")
        << firstByKey;
}

void TestPersonFace::choice()
{
    QFETCH(Schema, schema);
    QFETCH(QByteArray, change);
    QFETCH(std::optional<Face>, face);
    QTemporaryDir home;
    LibraryFixture library(LibraryFixture::defaultLibrary(home.path()), schema);
    QCOMPARE(annasFace(library, change), face);
}

void TestPersonFace::orientation_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("orientation");
    QTest::newRow("NULL") << QVariant() << 1;
    QTest::newRow("6") << QVariant(6) << 6;
    QTest::newRow("8") << QVariant(8) << 8;
    QTest::newRow("0") << QVariant(0) << 1;
    QTest::newRow("9") << QVariant(9) << 1;
    QTest::newRow("-6") << QVariant(-6) << 1;
}

void TestPersonFace::orientation()
{
    QFETCH(QVariant, stored);
    QFETCH(int, orientation);
    QTemporaryDir home;
    LibraryFixture library(LibraryFixture::defaultLibrary(home.path()));
    const QByteArray value = stored.isNull() ? QByteArray("NULL") : stored.toByteArray();
    QCOMPARE(annasFace(library, "UPDATE ZASSET SET ZORIENTATION = " + value),
             std::optional<Face>(faceOn(u"a-3"_qs, 0.3, orientation)));
}

QTEST_GUILESS_MAIN(TestPersonFace)
#include "tst_personface.moc"
