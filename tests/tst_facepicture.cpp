#include "FacePicture.h"
#include "RenderFixture.h"
#include "Unprivileged.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

const QString photo = u"5E2A0C1D-7B3F-4C9A-8D1E-2F3A4B5C6D7E"_qs;

ApplePerson::Face face(double x = 0.3, double y = 0.6, double size = 0.1, int orientation = 1)
{
    return {photo, x, y, size, orientation};
}

// A render of 800 by 600 whose marker is the face at (0.3, 0.6).
QByteArray render()
{
    return RenderFixture::jpeg(RenderFixture::withMarker(QSize(800, 600), QPointF(0.3, 0.6), 40));
}

QColor centrePixel(const QImage &picture)
{
    return picture.pixelColor(picture.width() / 2, picture.height() / 2);
}

bool isMarker(const QColor &colour)
{
    return colour.red() > 150 && colour.green() < 110 && colour.blue() < 110;
}

} // namespace

class TestFacePicture : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cutsTheFaceRound();
    void turnedPhotoFindsItsFace();
    void rendersInOrder();
    void unreadableRendersGiveNothing_data();
    void unreadableRendersGiveNothing();
    void ids_data();
    void ids();

private:
    std::unique_ptr<QTemporaryDir> m_library;
};

void TestFacePicture::init()
{
    m_library = std::make_unique<QTemporaryDir>();
    QVERIFY(m_library->isValid());
}

void TestFacePicture::cutsTheFaceRound()
{
    RenderFixture::write(m_library->path(), photo, render());

    const QImage picture = FacePicture::load(m_library->path(), face(), 56);
    QCOMPARE(picture.size(), QSize(56, 56));
    QVERIFY(isMarker(centrePixel(picture)));
    // Round: the corners are see-through, the edge midpoints are not.
    QCOMPARE(picture.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(picture.pixelColor(55, 55).alpha(), 0);
    QCOMPARE(picture.pixelColor(28, 1).alpha(), 255);
    // The margin shows some background around the face.
    QVERIFY(!isMarker(picture.pixelColor(28, 3)));

    // Sizes outside what the list asks for are kept in bounds.
    QCOMPARE(FacePicture::load(m_library->path(), face(), 0).size(), QSize(1, 1));
    QCOMPARE(FacePicture::load(m_library->path(), face(), 100000).size(),
             QSize(FacePicture::largestPicture, FacePicture::largestPicture));
}

void TestFacePicture::turnedPhotoFindsItsFace()
{
    // Stored wide with the face at (0.3, 0.6) and orientation 6; the render
    // is upright, turned a quarter clockwise, so the face sits at (0.4, 0.3)
    // of the tall picture.
    QImage stored = RenderFixture::withMarker(QSize(800, 600), QPointF(0.3, 0.6), 40);
    const QImage upright = stored.transformed(QTransform().rotate(90));
    QCOMPARE(upright.size(), QSize(600, 800));
    RenderFixture::write(m_library->path(), photo, RenderFixture::jpeg(upright));

    QVERIFY(
        isMarker(centrePixel(FacePicture::load(m_library->path(), face(0.3, 0.6, 0.1, 6), 40))));
    QVERIFY(
        !isMarker(centrePixel(FacePicture::load(m_library->path(), face(0.3, 0.6, 0.1, 8), 40))));
}

void TestFacePicture::rendersInOrder()
{
    const QString library = m_library->path();
    QCOMPARE(FacePicture::renderPaths(library, photo),
             (QStringList{RenderFixture::path(library, photo, RenderFixture::Kind::small),
                          RenderFixture::path(library, photo, RenderFixture::Kind::master)}));

    // Only the larger master render: it serves.
    RenderFixture::write(library, photo, render(), RenderFixture::Kind::master);
    QVERIFY(isMarker(centrePixel(FacePicture::load(library, face(), 40))));

    // A small render that cannot be read leaves the master to serve.
    const QString small = RenderFixture::write(library, photo, render().left(3000));
    QVERIFY(isMarker(centrePixel(FacePicture::load(library, face(), 40))));

    // A good small render comes first: here it shows no face where the master has one.
    RenderFixture::write(
        library, photo,
        RenderFixture::jpeg(RenderFixture::withMarker(QSize(800, 600), QPointF(0.9, 0.1), 20)));
    const QImage picture = FacePicture::load(library, face(), 40);
    QVERIFY(!picture.isNull());
    QVERIFY(!isMarker(centrePixel(picture)));
    QVERIFY(QFile::exists(small));
}

void TestFacePicture::unreadableRendersGiveNothing_data()
{
    QTest::addColumn<QString>("what");

    for (const char *what : {"missing", "empty", "truncated", "cut before its end marker",
                             "not a JPEG", "garbage between its markers", "larger than any render",
                             "too many pixels", "claims too many pixels", "a folder", "a pipe",
                             "a device", "unreadable", "no face there"})
        QTest::newRow(what) << QString::fromLatin1(what);
}

// Each leaves the row with its kind symbol, and none may hang: a pipe in
// particular would block a plain open until someone writes to it.
void TestFacePicture::unreadableRendersGiveNothing()
{
    QFETCH(QString, what);
    const QString library = m_library->path();
    const QString file = RenderFixture::path(library, photo);
    ApplePerson::Face wanted = face();

    if (what == u"empty") {
        RenderFixture::write(library, photo, {});
    } else if (what == u"truncated") {
        RenderFixture::write(library, photo, render().left(render().size() / 2));
    } else if (what == u"cut before its end marker") {
        RenderFixture::write(library, photo, render().chopped(2));
    } else if (what == u"not a JPEG") {
        RenderFixture::write(library, photo, QByteArrayLiteral("\x89PNG\r\n\x1A\n") + render());
    } else if (what == u"garbage between its markers") {
        QByteArray garbage(20000, Qt::Uninitialized);
        for (qsizetype i = 0; i < garbage.size(); ++i)
            garbage[i] = char((i * 7919 + 13) % 251);
        RenderFixture::write(library, photo,
                             QByteArrayLiteral("\xFF\xD8\xFF\xE0") + garbage + "\xFF\xD9");
    } else if (what == u"larger than any render") {
        QFile big(file);
        QVERIFY(big.open(QIODevice::WriteOnly));
        big.write(render());
        QVERIFY(big.resize(FacePicture::largestFile + 1)); // sparse, so cheap
    } else if (what == u"too many pixels") {
        QImage wide(FacePicture::largestSide + 1, 8, QImage::Format_RGB32);
        wide.fill(RenderFixture::marker);
        RenderFixture::write(library, photo, RenderFixture::jpeg(wide));
        wanted = face(0.5, 0.5, 0.001);
    } else if (what == u"claims too many pixels") {
        // A small file whose frame header says 65535 by 65535: decoding it
        // as told would take 16 GB.
        QByteArray bytes = render();
        const qsizetype frame = bytes.indexOf(QByteArrayLiteral("\xFF\xC0"));
        QVERIFY(frame > 0);
        bytes.replace(frame + 5, 4, QByteArrayLiteral("\xFF\xFF\xFF\xFF"));
        RenderFixture::write(library, photo, bytes);
    } else if (what == u"a folder") {
        QVERIFY(QDir().mkpath(file));
    } else if (what == u"a pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else if (what == u"a device") {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file));
    } else if (what == u"unreadable") {
        RenderFixture::write(library, photo, render());
        QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
        if (QFile(file).open(QIODevice::ReadOnly)) {
            // Root reads anything: ask as nobody, who may only pass through.
            if (!Unprivileged::available())
                QSKIP("Runs as a user who may read anything");
            QVERIFY(Unprivileged::allowTraversal(library, file));
            const std::optional<int> result = Unprivileged::run(
                [&] { return FacePicture::load(library, wanted, 56).isNull() ? 0 : 1; });
            QCOMPARE(result, std::optional<int>(0));
            return;
        }
    } else if (what == u"no face there") {
        RenderFixture::write(library, photo, render());
        wanted.size = 0;
    }

    QVERIFY(FacePicture::load(library, wanted, 56).isNull());
}

void TestFacePicture::ids_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("valid");

    QTest::newRow("made by id()") << FacePicture::id(face(0.125, 0.75, 1e-3, 8)) << true;
    QTest::newRow("lower case") << u"abc-def/0.5/0.5/0.1/1"_qs << true;
    QTest::newRow("parent folder") << u"../../etc/0.5/0.5/0.1/1"_qs << false;
    QTest::newRow("dot in the name") << u"A.B/0.5/0.5/0.1/1"_qs << false;
    QTest::newRow("no photo") << u"/0.5/0.5/0.1/1"_qs << false;
    QTest::newRow("a number missing") << u"ABC/0.5/0.5/1"_qs << false;
    QTest::newRow("a number too many") << u"ABC/0.5/0.5/0.1/1/2"_qs << false;
    QTest::newRow("not a number") << u"ABC/half/0.5/0.1/1"_qs << false;
    QTest::newRow("not a whole orientation") << u"ABC/0.5/0.5/0.1/1.5"_qs << false;
}

void TestFacePicture::ids()
{
    QFETCH(QString, id);
    QFETCH(bool, valid);

    const std::optional<ApplePerson::Face> parsed = FacePicture::fromId(id);
    QCOMPARE(parsed.has_value(), valid);
    if (parsed)
        QCOMPARE(FacePicture::id(*parsed), id);
    if (QByteArray(QTest::currentDataTag()) == "made by id()")
        QCOMPARE(*parsed, face(0.125, 0.75, 1e-3, 8));
    QCOMPARE(FacePicture::source(face()), u"image://faces/"_qs + FacePicture::id(face()));
}

QTEST_GUILESS_MAIN(TestFacePicture)
#include "tst_facepicture.moc"
