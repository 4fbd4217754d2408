/*
 * Asks FaceImageProvider for faces from a temporary library with one 600 × 400 render, and checks
 * the picture's size, its content and the error text. Requests go through ask(), which waits for
 * the finished signal before it reads the result. init() runs before each test function and writes
 * a new library, so a test may delete the render without spoiling the next.
 */
#include "FaceImageProvider.h"
#include "FacePicture.h"
#include "RenderFixture.h"

#include <QFile>
#include <QQuickTextureFactory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString photo = u"0B1C2D3E-4F50-4617-8293-A4B5C6D7E8F9"_qs;
const QList<ApplePerson::Face> faces{{.photo = photo, .centerX = 0.5, .centerY = 0.5, .size = 0.1}};

struct Answer {
    QImage picture;
    QString error;
};

// Asks the way Qt's image reader does, and waits for the answer.
Answer ask(FaceImageProvider &provider, const QString &id, QSize size, bool cancel = false)
{
    // The caller owns the response, as the engine otherwise would, and must keep it alive until
    // the texture factory has been read.
    std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(id, size));
    QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
    if (cancel)
        response->cancel();
    // A timeout needs an error text of its own, because a null picture without an error is the
    // expected answer for a missing render.
    if (!finished.wait(10000))
        return {{}, u"no answer"_qs};
    const std::unique_ptr<QQuickTextureFactory> texture(response->textureFactory());
    return {texture ? texture->image() : QImage(), response->errorString()};
}

} // namespace

class TestFaceImageProvider : public QObject {
    Q_OBJECT

private slots:
    void init();
    void answersWithTheFace();
    void answersWithoutARender();
    void keepsRecentPictures();
    void cancelledRequestsStillEnd();

private:
    std::unique_ptr<QTemporaryDir> m_library;
};

void TestFaceImageProvider::init()
{
    m_library = std::make_unique<QTemporaryDir>();
    RenderFixture::write(
        m_library->path(), photo,
        RenderFixture::jpeg(RenderFixture::withMarker(QSize(600, 400), QPointF(0.5, 0.5), 30)));
}

void TestFaceImageProvider::answersWithTheFace()
{
    FaceImageProvider provider(m_library->path());
    const Answer answer = ask(provider, FacePicture::id(faces), QSize(56, 56));
    QCOMPARE(answer.error, QString());
    QCOMPARE(answer.picture.size(), QSize(56, 56));
    // Marker and face share the centre of the render, so the marker lands at half of 56.
    QCOMPARE(RenderFixture::markerCentre(answer.picture).toPoint(), QPoint(28, 28));

    // The image element asks without a size before its layout is done.
    QCOMPARE(ask(provider, FacePicture::id(faces), QSize()).picture.size(), QSize(56, 56));
    // The picture stays square and takes the longer side asked for, here 30.
    QCOMPARE(ask(provider, FacePicture::id(faces), QSize(20, 30)).picture.size(), QSize(30, 30));
}

void TestFaceImageProvider::answersWithoutARender()
{
    FaceImageProvider provider(m_library->path());
    const QList<ApplePerson::Face> elsewhere{{.photo = u"FFFFFFFF-0000-4000-8000-000000000000"_qs,
                                              .centerX = 0.5,
                                              .centerY = 0.5,
                                              .size = 0.1}};
    for (const QString &id : {FacePicture::id(elsewhere), u"../../x/0.5/0.5/0.1"_qs, u""_qs}) {
        const Answer answer = ask(provider, id, QSize(56, 56));
        // An empty picture and no error, which Qt would log for every row.
        QVERIFY2(answer.picture.isNull(), qPrintable(id));
        QCOMPARE(answer.error, QString());
    }
}

void TestFaceImageProvider::keepsRecentPictures()
{
    FaceImageProvider provider(m_library->path());
    QVERIFY(!ask(provider, FacePicture::id(faces), QSize(56, 56)).picture.isNull());
    // Checking the removal proves that the file was there and is gone, so the next picture cannot
    // come from the disk.
    QVERIFY(QFile::remove(RenderFixture::path(m_library->path(), photo)));

    // Gone from the disk, still in memory at that size; another size is read anew.
    QVERIFY(!ask(provider, FacePicture::id(faces), QSize(56, 56)).picture.isNull());
    QVERIFY(ask(provider, FacePicture::id(faces), QSize(40, 40)).picture.isNull());
}

void TestFaceImageProvider::cancelledRequestsStillEnd()
{
    // Sizes run from 56 to 75, a new one each round, so a picture kept at an earlier size does not
    // fit. A request that never finished would show up as "no answer".
    FaceImageProvider provider(m_library->path());
    // The engine lets go of a request only once it has ended.
    for (int i = 0; i < 20; ++i)
        QCOMPARE(ask(provider, FacePicture::id(faces), QSize(56 + i, 56 + i), true).error,
                 QString());
}

QTEST_MAIN(TestFaceImageProvider)
#include "tst_faceimageprovider.moc"
