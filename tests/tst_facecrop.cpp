#include "FaceCrop.h"
#include "RenderFixture.h"

#include <QBuffer>
#include <QImageReader>
#include <QTest>

namespace {

ApplePerson::Face face(double x, double y, double size, int orientation = 1)
{
    ApplePerson::Face result;
    result.photo = u"A"_qs;
    result.centerX = x;
    result.centerY = y;
    result.size = size;
    result.orientation = orientation;
    return result;
}

// The picture a viewer shows for these JPEG bytes, turned by Qt's own
// reading of their EXIF orientation.
QImage upright(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.read();
}

} // namespace

class TestFaceCrop : public QObject {
    Q_OBJECT

private slots:
    void centreLandsOnTheMarker_data();
    void centreLandsOnTheMarker();
    void square_data();
    void square();
};

void TestFaceCrop::centreLandsOnTheMarker_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QPointF>("centre"); // stored, origin bottom left

    for (int orientation = 1; orientation <= 8; ++orientation) {
        QTest::addRow("%d, low left", orientation) << orientation << QPointF(0.2, 0.3);
        QTest::addRow("%d, high right", orientation) << orientation << QPointF(0.85, 0.7);
    }
}

// A marker drawn at the stored centre of a wide picture, which then carries
// the orientation the way a camera writes it: wherever a viewer shows the
// marker, the crop must find the face.
void TestFaceCrop::centreLandsOnTheMarker()
{
    QFETCH(int, orientation);
    QFETCH(QPointF, centre);

    const QSize stored(360, 240);
    const QImage shown = upright(
        RenderFixture::jpeg(RenderFixture::withMarker(stored, centre, 8), orientation));
    QVERIFY(!shown.isNull());
    QCOMPARE(shown.size(), orientation >= 5 ? stored.transposed() : stored);
    const QPointF marker = RenderFixture::markerCentre(shown);
    QVERIFY(marker.x() >= 0);

    const QPointF fraction = FaceCrop::uprightCentre(
        face(centre.x(), centre.y(), 0.1, orientation));
    const QPointF expected(fraction.x() * shown.width(), fraction.y() * shown.height());
    QVERIFY2(QLineF(marker, expected).length() < 2.0,
             qPrintable(QStringLiteral("marker at (%1, %2), crop centre at (%3, %4)")
                            .arg(marker.x())
                            .arg(marker.y())
                            .arg(expected.x())
                            .arg(expected.y())));
}

void TestFaceCrop::square_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("size");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("expected");

    // A face a tenth of the longer side across, cut with its margin.
    QTest::newRow("middle") << 0.5 << 0.5 << 0.1 << 1 << QSize(1000, 800)
                            << QRect(420, 320, 160, 160);
    QTest::newRow("origin is bottom left")
        << 0.25 << 0.25 << 0.1 << 1 << QSize(1000, 800) << QRect(170, 520, 160, 160);
    QTest::newRow("turned a quarter")
        << 0.25 << 0.25 << 0.1 << 6 << QSize(800, 1000) << QRect(120, 170, 160, 160);
    QTest::newRow("moved in at the corner")
        << 0.02 << 0.98 << 0.1 << 1 << QSize(1000, 800) << QRect(0, 0, 160, 160);
    QTest::newRow("moved in at the far corner")
        << 1.0 << 0.0 << 0.1 << 1 << QSize(1000, 800) << QRect(840, 640, 160, 160);
    QTest::newRow("shrunk to the shorter side")
        << 0.5 << 0.5 << 0.9 << 1 << QSize(1000, 800) << QRect(100, 0, 800, 800);
    QTest::newRow("tiny face keeps a pixel")
        << 0.5 << 0.5 << 1e-9 << 1 << QSize(100, 100) << QRect(50, 50, 1, 1);
    QTest::newRow("unknown orientation counts as upright")
        << 0.25 << 0.25 << 0.1 << 0 << QSize(1000, 800) << QRect(170, 520, 160, 160);

    QTest::newRow("no size") << 0.5 << 0.5 << 0.0 << 1 << QSize(1000, 800) << QRect();
    QTest::newRow("negative size") << 0.5 << 0.5 << -0.1 << 1 << QSize(1000, 800) << QRect();
    QTest::newRow("centre outside") << 1.5 << 0.5 << 0.1 << 1 << QSize(1000, 800) << QRect();
    QTest::newRow("not a number") << qQNaN() << 0.5 << 0.1 << 1 << QSize(1000, 800) << QRect();
    QTest::newRow("infinite size") << 0.5 << 0.5 << qInf() << 1 << QSize(1000, 800) << QRect();
    QTest::newRow("empty picture") << 0.5 << 0.5 << 0.1 << 1 << QSize(0, 800) << QRect();
}

void TestFaceCrop::square()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, size);
    QFETCH(int, orientation);
    QFETCH(QSize, picture);
    QFETCH(QRect, expected);

    const QRect cut = FaceCrop::square(face(x, y, size, orientation), picture);
    QCOMPARE(cut, expected);
    if (!cut.isEmpty())
        QVERIFY(QRect(QPoint(0, 0), picture).contains(cut));
}

QTEST_GUILESS_MAIN(TestFaceCrop)
#include "tst_facecrop.moc"
