#include "FacePicture.h"
#include "RenderFixture.h"
#include "Unprivileged.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

const QString photo = u"5E2A0C1D-7B3F-4C9A-8D1E-2F3A4B5C6D7E"_qs;

ApplePerson::Face face(double x = 0.3, double y = 0.6, double size = 0.1, const QString &on = photo)
{
    return {.photo = on, .centerX = x, .centerY = y, .size = size};
}

// A render of 800 by 600 whose marker is the face at (0.3, 0.6).
QImage scene(const QColor &colour = RenderFixture::marker)
{
    return RenderFixture::withMarker(QSize(800, 600), QPointF(0.3, 0.6), 40, colour);
}

QByteArray render()
{
    return RenderFixture::jpeg(scene());
}

// A segment of the file's own kind: marker, length, body.
QByteArray segment(char marker, const QByteArray &body)
{
    const qsizetype length = body.size() + 2;
    return QByteArray("\xFF", 1) + marker + char(length >> 8) + char(length & 0xFF) + body;
}

// A render laid out as the library's are: portrait, with an EXIF block that
// holds a small JPEG of its own (markers and a scan that are not the
// render's) and a colour profile, ahead of the picture.
QByteArray realShapedRender()
{
    const QImage picture = RenderFixture::withMarker(QSize(724, 1086), QPointF(0.62, 0.74), 60);
    const QByteArray thumbnail = RenderFixture::jpeg(picture.scaled(120, 180));
    const QByteArray exif = segment('\xE1', QByteArray("Exif\0\0MM\0\x2A", 10) + thumbnail);
    const QByteArray profile = segment('\xE2', QByteArray("ICC_PROFILE\0\x01\x01", 14)
                                                   + QByteArray(3000, '\x11'));
    QByteArray bytes = RenderFixture::jpeg(picture);
    bytes.insert(2, exif + profile);
    return bytes;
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
    void rendersInOrder();
    void firstFaceWithARender();
    void readableRenders_data();
    void readableRenders();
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

    const QImage picture = FacePicture::load(m_library->path(), {face()}, 56);
    QCOMPARE(picture.size(), QSize(56, 56));
    QVERIFY(isMarker(centrePixel(picture)));
    // Round: the corners are see-through, the edge midpoints are not.
    QCOMPARE(picture.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(picture.pixelColor(55, 55).alpha(), 0);
    QCOMPARE(picture.pixelColor(28, 1).alpha(), 255);
    // The margin shows some background around the face.
    QVERIFY(!isMarker(picture.pixelColor(28, 3)));

    // Sizes outside what the list asks for are kept in bounds.
    QCOMPARE(FacePicture::load(m_library->path(), {face()}, 0).size(), QSize(1, 1));
    QCOMPARE(FacePicture::load(m_library->path(), {face()}, 100000).size(),
             QSize(FacePicture::largestPicture, FacePicture::largestPicture));
}

void TestFacePicture::rendersInOrder()
{
    const QString library = m_library->path();
    QCOMPARE(FacePicture::renderPaths(library, photo),
             (QStringList{RenderFixture::path(library, photo, RenderFixture::Kind::small),
                          RenderFixture::path(library, photo, RenderFixture::Kind::master)}));

    // Only the larger master render: it serves.
    RenderFixture::write(library, photo, render(), RenderFixture::Kind::master);
    QVERIFY(isMarker(centrePixel(FacePicture::load(library, {face()}, 40))));

    // A small render that cannot be read leaves the master to serve.
    const QString small = RenderFixture::write(library, photo, render().left(3000));
    QVERIFY(isMarker(centrePixel(FacePicture::load(library, {face()}, 40))));

    // A good small render comes first: here it shows no face where the master has one.
    RenderFixture::write(
        library, photo,
        RenderFixture::jpeg(RenderFixture::withMarker(QSize(800, 600), QPointF(0.9, 0.1), 20)));
    const QImage picture = FacePicture::load(library, {face()}, 40);
    QVERIFY(!picture.isNull());
    QVERIFY(!isMarker(centrePixel(picture)));
    QVERIFY(QFile::exists(small));
}

// A person's faces are tried in their order: the first whose photo has a
// render that reads is the one drawn.
void TestFacePicture::firstFaceWithARender()
{
    const QString library = m_library->path();
    const QString none = u"00000000-0000-4000-8000-00000000000A"_qs;
    const QString damaged = u"00000000-0000-4000-8000-00000000000B"_qs;
    const QString green = u"00000000-0000-4000-8000-00000000000C"_qs;
    const QString red = u"00000000-0000-4000-8000-00000000000D"_qs;
    const QByteArray greenRender = RenderFixture::jpeg(scene(QColor(40, 200, 60)));
    RenderFixture::write(library, damaged, greenRender.left(greenRender.size() / 3) + "\xFF\xD9");
    RenderFixture::write(library, green, greenRender);
    RenderFixture::write(library, red, render());

    const QList<ApplePerson::Face> faces = {face(0.3, 0.6, 0.1, none), face(0.3, 0.6, 0.1, damaged),
                                            face(0.3, 0.6, 0.1, green), face(0.3, 0.6, 0.1, red)};
    const QColor drawn = centrePixel(FacePicture::load(library, faces, 40));
    QVERIFY2(drawn.green() > 150 && drawn.red() < 110, qPrintable(drawn.name()));
    QVERIFY(isMarker(centrePixel(FacePicture::load(library, faces.mid(3), 40))));
    QVERIFY(FacePicture::load(library, faces.mid(0, 2), 40).isNull());
}

void TestFacePicture::readableRenders_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");

    QTest::newRow("baseline") << render() << 0.3 << 0.6;
    QTest::newRow("laid out as the library's") << realShapedRender() << 0.62 << 0.74;
    // Coded progressively, as no render of the library's is, but small
    // enough to hold whole.
    QTest::newRow("progressive, of a render's size") << RenderFixture::progressiveJpeg(
        RenderFixture::withMarker(QSize(1024, 768), QPointF(0.3, 0.6), 50), 10)
                                                     << 0.3 << 0.6;
    QTest::newRow("progressive in as many scans as may be")
        << RenderFixture::progressiveJpeg(scene(), FacePicture::mostScans) << 0.3 << 0.6;
}

// Files the decoder's bounds let through, which must still show their face.
void TestFacePicture::readableRenders()
{
    QFETCH(QByteArray, bytes);
    QFETCH(double, x);
    QFETCH(double, y);
    RenderFixture::write(m_library->path(), photo, bytes);
    const QImage picture = FacePicture::load(m_library->path(), {face(x, y, 0.1)}, 56);
    QVERIFY(!picture.isNull());
    QVERIFY2(isMarker(centrePixel(picture)), qPrintable(centrePixel(picture).name()));
}

void TestFacePicture::unreadableRendersGiveNothing_data()
{
    QTest::addColumn<QString>("what");

    for (const char *what :
         {"missing", "empty", "truncated", "cut before its end marker",
          "cut short, its end marker put back", "not a JPEG", "garbage between its markers",
          "larger than any render", "too many pixels", "claims too many pixels",
          "more scans than may be", "progressive and large", "a folder", "a pipe", "a device",
          "unreadable", "no face there"})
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
    } else if (what == u"cut short, its end marker put back") {
        // The decoder would draw the missing half grey; it says the data
        // ended early, and that is heeded.
        RenderFixture::write(library, photo, render().left(render().size() / 2) + "\xFF\xD9");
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
    } else if (what == u"more scans than may be") {
        // Each scan is a pass over the whole picture: a file of thousands of
        // tiny scans keeps a decoder busy for minutes.
        RenderFixture::write(library, photo,
                             RenderFixture::progressiveJpeg(scene(), FacePicture::mostScans + 1));
    } else if (what == u"progressive and large") {
        // 1600 × 1600 held whole as coefficients: 7.7 MB inside the decoder
        // for a file of a few hundred KB.
        RenderFixture::write(
            library, photo,
            RenderFixture::progressiveJpeg(
                RenderFixture::withMarker(QSize(1600, 1600), QPointF(0.3, 0.6), 60), 10));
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
                [&] { return FacePicture::load(library, {wanted}, 56).isNull() ? 0 : 1; });
            QCOMPARE(result, std::optional<int>(0));
            return;
        }
    } else if (what == u"no face there") {
        RenderFixture::write(library, photo, render());
        wanted.size = 0;
    }

    QVERIFY(FacePicture::load(library, {wanted}, 56).isNull());
}

void TestFacePicture::ids_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("valid");

    const QString one = u"ABC/0.5/0.5/0.1"_qs;
    const auto times = [&](qsizetype n) {
        return QStringList(n, one).join(u'/');
    };
    QTest::newRow("made by id()") << FacePicture::id(
        {face(0.125, 0.75, 1e-3), face(0.5, 0.25, 0.2, u"abc-1"_qs)})
                                  << true;
    QTest::newRow("lower case") << u"abc-def/0.5/0.5/0.1"_qs << true;
    QTest::newRow("as many faces as a person keeps") << times(ApplePerson::mostFaces) << true;
    QTest::newRow("more faces than a person keeps") << times(ApplePerson::mostFaces + 1) << false;
    QTest::newRow("no face") << QString() << false;
    QTest::newRow("parent folder") << u"../../etc/0.5/0.5/0.1"_qs << false;
    QTest::newRow("second face's photo outside") << one + u"/../0.5/0.5/0.1"_qs << false;
    QTest::newRow("dot in the name") << u"A.B/0.5/0.5/0.1"_qs << false;
    QTest::newRow("no photo") << u"/0.5/0.5/0.1"_qs << false;
    QTest::newRow("a number missing") << u"ABC/0.5/0.5"_qs << false;
    QTest::newRow("a number too many") << u"ABC/0.5/0.5/0.1/1"_qs << false;
    QTest::newRow("not a number") << u"ABC/half/0.5/0.1"_qs << false;
}

void TestFacePicture::ids()
{
    QFETCH(QString, id);
    QFETCH(bool, valid);

    const std::optional<QList<ApplePerson::Face>> parsed = FacePicture::fromId(id);
    QCOMPARE(parsed.has_value(), valid);
    if (parsed)
        QCOMPARE(FacePicture::id(*parsed), id);
    if (QByteArray(QTest::currentDataTag()) == "made by id()")
        QCOMPARE(*parsed, (QList<ApplePerson::Face>{face(0.125, 0.75, 1e-3),
                                                    face(0.5, 0.25, 0.2, u"abc-1"_qs)}));
    QCOMPARE(FacePicture::source({face()}), u"image://faces/"_qs + FacePicture::id({face()}));
}

QTEST_GUILESS_MAIN(TestFacePicture)
#include "tst_facepicture.moc"
