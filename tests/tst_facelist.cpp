#include "AppHarness.h"
#include "FaceImageProvider.h"
#include "FacePicture.h"
#include "FolderSnapshot.h"
#include "ImporterModel.h"
#include "LibraryFixture.h"
#include "ListRows.h"
#include "ReadFlow.h"
#include "RenderFixture.h"
#include "RowListModel.h"

#include <QAccessible>
#include <QLocale>
#include <QPainter>
#include <QProcess>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

Q_IMPORT_QML_PLUGIN(Wendlecast_CorePlugin)
Q_IMPORT_QML_PLUGIN(Wendlecast_ImporterViewPlugin)

namespace {

using Kind = ApplePerson::Kind;
using Case = ImporterModel::StageCase;

// Detection types as Photos stores them.
constexpr int humanType = 1, dogType = 3, catType = 4;

QString uuid(int n)
{
    return QStringLiteral("%1-0000-4000-8000-000000000000")
        .arg(n, 8, 16, QLatin1Char('0'))
        .toUpper();
}

// A render whose face is a disc of a colour of the person's own, centred
// where the library places it: (0.5, 0.55) from the bottom left, 0.3 of
// the longer side across.
void render(const QString &library, int n, QColor colour)
{
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(225, 220, 210));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QPointF(200, 135), 55, 55);
    painter.end();
    RenderFixture::write(library, uuid(n), RenderFixture::jpeg(picture));
}

// Anna and Biscuit the dog have a render with their face in it; Rex the
// dog's render is missing; Mia the cat has a face the library never placed.
void household(const QString &libraryPath)
{
    LibraryFixture library(libraryPath);
    const auto add = [&](int n, const QString &name, int detectionType, bool placed) {
        const qint64 person = library.person(name, name, detectionType);
        const qint64 asset = library.asset(uuid(n));
        if (placed)
            library.placedFace(person, asset, 0.5, 0.55, 0.3);
        else
            library.face(person, asset);
    };
    add(1, u"Anna"_qs, humanType, true);
    add(2, u"Biscuit"_qs, dogType, true);
    add(3, u"Rex"_qs, dogType, true);
    add(4, u"Mia"_qs, catType, false);
    library.close();
    render(libraryPath, 1, QColor(200, 120, 90));
    render(libraryPath, 2, QColor(120, 90, 60));
}

QString accessibleName(QQuickItem *item)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
    return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("<none>");
}

bool faceShown(const AppHarness &harness, QQuickItem *row)
{
    return harness.find(u"kindSlot"_qs, row)->property("faceShown").toBool();
}

// A colour of each row's own, far in hue from its neighbours'.
QColor colourOf(int n)
{
    return QColor::fromHsv((n * 137) % 360, 200, 220);
}

// People numbered from `first`, each with a render showing a face of their
// own colour; rows set on the window's model directly.
QList<ApplePerson> paintedPeople(const QString &library, int first, int count)
{
    QList<ApplePerson> people;
    for (int n = first; n < first + count; ++n) {
        render(library, n, colourOf(n));
        ApplePerson person;
        person.id = n;
        person.displayName = u"Person %1"_qs.arg(n);
        person.kind = Kind::person;
        person.photos = {uuid(n)};
        person.faces = {
            ApplePerson::Face{.photo = uuid(n), .centerX = 0.5, .centerY = 0.55, .size = 0.3}};
        people.append(person);
    }
    return people;
}

// The list's rows that are on screen now.
QList<QQuickItem *> rowsOnScreen(const AppHarness &harness)
{
    QQuickItem *list = harness.find(u"rows"_qs);
    const QRectF view = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
    QList<QQuickItem *> rows;
    QQuickItem *content = list->property("contentItem").value<QQuickItem *>();
    for (QQuickItem *item : content->childItems()) {
        if (item->isVisible() && item->property("photoCount").isValid()
            && view.contains(item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))))
            rows.append(item);
    }
    return rows;
}

// The window's own provider, which also notes the size of every picture
// asked of it. Qt asks from its image reader's thread.
class RecordingProvider : public FaceImageProvider {
public:
    using FaceImageProvider::FaceImageProvider;

    QQuickImageResponse *requestImageResponse(const QString &id,
                                              const QSize &requestedSize) override
    {
        {
            const std::lock_guard lock(m_mutex);
            m_sizes.append(requestedSize);
        }
        return FaceImageProvider::requestImageResponse(id, requestedSize);
    }

    [[nodiscard]] QList<QSize> sizes()
    {
        const std::lock_guard lock(m_mutex);
        return m_sizes;
    }

private:
    std::mutex m_mutex;
    QList<QSize> m_sizes;
};

// A provider whose answers wait until the test lets them go, as a slow disk
// would: each answer is the face the window's own provider would give.
class HeldProvider : public QQuickAsyncImageProvider {
public:
    class Response : public QQuickImageResponse {
    public:
        void answer(const QImage &picture)
        {
            m_picture = picture;
            emit finished(); // from any thread, as Qt allows
        }
        [[nodiscard]] QQuickTextureFactory *textureFactory() const override
        {
            return QQuickTextureFactory::textureFactoryForImage(m_picture);
        }

    private:
        QImage m_picture;
    };

    explicit HeldProvider(QString library)
        : m_library(std::move(library))
    {
    }

    QQuickImageResponse *requestImageResponse(const QString &id,
                                              const QSize &requestedSize) override
    {
        auto *response = new Response;
        const std::lock_guard lock(m_mutex);
        m_held.append({response, id, requestedSize.width()});
        return response;
    }

    [[nodiscard]] qsizetype held()
    {
        const std::lock_guard lock(m_mutex);
        return m_held.size();
    }

    void answerAll()
    {
        const std::lock_guard lock(m_mutex);
        for (const Held &held : std::as_const(m_held)) {
            const std::optional<QList<ApplePerson::Face>> faces = FacePicture::fromId(held.id);
            held.response->answer(faces ? FacePicture::load(m_library, *faces, held.side)
                                        : QImage());
        }
        m_held.clear();
    }

private:
    struct Held {
        Response *response; // the engine lets go of it once it is answered
        QString id;
        int side;
    };
    QString m_library;
    std::mutex m_mutex;
    QList<Held> m_held;
};

// Starts the window on a one-person list, then puts `provider` in place of
// the window's face provider, so that only rows made from here on ask it.
bool startAnsweredBy(AppHarness &harness, QQmlImageProviderBase *provider)
{
    std::unique_ptr<QQmlImageProviderBase> owned(provider);
    LibraryFixture(harness.libraryPath()).personWithPhotos(u"Anna"_qs, 1, u"a"_qs);
    if (!harness.start() || !harness.waitForStage(Case::List))
        return false;
    QQmlEngine *engine = qmlEngine(harness.window());
    if (engine == nullptr)
        return false;
    engine->removeImageProvider(QLatin1String(FacePicture::providerName));
    engine->addImageProvider(QLatin1String(FacePicture::providerName), owned.release());
    return true;
}

} // namespace

class TestFaceList : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void facesFillTheKindSlot_data();
    void facesFillTheKindSlot();
    void symbolStaysWhileTheFaceLoads();
    void hiddenRowsAskForNoFace();
    void facesAreAskedForAtThePixelRatio();
    void onlyRowsOnScreenAskForFaces();
    void scrolledRowsShowTheirOwnFaces();
    void sampleLibraryShowsItsFaces();
};

void TestFaceList::initTestCase()
{
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
}

void TestFaceList::cleanup()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestFaceList::facesFillTheKindSlot_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("kinds"); // person, dog, cat as screen readers hear them
    QTest::addColumn<QString>("screenshot");

    QTest::newRow("English") << u"en_US"_qs << QStringList{u"Person"_qs, u"Dog"_qs, u"Cat"_qs}
                             << u"list-faces"_qs;
    QTest::newRow("German") << u"de_DE"_qs << QStringList{u"Person"_qs, u"Hund"_qs, u"Katze"_qs}
                            << u"list-faces-de"_qs;
}

// From the library through the reader to the row: each face is cut from its
// photo's render and drawn in place of the kind symbol.
void TestFaceList::facesFillTheKindSlot()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, kinds);
    QFETCH(QString, screenshot);
    QLocale::setDefault(QLocale(locale));

    AppHarness harness;
    household(harness.libraryPath());
    const QStringList untouched = FolderSnapshot::of(harness.libraryPath());
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));

    QQuickItem *anna = harness.listRow(harness.rowNamed(u"Anna"_qs));
    QQuickItem *biscuit = harness.listRow(harness.rowNamed(u"Biscuit"_qs));
    QQuickItem *rex = harness.listRow(harness.rowNamed(u"Rex"_qs));
    QQuickItem *mia = harness.listRow(harness.rowNamed(u"Mia"_qs));
    QVERIFY(anna && biscuit && rex && mia);
    QVERIFY(
        QTest::qWaitFor([&] { return faceShown(harness, anna) && faceShown(harness, biscuit); }));
    harness.screenshot(screenshot);

    // A face in place of the symbol; a pet's face keeps a badge of its kind.
    QVERIFY(!harness.find(u"kindIcon"_qs, anna)->isVisible());
    QVERIFY(!harness.find(u"kindBadge"_qs, anna)->isVisible());
    QVERIFY(harness.find(u"kindBadge"_qs, biscuit)->isVisible());
    QQuickItem *picture = harness.find(u"face"_qs, anna);
    QCOMPARE(picture->width(), 28.0);
    const QImage drawn = harness.window()->grabWindow().copy(
        picture->mapRectToScene(QRectF(0, 0, 28, 28)).toRect());
    // Anna's own colour in the middle, not the background around her face.
    const QColor middle = drawn.pixelColor(14, 14);
    QVERIFY2(qAbs(middle.red() - 200) < 25 && qAbs(middle.green() - 120) < 25,
             qPrintable(middle.name()));

    // No render, or no face: the symbol stays.
    QVERIFY(QTest::qWaitFor([&] {
        return harness.find(u"face"_qs, rex)->property("status").toInt() == 1; // Image.Ready
    }));
    for (QQuickItem *row : {rex, mia}) {
        QVERIFY(!faceShown(harness, row));
        QVERIFY(harness.find(u"kindIcon"_qs, row)->isVisible());
        QVERIFY(!harness.find(u"kindBadge"_qs, row)->isVisible());
    }
    QCOMPARE(harness.find(u"face"_qs, mia)->property("source").toUrl(), QUrl());

    // Screen readers hear the same with or without a face.
    QCOMPARE(accessibleName(harness.find(u"kindSlot"_qs, anna)), kinds.at(0));
    QCOMPARE(accessibleName(harness.find(u"kindSlot"_qs, biscuit)), kinds.at(1));
    QCOMPARE(accessibleName(harness.find(u"kindSlot"_qs, rex)), kinds.at(1));
    QCOMPARE(accessibleName(harness.find(u"kindSlot"_qs, mia)), kinds.at(2));
    QCOMPARE(accessibleName(harness.find(u"tick"_qs, anna)), u"Anna"_qs);

    // The renders were only read.
    QCOMPARE(FolderSnapshot::of(harness.libraryPath()), untouched);
}

// While a face is on its way the row keeps its kind symbol, so that a slow
// disk never leaves an empty slot; the face takes its place on arrival.
void TestFaceList::symbolStaysWhileTheFaceLoads()
{
    AppHarness harness;
    auto *provider = new HeldProvider(harness.libraryPath());
    QVERIFY(startAnsweredBy(harness, provider));
    // Whatever fails, nothing is left waiting when the window closes.
    const auto answerAtTheEnd = qScopeGuard([provider] { provider->answerAll(); });

    // Photos no other test shows: Qt keeps pictures it has had by their source.
    QList<ApplePerson> people = paintedPeople(harness.libraryPath(), 500, 2);
    people[1].kind = Kind::cat;
    ListRows::replace(*harness.model()->rows(), ReadFlow::rowsFor(people));
    QVERIFY(QTest::qWaitFor([&] { return provider->held() == 2; }));
    QTest::qWait(100); // a few frames drawn while the faces are on their way
    for (int row = 0; row < 2; ++row) {
        QQuickItem *item = harness.listRow(row);
        QVERIFY(harness.find(u"kindIcon"_qs, item)->isVisible());
        QVERIFY(!harness.find(u"face"_qs, item)->isVisible());
        QVERIFY(!harness.find(u"kindBadge"_qs, item)->isVisible());
    }

    provider->answerAll();
    QVERIFY(QTest::qWaitFor([&] {
        return faceShown(harness, harness.listRow(0)) && faceShown(harness, harness.listRow(1));
    }));
    QVERIFY(!harness.find(u"kindIcon"_qs, harness.listRow(0))->isVisible());
    QVERIFY(harness.find(u"face"_qs, harness.listRow(0))->isVisible());
    QVERIFY(harness.find(u"kindBadge"_qs, harness.listRow(1))->isVisible());
}

// A list made behind the screen shown asks for no face until it can be seen,
// so that its faces never hold up its coming to the front.
void TestFaceList::hiddenRowsAskForNoFace()
{
    AppHarness harness;
    auto *provider = new HeldProvider(harness.libraryPath());
    QVERIFY(startAnsweredBy(harness, provider));
    const auto answerAtTheEnd = qScopeGuard([provider] { provider->answerAll(); });

    QQuickItem *screen = harness.screen();
    screen->setVisible(false);
    const QList<ApplePerson> people = paintedPeople(harness.libraryPath(), 600, 2);
    ListRows::replace(*harness.model()->rows(), ReadFlow::rowsFor(people));
    QVERIFY(QTest::qWaitFor([&] { return harness.listRow(1) != nullptr; }));
    QTest::qWait(100); // frames in which a hidden row could have asked
    QCOMPARE(provider->held(), 0);

    screen->setVisible(true);
    QVERIFY(QTest::qWaitFor([&] { return provider->held() == 2; }));
}

// Faces are decoded for the screen's pixels, once each: sharp at a scale
// factor of 2 (which CTest also runs this at), and never a second time at
// another size while the layout settles.
void TestFaceList::facesAreAskedForAtThePixelRatio()
{
    AppHarness harness;
    // New rows with photos the window has not asked for yet, answered by a
    // provider that notes each request.
    auto *provider = new RecordingProvider(harness.libraryPath());
    QVERIFY(startAnsweredBy(harness, provider));
    const QList<ApplePerson> people = paintedPeople(harness.libraryPath(), 10, 4);
    ListRows::replace(*harness.model()->rows(), ReadFlow::rowsFor(people));
    QVERIFY(QTest::qWaitFor([&] {
        for (int row = 0; row < int(people.size()); ++row) {
            if (!faceShown(harness, harness.listRow(row)))
                return false;
        }
        return true;
    }));

    const int pixels = qRound(28 * harness.window()->effectiveDevicePixelRatio());
    QCOMPARE(provider->sizes(), QList<QSize>(people.size(), QSize(pixels, pixels)));
}

// A long list decodes the faces of the rows a user can see, not of every
// row: hundreds of renders read at once would hold the first faces back.
void TestFaceList::onlyRowsOnScreenAskForFaces()
{
    AppHarness harness;
    auto *provider = new RecordingProvider(harness.libraryPath());
    QVERIFY(startAnsweredBy(harness, provider));

    const int count = 300;
    // Photos no earlier test showed: Qt keeps the pictures it was given for a
    // while, by address, and would not ask for those again.
    ListRows::replace(*harness.model()->rows(),
                      ReadFlow::rowsFor(paintedPeople(harness.libraryPath(), 1001, count)));
    QList<QQuickItem *> shown;
    QVERIFY(QTest::qWaitFor([&] {
        shown = rowsOnScreen(harness);
        return !shown.isEmpty() && std::all_of(shown.begin(), shown.end(), [&](QQuickItem *item) {
            return faceShown(harness, item);
        });
    }));
    // Let any request for rows further down arrive.
    QTest::qWait(500);
    const qsizetype asked = provider->sizes().size();
    QVERIFY2(asked >= shown.size() && asked <= 3 * shown.size(),
             qPrintable(u"%1 faces asked for, %2 rows on screen"_qs.arg(asked).arg(shown.size())));
}

// Rows scrolled out of view and back, and rows that take over the place of
// others: each shows its own face, never one left from another row.
void TestFaceList::scrolledRowsShowTheirOwnFaces()
{
    AppHarness harness;
    LibraryFixture(harness.libraryPath()).personWithPhotos(u"Anna"_qs, 1, u"a"_qs);
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    const int count = 80;
    ListRows::replace(*harness.model()->rows(),
                      ReadFlow::rowsFor(paintedPeople(harness.libraryPath(), 1, count)));

    for (const int row : {count - 1, 0, count / 2}) {
        QVERIFY(harness.listRow(row));
        QList<QQuickItem *> shown;
        QVERIFY(QTest::qWaitFor([&] {
            shown = rowsOnScreen(harness);
            return !shown.isEmpty()
                   && std::all_of(shown.begin(), shown.end(),
                                  [&](QQuickItem *item) { return faceShown(harness, item); });
        }));
        QVERIFY(shown.size() >= 5);
        const QImage window = harness.window()->grabWindow();
        const qreal ratio = harness.window()->effectiveDevicePixelRatio();
        for (QQuickItem *item : shown) {
            const int n = item->property("index").toInt() + 1;
            QQuickItem *face = harness.find(u"face"_qs, item);
            const QPointF middle = face->mapToScene(QPointF(14, 14)) * ratio;
            const QColor drawn = window.pixelColor(middle.toPoint());
            const int apart = qAbs(drawn.hsvHue() - colourOf(n).hsvHue());
            QVERIFY2(std::min(apart, 360 - apart) < 20,
                     qPrintable(u"row %1 shows %2 instead of %3"_qs.arg(n).arg(
                         drawn.name(), colourOf(n).name())));
        }
    }
}

// The sample library a newcomer makes: the rows on screen show the faces
// its tool drew, where the library has a render for them.
void TestFaceList::sampleLibraryShowsItsFaces()
{
#ifndef MAKE_SAMPLE_LIBRARY
    QSKIP("This build has no make-sample-library");
#else
    AppHarness harness;
    QProcess tool;
    tool.start(QStringLiteral(MAKE_SAMPLE_LIBRARY), {harness.home()});
    QVERIFY(tool.waitForFinished(120000));
    QCOMPARE(tool.exitCode(), 0);
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));

    const QList<ImporterRow> &rows = harness.model()->rows()->rowList();
    const auto shown = [&] {
        QList<QQuickItem *> withFace;
        for (int row = 0; row < std::min<int>(8, int(rows.size())); ++row) {
            QQuickItem *item = harness.listRow(row);
            if (faceShown(harness, item))
                withFace.append(item);
        }
        return withFace;
    };
    // Most of the first rows have a face the reader found a render for.
    QVERIFY(QTest::qWaitFor([&] { return shown().size() >= 5; }));
    // The picture waits for every row on screen to have its answer, so that
    // it shows each face there is rather than those that came first.
    QVERIFY(QTest::qWaitFor([&] {
        const QList<QQuickItem *> onScreen = rowsOnScreen(harness);
        return std::none_of(onScreen.begin(), onScreen.end(), [&](QQuickItem *item) {
            return harness.find(u"face"_qs, item)->property("status").toInt() == 2; // Loading
        });
    }));
    harness.screenshot(u"list-faces-sample"_qs);
#endif
}

QTEST_MAIN(TestFaceList)
#include "tst_facelist.moc"
