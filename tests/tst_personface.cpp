// The faces that may stand for a person in the list, best first: the key
// face when it qualifies, then the person's other qualifying faces by key,
// one per photo, a few at most. Edited photos count like any other: their
// faces' numbers fit their render. The list draws the first whose photo has
// a render.
#include "FacePicture.h"
#include "LibraryFixture.h"
#include "PhotosDatabase.h"
#include "RenderFixture.h"

#include <QTemporaryDir>
#include <QTest>

using Face = ApplePerson::Face;
using Faces = QList<ApplePerson::Face>;
using Schema = LibraryFixture::Schema;
Q_DECLARE_METATYPE(LibraryFixture::Schema)

char *toString(const Faces &faces)
{
    QStringList parts;
    for (const Face &face : faces)
        parts << u"{%1, %2, %3, %4}"_qs.arg(face.photo)
                     .arg(face.centerX)
                     .arg(face.centerY)
                     .arg(face.size);
    return QTest::toString(u"["_qs + parts.join(u", "_qs) + u"]"_qs);
}

namespace {

// Anna's faces, inserted out of key order: face 30 on a-1, face 10 on a-2 and
// face 20 on a-3, her key face. By key, a-2 comes first.
const QList<std::tuple<qint64, QString, double>> annasStoredFaces = {
    {30, u"a-1"_qs, 0.1}, {10, u"a-2"_qs, 0.2}, {20, u"a-3"_qs, 0.3}};

Face faceOn(const QString &photo, double centerX)
{
    return Face{.photo = photo, .centerX = centerX, .centerY = 1 - centerX, .size = 0.05};
}

const Face a1 = faceOn(u"a-1"_qs, 0.1);
const Face a2 = faceOn(u"a-2"_qs, 0.2);
const Face a3 = faceOn(u"a-3"_qs, 0.3);

// A second face of Anna's on a-2, key 15, elsewhere on the photo.
const QByteArray secondFaceOnA2 =
    "INSERT INTO ZDETECTEDFACE (Z_PK, ZPERSONFORFACE, ZASSETFORFACE, ZCENTERX, ZCENTERY, ZSIZE) "
    "SELECT 15, ZPERSONFORFACE, ZASSETFORFACE, 0.9, 0.1, 0.05 FROM ZDETECTEDFACE WHERE Z_PK = 10;";

Faces annasListedFaces(LibraryFixture &library, const QByteArray &change)
{
    const Schema &schema = library.schema();
    QVariantMap anna = {{u"ZFULLNAME"_qs, u"Anna"_qs}};
    if (schema.keyFace)
        anna.insert(u"ZKEYFACE"_qs, 20);
    const qint64 person = library.insert(u"ZPERSON"_qs, anna);
    for (const auto &[key, uuid, centerX] : annasStoredFaces) {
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
        return {Face{.photo = u"<%1 people>"_qs.arg(people.size())}};
    return people[0].faces;
}

} // namespace

class TestPersonFace : public QObject {
    Q_OBJECT

private slots:
    void choice_data();
    void choice();
    void aFewFacesAtMost();
    void keyFaceWithoutARender();
};

void TestPersonFace::choice_data()
{
    QTest::addColumn<Schema>("schema");
    QTest::addColumn<QByteArray>("change"); // SQL run on Anna's library
    QTest::addColumn<Faces>("faces");

    const Faces keyFirst = {a3, a2, a1};
    const Faces withoutKey = {a2, a1};
    const Faces byKey = {a2, a3, a1};
    QTest::newRow("key face, then the others by key") << Schema{} << QByteArray() << keyFirst;
    QTest::newRow("key face's photo edited")
        << Schema{} << QByteArray("UPDATE ZASSET SET ZHASADJUSTMENTS = 1 WHERE ZUUID = 'a-3'")
        << keyFirst;
    QTest::newRow("every photo edited")
        << Schema{} << QByteArray("UPDATE ZASSET SET ZHASADJUSTMENTS = 1") << keyFirst;
    QTest::newRow("photos turned")
        << Schema{} << QByteArray("UPDATE ZASSET SET ZORIENTATION = 6") << keyFirst;
    QTest::newRow("key face hidden")
        << Schema{} << QByteArray("UPDATE ZDETECTEDFACE SET ZHIDDEN = 1 WHERE Z_PK = 20")
        << withoutKey;
    QTest::newRow("key face's photo in the trash")
        << Schema{} << QByteArray("UPDATE ZASSET SET ZTRASHEDSTATE = 1 WHERE ZUUID = 'a-3'")
        << withoutKey;
    QTest::newRow("key face not placed")
        << Schema{} << QByteArray("UPDATE ZDETECTEDFACE SET ZSIZE = NULL WHERE Z_PK = 20")
        << withoutKey;
    QTest::newRow("key face placed outside its photo")
        << Schema{} << QByteArray("UPDATE ZDETECTEDFACE SET ZCENTERX = 1.5 WHERE Z_PK = 20")
        << withoutKey;
    QTest::newRow("key face of no one's")
        << Schema{} << QByteArray("UPDATE ZPERSON SET ZKEYFACE = 99") << byKey;
    QTest::newRow("no key face") << Schema{} << QByteArray("UPDATE ZPERSON SET ZKEYFACE = NULL")
                                 << byKey;
    QTest::newRow("two faces on one photo") << Schema{} << secondFaceOnA2 << keyFirst;
    QTest::newRow("key face on a photo listed before")
        << Schema{} << secondFaceOnA2 + "UPDATE ZPERSON SET ZKEYFACE = 15"
        << Faces{Face{.photo = u"a-2"_qs, .centerX = 0.9, .centerY = 0.1, .size = 0.05}, a3, a1};

    Schema schema;
    schema.faceGeometry = false;
    QTest::newRow("no centre or size columns") << schema << QByteArray() << Faces();
    schema = {};
    schema.keyFace = false;
    QTest::newRow("no ZKEYFACE column") << schema << QByteArray() << byKey;
    schema = {};
    schema.adjustments = false;
    schema.adjustmentsState = true;
    QTest::newRow("macOS 15, photos edited")
        << schema << QByteArray("UPDATE ZASSET SET ZADJUSTMENTSSTATE = 2") << keyFirst;
    schema = {};
    schema.modernLinks = false;
    schema.genericAssets = true;
    QTest::newRow("macOS 10.15, key face's photo edited")
        << schema << QByteArray("UPDATE ZGENERICASSET SET ZHASADJUSTMENTS = 1 WHERE ZUUID = 'a-3'")
        << keyFirst;
}

void TestPersonFace::choice()
{
    QFETCH(Schema, schema);
    QFETCH(QByteArray, change);
    QFETCH(Faces, faces);
    QTemporaryDir home;
    LibraryFixture library(LibraryFixture::defaultLibrary(home.path()), schema);
    QCOMPARE(annasListedFaces(library, change), faces);
}

// A person with many faces: the key face, found last, and the first others
// by key, as many as are kept.
void TestPersonFace::aFewFacesAtMost()
{
    QTemporaryDir home;
    LibraryFixture library(LibraryFixture::defaultLibrary(home.path()));
    const qint64 anna = library.person(u"Anna"_qs, QString());
    const int photos = int(ApplePerson::mostFaces) + 4;
    qint64 last = 0;
    for (int n = 1; n <= photos; ++n)
        last = library.placedFace(anna, library.asset(u"a-%1"_qs.arg(n)), n / 100.0, 0.5, 0.1);
    library.update(u"ZPERSON"_qs, anna, {{u"ZKEYFACE"_qs, last}});
    library.close();

    const QList<ApplePerson> people = PhotosDatabase::people(library.libraryPath());
    QCOMPARE(people.size(), 1);
    Faces expected = {Face{
        .photo = u"a-%1"_qs.arg(photos), .centerX = photos / 100.0, .centerY = 0.5, .size = 0.1}};
    for (int n = 1; n < ApplePerson::mostFaces; ++n)
        expected.append(
            Face{.photo = u"a-%1"_qs.arg(n), .centerX = n / 100.0, .centerY = 0.5, .size = 0.1});
    QCOMPARE(people[0].faces, expected);
}

// Many photos have no render. A person whose key face is on one of them is
// drawn from another photo of theirs that has one.
void TestPersonFace::keyFaceWithoutARender()
{
    QTemporaryDir home;
    LibraryFixture library(LibraryFixture::defaultLibrary(home.path()));
    const Faces faces = annasListedFaces(library, {});
    QCOMPARE(faces.first().photo, u"a-3"_qs);
    // Only a-1 has a render, with a marker where Anna's face is on it.
    RenderFixture::write(library.libraryPath(), u"a-1"_qs,
                         RenderFixture::jpeg(RenderFixture::withMarker(
                             QSize(800, 600), QPointF(a1.centerX, a1.centerY), 20)));

    const QImage picture = FacePicture::load(library.libraryPath(), faces, 40);
    QVERIFY(!picture.isNull());
    QCOMPARE(RenderFixture::markerCentre(picture).toPoint(), QPoint(20, 20));
}

QTEST_GUILESS_MAIN(TestPersonFace)
#include "tst_personface.moc"
