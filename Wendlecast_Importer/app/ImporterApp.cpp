#include "ImporterApp.h"

#include "FaceImageProvider.h"
#include "FacePicture.h"
#include "FileSystem.h"
#include "FirstReading.h"
#include "ImporterModel.h"
#include "SqliteConnection.h"
#include "SymbolImageProvider.h"
#include "WindowPalette.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QObject>
#include <QQuickWindow>
#include <QScreen>
#include <QThreadPool>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// How long a closed window waits for the workers before the process ends.
constexpr int workersGraceMs = 500;

// The content's minimum and ideal sizes that Main.qml declares, held to the
// area of the window's screen that windows may use, less the window's frame:
// at a scale factor of 2 a 1200-pixel screen is 600 points high.
void fitToScreen(QQuickWindow *window)
{
    const QScreen *screen = window->screen();
    if (screen == nullptr)
        return;
    const QSize available = screen->availableGeometry().size().shrunkBy(window->frameMargins());
    const QSize minimum = window->property("contentMinimum").toSizeF().toSize();
    const QSize ideal = window->property("contentIdeal").toSizeF().toSize();
    window->setMinimumSize(minimum.boundedTo(available));
    if (!window->isExposed())
        window->resize(ideal.boundedTo(available));
    else
        window->resize(window->size().boundedTo(available));
}

// Qt loads its picture formats the first time a picture is asked for: every
// plugin, and the SVG library. The list's icons would have it done on the
// main thread as the list is made, in one step of several milliseconds.
void loadPictureFormatsAside()
{
    QThreadPool::globalInstance()->start([] { (void)QImageReader::supportedImageFormats(); });
}

} // namespace

void ImporterApp::installTranslations()
{
    if (std::exchange(m_translated, true))
        return;
    // The texts are written in English, whose counts still need the plural
    // forms of a table; it is also what every language without a table of
    // its own shows. The locale's table, installed last, is asked first.
    if (m_plurals.load(QStringLiteral(":/i18n/wendlecast_en.qm")))
        QCoreApplication::installTranslator(&m_plurals);
    // The save dialog is Qt's: its buttons, labels and overwrite question
    // come from Qt's own tables, where the system has them.
    if (m_qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&m_qtTexts);
    if (m_translator.load(QLocale(), QStringLiteral("wendlecast"), QStringLiteral("_"),
                          QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(&m_translator);
}

QQuickWindow *ImporterApp::start(const std::optional<QString> &library)
{
    if (m_window != nullptr)
        return m_window;

    SqliteConnection::configureEngine();

    installTranslations();
    // After the translations, which the reading's failures are told in, and
    // before the screens load. It opens the library while they load and reads
    // its tables once the first frame is out: its threads would take the
    // processors the first frame is drawn with.
    FirstReading::start(library ? FileSystem::libraryAt(*library) : FileSystem::photosLibrary(),
                        true);

    // The only pictures the program decodes from outside are the library's
    // small renders; none of them needs more than a few megabytes.
    QImageReader::setAllocationLimit(64);
    // The engine owns the provider.
    m_faces = new FaceImageProvider(FileSystem::photosLibrary());
    m_engine.addImageProvider(QLatin1String(FacePicture::providerName), m_faces);
    m_engine.addImageProvider(QLatin1String(SymbolImageProvider::providerName),
                              new SymbolImageProvider);

    // A reading still running when the window closes would keep the process
    // alive until the thread pool let it go.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     &SqliteConnection::interruptAll);
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     &FirstReading::release);

    // Set before the window is made, which would otherwise install its own.
    m_engine.setIncubationController(&m_pacer);
    // Qt 6.4 does not look under this prefix by itself.
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Wendlecast/ImporterView/Main.qml")));

    const QList<QObject *> roots = m_engine.rootObjects();
    m_window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    if (m_window == nullptr) {
        FirstReading::release();
    } else {
        QObject::connect(
            m_window, &QQuickWindow::frameSwapped, m_window,
            [] {
                FirstReading::release();
                loadPictureFormatsAside();
            },
            Qt::SingleShotConnection);
        // The model reads the library named on the command line from its
        // first reading on, and the faces follow whichever library it reads.
        if (auto *model = m_window->findChild<ImporterModel *>()) {
            if (library)
                model->setLibrary(*library);
            m_faces->setLibrary(model->library());
            QObject::connect(model, &ImporterModel::libraryChanged, model,
                             [faces = m_faces, model] { faces->setLibrary(model->library()); });
        }
        WindowPalette::followDesktop(m_window);
        fitToScreen(m_window);
        QObject::connect(m_window, &QWindow::screenChanged, m_window,
                         [window = m_window] { fitToScreen(window); });
    }
    return m_window;
}

int ImporterApp::exec()
{
    const int code = QCoreApplication::exec();
    // The application waits for every worker when it goes, and one may be
    // reading a library that never answers. The readings have been
    // interrupted; what has not ended after a moment is left to the system,
    // which a save survives: its file is replaced in one step or not at all.
    // The face pictures' own pool has the same moment, shared with it.
    const QDeadlineTimer grace(workersGraceMs);
    const bool done = QThreadPool::globalInstance()->waitForDone(workersGraceMs)
                      && (m_faces == nullptr || m_faces->finish(int(grace.remainingTime())));
    if (!done) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
