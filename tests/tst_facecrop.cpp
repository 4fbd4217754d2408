#include "FaceCrop.h"

#include <QLineF>
#include <QTest>

namespace {

ApplePerson::Face face(double x, double y, double size)
{
    return {.photo = u"A"_qs, .centerX = x, .centerY = y, .size = size};
}

} // namespace

class TestFaceCrop : public QObject {
    Q_OBJECT

private slots:
    void measuredFacesOnTheirRenders_data();
    void measuredFacesOnTheirRenders();
    void square_data();
    void square();
};

void TestFaceCrop::measuredFacesOnTheirRenders_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("size");
    QTest::addColumn<QPointF>("found"); // by a face detector, in pixels from the top left

    // One portrait scene stored in different orientations in a real library
    // (macOS 10.15.7): the numbers Photos keeps for the face, and where a
    // face detector of its own finds the face on the library's render of
    // each, all of them 724 × 1086 and upright.
    QTest::newRow("orientation 1") << 0.6187 << 0.7374 << 0.1784 << QPointF(422, 290);
    QTest::newRow("orientation 2") << 0.6050 << 0.7312 << 0.1636 << QPointF(420, 289);
    QTest::newRow("orientation 3") << 0.6092 << 0.7419 << 0.1894 << QPointF(422, 289);
    QTest::newRow("orientation 5") << 0.6223 << 0.7362 << 0.1870 << QPointF(422, 289);
    QTest::newRow("orientation 6") << 0.6203 << 0.7383 << 0.1771 << QPointF(422, 290);
    QTest::newRow("orientation 8") << 0.6078 << 0.7344 << 0.1698 << QPointF(422, 289);
    // The library had no photo in these two: the scene's face where the
    // detector finds it, in the numbers the rows above keep for it.
    QTest::newRow("orientation 4") << 422 / 724.0 << 1 - 289 / 1086.0 << 0.18 << QPointF(422, 289);
    QTest::newRow("orientation 7") << 422 / 724.0 << 1 - 289 / 1086.0 << 0.18 << QPointF(422, 289);
}

// Whatever the orientation the photo was stored in, the cut is centred on
// the face in the render, within 0.15 face sizes of where a detector sees it,
// and its side is the face's size on the longer side, with the margin.
void TestFaceCrop::measuredFacesOnTheirRenders()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, size);
    QFETCH(QPointF, found);

    const QSize render(724, 1086);
    const QRect cut = FaceCrop::square(face(x, y, size), render);
    const double faceSide = size * render.height();
    const double off = QLineF(QRectF(cut).center(), found).length();
    QVERIFY2(off <= 0.15 * faceSide,
             qPrintable(u"cut centred at (%1, %2), %3 face sizes from the face"_qs
                            .arg(QRectF(cut).center().x())
                            .arg(QRectF(cut).center().y())
                            .arg(off / faceSide)));
    QCOMPARE(cut.width(), int(std::lround(faceSide * FaceCrop::margin)));
    QCOMPARE(cut.height(), cut.width());
}

void TestFaceCrop::square_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("size");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("expected");

    // A face a tenth of the longer side across, cut with its margin.
    QTest::newRow("middle") << 0.5 << 0.5 << 0.1 << QSize(1000, 800) << QRect(420, 320, 160, 160);
    QTest::newRow("origin is bottom left")
        << 0.25 << 0.25 << 0.1 << QSize(1000, 800) << QRect(170, 520, 160, 160);
    QTest::newRow("tall picture") << 0.25 << 0.25 << 0.1 << QSize(800, 1000)
                                  << QRect(120, 670, 160, 160);
    QTest::newRow("moved in at the corner")
        << 0.02 << 0.98 << 0.1 << QSize(1000, 800) << QRect(0, 0, 160, 160);
    QTest::newRow("moved in at the far corner")
        << 1.0 << 0.0 << 0.1 << QSize(1000, 800) << QRect(840, 640, 160, 160);
    QTest::newRow("shrunk to the shorter side")
        << 0.5 << 0.5 << 0.9 << QSize(1000, 800) << QRect(100, 0, 800, 800);
    QTest::newRow("tiny face keeps a pixel")
        << 0.5 << 0.5 << 1e-9 << QSize(100, 100) << QRect(50, 50, 1, 1);

    QTest::newRow("no size") << 0.5 << 0.5 << 0.0 << QSize(1000, 800) << QRect();
    QTest::newRow("negative size") << 0.5 << 0.5 << -0.1 << QSize(1000, 800) << QRect();
    QTest::newRow("centre outside") << 1.5 << 0.5 << 0.1 << QSize(1000, 800) << QRect();
    QTest::newRow("not a number") << qQNaN() << 0.5 << 0.1 << QSize(1000, 800) << QRect();
    QTest::newRow("infinite size") << 0.5 << 0.5 << qInf() << QSize(1000, 800) << QRect();
    QTest::newRow("empty picture") << 0.5 << 0.5 << 0.1 << QSize(0, 800) << QRect();
}

void TestFaceCrop::square()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, size);
    QFETCH(QSize, picture);
    QFETCH(QRect, expected);

    const QRect cut = FaceCrop::square(face(x, y, size), picture);
    QCOMPARE(cut, expected);
    if (!cut.isEmpty())
        QVERIFY(QRect(QPoint(0, 0), picture).contains(cut));
}

QTEST_GUILESS_MAIN(TestFaceCrop)
#include "tst_facecrop.moc"
