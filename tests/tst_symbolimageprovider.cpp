/*
 * Asks an image provider for one icon by an id made of a hexadecimal colour and a resource path,
 * then judges the pixels that come back. One data-driven test covers ids that must be drawn, the
 * other ids that must give a null image. The tests share only the icon's path.
 */
#include "SymbolImageProvider.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

// It begins with a slash, so colour digits can go straight in front to form an id, and a colon in
// front makes it a resource file name.
const QString person = u"/qt/qml/Wendlecast/ImporterView/icons/person.svg"_qs;

} // namespace

class TestSymbolImageProvider : public QObject {
    Q_OBJECT

private slots:
    void drawsTheIconInItsColour_data();
    void drawsTheIconInItsColour();
    void drawsNothingElse_data();
    void drawsNothingElse();
};

void TestSymbolImageProvider::drawsTheIconInItsColour_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("grey") << u"606060"_qs << QColor(0x60, 0x60, 0x60);
    // Eight digits carry alpha first, while QColor's constructor takes it last.
    QTest::newRow("with alpha") << u"80ff0000"_qs << QColor(255, 0, 0, 0x80);
}

void TestSymbolImageProvider::drawsTheIconInItsColour()
{
    QFETCH(QString, colour);
    QFETCH(QColor, expected);
    SymbolImageProvider provider;
    QSize size;
    const QImage image = provider.requestImage(colour + person, &size, QSize(32, 32))
                             .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(32, 32));
    QCOMPARE(size, image.size());
    // The icon's black shape in the colour; its edges may be lighter, never
    // of another hue, and outside it nothing is drawn.
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 0)
                continue;
            QVERIFY(pixel.alpha() <= expected.alpha());
            if (pixel.alpha() == expected.alpha()) {
                // rgb() leaves alpha out, so this compares colour alone.
                QCOMPARE(pixel.rgb(), expected.rgb());
                ++inked;
            }
        }
    }
    // An empty image would get through the loop, as clear pixels are skipped; over 100 of the 1024
    // must have full strength.
    QVERIFY(inked > 100);
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
}

void TestSymbolImageProvider::drawsNothingElse_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("no colour") << u"zz"_qs + person;
    QTest::newRow("no icon") << u"606060"_qs;
    QTest::newRow("an icon the program lacks")
        << u"606060/qt/qml/Wendlecast/ImporterView/icons/missing.svg"_qs;
    QTest::newRow("a file on disk") << u"disk"_qs;
}

void TestSymbolImageProvider::drawsNothingElse()
{
    QFETCH(QString, id);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (id == u"disk"_qs) {
        // A drawable SVG at that path on disk.
        const QString path = dir.filePath(u"icon.svg"_qs);
        QVERIFY(QFile::copy(u":"_qs + person, path));
        // The folder is known only at run time, so the row's marker is replaced here by a
        // well-formed id.
        id = u"606060"_qs + QDir::cleanPath(path);
    }
    SymbolImageProvider provider;
    QSize size;
    QVERIFY(provider.requestImage(id, &size, QSize(32, 32)).isNull());
}

QTEST_MAIN(TestSymbolImageProvider)
#include "tst_symbolimageprovider.moc"
