#include "ImporterModel.h"

#include "CloudIdentity.h"
#include "ExportTables.h"
#include "FileSystem.h"
#include "Names.h"
#include "PhotosDatabase.h"
#include "RowListModel.h"
#include "WendlecastFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFuture>
#include <QPointer>
#include <QSet>
#include <QStringView>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>
#include <vector>

namespace {

const QString noOneNamed = QStringLiteral("No one is named in Photos yet. Name people and pets in "
                                          "Photos → People & Pets, then try again.");
const QString photosAccessRefused = QStringLiteral(
    "Wendlecast Importer needs access to Photos to find the same photos on your iPhone. Turn it on "
    "in System Settings → Privacy & Security → Photos, then try again.");
const QString noCloudIdentifiers = QStringLiteral(
    "None of these photos are in iCloud Photos on this Mac, so the iPhone couldn't find them. Is "
    "iCloud Photos on (Photos → Settings → iCloud)?");
const QString proposedFileName = QStringLiteral("Wendlecast from Photos.json");
const QString savePanelMessage = QStringLiteral(
    "Save it in the iCloud Drive folder Wendlecast backs up to — your iPhone picks it up from "
    "there.");

// Runs `apply` on the main thread with the worker's result, unless the model
// is gone by then. The continuation's context is the application rather than
// the model: Qt 6.4 asserts on a context destroyed while the worker runs.
// then() runs the continuation at once, inside the call that started the
// work, when the worker has already finished; queueing it once more makes
// the outcome always arrive after that call has returned.
template <typename T, typename Apply>
void whenDone(QFuture<T> future, ImporterModel *model, Apply apply)
{
    future.then(QCoreApplication::instance(), [guard = QPointer<ImporterModel>(model),
                                               apply = std::move(apply)](T result) mutable {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, apply = std::move(apply), result = std::move(result)]() mutable {
                if (guard)
                    apply(*guard, std::move(result));
            },
            Qt::QueuedConnection);
    });
}

bool isChosen(const ImporterModel::Row &row)
{
    return row.include && !Names::trimmedBlanksAndBreaks(row.name).isEmpty();
}

} // namespace

ImporterModel::ImporterModel(QObject *parent)
    : ImporterModel(PlatformServices::current(), parent)
{
}

ImporterModel::ImporterModel(PlatformServices services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_rows(new RowListModel(this))
{
    connect(m_rows, &QAbstractItemModel::modelReset, this, &ImporterModel::selectionChanged);
    connect(m_rows, &QAbstractItemModel::dataChanged, this, &ImporterModel::selectionChanged);
}

ImporterModel::~ImporterModel() = default;

const QList<ImporterModel::Row> &ImporterModel::rowList() const
{
    return m_rows->rowList();
}

QList<ImporterModel::Row> ImporterModel::chosen() const
{
    QList<Row> result;
    for (const Row &row : rowList()) {
        if (isChosen(row))
            result.append(row);
    }
    return result;
}

int ImporterModel::chosenCount() const
{
    const QList<Row> &all = rowList();
    return int(std::count_if(all.cbegin(), all.cend(), isChosen));
}

qint64 ImporterModel::chosenPhotos() const
{
    // Read on every redraw, so it counts over the rows' photo keys: one
    // flag per distinct photo instead of hashing every identifier.
    const QList<Row> &all = rowList();
    std::vector<unsigned char> seen(size_t(m_rows->distinctPhotoCount()), 0);
    qint64 count = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (!isChosen(all.at(i)))
            continue;
        for (const qint32 key : m_rows->photoKeys(i)) {
            unsigned char &flag = seen[size_t(key)];
            count += 1 - flag;
            flag = 1;
        }
    }
    return count;
}

bool ImporterModel::allChosen() const
{
    const QList<Row> &all = rowList();
    return std::all_of(all.cbegin(), all.cend(), [](const Row &row) { return row.include; });
}

void ImporterModel::setAll(bool include)
{
    m_rows->setAllIncluded(include);
}

QList<ImporterModel::Row> ImporterModel::rowsFor(const QList<ApplePerson> &people)
{
    QList<Row> rows;
    if (people.isEmpty())
        return rows;

    QList<QString> keys;
    keys.reserve(people.size());
    QHash<QString, int> counts;
    counts.reserve(people.size());
    for (const ApplePerson &person : people) {
        keys.append(Names::foldedKey(person.displayName));
        ++counts[keys.constLast()];
    }

    rows.reserve(people.size());
    for (qsizetype i = 0; i < people.size(); ++i) {
        const ApplePerson &person = people.at(i);
        const bool shared = counts.value(keys.at(i)) >= 2;
        QString name;
        if (shared && !person.fullName.isEmpty())
            name = person.fullName;
        else
            name = person.displayName.isEmpty() ? person.fullName : person.displayName;
        rows.append(Row{person, std::move(name), !person.hidden});
    }
    return rows;
}

QString ImporterModel::libraryLocation()
{
    return FileSystem::photosLibrary();
}

ImporterModel::Reading ImporterModel::readLibrary(const QString &library)
{
    try {
        return PhotosDatabase::people(library);
    } catch (const PhotosDatabase::Failure &failure) {
        if (failure.which() == PhotosDatabase::Failure::noAccess)
            return Stage{Stage::Case::NeedsDiskAccess, {}};
        return Stage::failed(failure.description());
    } catch (const std::exception &error) {
        return Stage::failed(QString::fromUtf8(error.what()));
    } catch (...) {
        // Without this the stage would stay at reading for good.
        return Stage::failed(PhotosDatabase::Failure(PhotosDatabase::Failure::unreadable,
                                                     QStringLiteral("unknown error"))
                                 .description());
    }
}

void ImporterModel::read()
{
    setStage(Stage{Stage::Case::Reading, {}});
    // No cancel and no wait: overlapping readings each apply their outcome,
    // so the one that ends last decides.
    whenDone(QtConcurrent::run(&ImporterModel::readLibrary, libraryLocation()), this,
             [](ImporterModel &model, Reading reading) { model.applyReading(std::move(reading)); });
}

void ImporterModel::applyReading(Reading reading)
{
    if (auto *people = std::get_if<QList<ApplePerson>>(&reading)) {
        // The rows change before the stage, so the list screen finds them ready.
        m_rows->setRows(rowsFor(*people));
        setStage(rowList().isEmpty() ? Stage::failed(noOneNamed) : Stage{Stage::Case::List, {}});
    } else {
        setStage(std::get<Stage>(reading));
    }
}

void ImporterModel::openDiskAccessSettings()
{
    // This desktop has no Full Disk Access pane. Missing read permission is
    // fixed on the library itself, so show the nearest folder that exists.
    const QString home = FileSystem::homeFolder();
    const QString library = libraryLocation();
    const QString pictures = FileSystem::appending(home, QStringLiteral("Pictures"));
    QString folder = home;
    if (FileSystem::exists(library))
        folder = library;
    else if (FileSystem::exists(pictures))
        folder = pictures;
    setUnshownFolder(m_services.workspace->openUrl(QUrl::fromLocalFile(folder)) ? QString()
                                                                                : folder);
}

void ImporterModel::save()
{
    // Taken once: edits made while the panel is open or the save runs do not
    // change this save.
    QList<Row> chosenRows = chosen();
    if (chosenRows.isEmpty())
        return;

    const SavePanel::Settings settings{proposedFileName, WendlecastFile::suggestedFolder(),
                                       savePanelMessage};
    const std::optional<QString> destination = m_services.savePanel->run(settings);
    if (!destination || destination->isEmpty())
        return;

    setStage(Stage{Stage::Case::Saving, {}});
    setProgress(0);

    std::shared_ptr<PhotosService> service = m_services.photos;
    whenDone(QtConcurrent::run([service] { return CloudIdentity::authorize(*service); }), this,
             [chosenRows = std::move(chosenRows), destination = *destination](ImporterModel &model,
                                                                              bool granted) {
                 model.mapPhotos(granted, chosenRows, destination);
             });
}

void ImporterModel::mapPhotos(bool granted, const QList<Row> &chosenRows,
                              const QString &destination)
{
    if (!granted) {
        setStage(Stage::failed(photosAccessRefused));
        return;
    }

    qsizetype references = 0;
    for (const Row &row : chosenRows)
        references += row.person.photos.size();
    QStringList photoList;
    photoList.reserve(references);
    for (const Row &row : chosenRows)
        photoList.append(row.person.photos);

    // The worker shares the service, so it may outlive the model; each
    // progress step holds the model only weakly.
    std::shared_ptr<PhotosService> service = m_services.photos;
    auto mapping = QtConcurrent::run([service, photoList, weak = QPointer<ImporterModel>(this)] {
        return CloudIdentity::map(*service, photoList, [weak](double fraction) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [weak, fraction] {
                    if (weak)
                        weak->setProgress(fraction);
                },
                Qt::QueuedConnection);
        });
    });
    whenDone(std::move(mapping), this,
             [chosenRows, destination, photoList](ImporterModel &model,
                                                  QHash<QString, QString> cloudIdentifiers) {
                 model.finishSave(chosenRows, destination, photoList, cloudIdentifiers);
             });
}

void ImporterModel::finishSave(const QList<Row> &chosenRows, const QString &destination,
                               const QStringList &photoList,
                               const QHash<QString, QString> &cloudIdentifiers)
{
    ExportTables tables = ExportTables::build(chosenRows, cloudIdentifiers);
    const qint64 photoCount = tables.distinctPhotos();
    if (photoCount == 0) {
        setStage(Stage::failed(noCloudIdentifiers));
        return;
    }

    const qint64 nameCount = tables.tags.size();
    WendlecastFile file;
    file.made = QDateTime::currentDateTimeUtc();
    file.tags = std::move(tables.tags);
    file.kinds = std::move(tables.kinds);
    try {
        file.write(destination);
    } catch (const FileSystem::Failure &failure) {
        setStage(Stage::failed(failure.description()));
        return;
    } catch (const std::exception &error) {
        setStage(Stage::failed(QString::fromUtf8(error.what())));
        return;
    }

    // Counted as the chosen photos left without an entry, so that a service
    // answering for photos it was not asked about cannot make it negative.
    QSet<QStringView> unmatchedPhotos;
    for (const QString &photo : photoList) {
        if (!cloudIdentifiers.contains(photo))
            unmatchedPhotos.insert(photo);
    }

    // The saved screen reads the results when the stage changes, so it goes last.
    setSavedTo(destination);
    setSavedNames(nameCount);
    setSavedPhotos(photoCount);
    setUnmatched(unmatchedPhotos.size());
    setStage(Stage{Stage::Case::Saved, {}});
}

void ImporterModel::showInFinder()
{
    if (!m_savedTo)
        return;
    setUnshownFolder({});
    // The answer can come seconds later, when the user may have moved on.
    const QString folder = QFileInfo(*m_savedTo).absolutePath();
    m_services.workspace->revealFile(
        *m_savedTo, [guard = QPointer<ImporterModel>(this), folder, stage = m_stage](bool shown) {
            if (guard && guard->m_stage == stage)
                guard->setUnshownFolder(shown ? QString() : folder);
        });
}

void ImporterModel::setStage(const Stage &stage)
{
    if (m_stage == stage)
        return;
    m_stage = stage;
    // The folder belongs to the screen that could not show it.
    setUnshownFolder({});
    emit stageChanged();
}

void ImporterModel::setProgress(double progress)
{
    if (m_progress == progress)
        return;
    m_progress = progress;
    emit progressChanged();
}

void ImporterModel::setSavedTo(const QString &location)
{
    if (m_savedTo == location)
        return;
    m_savedTo = location;
    emit savedToChanged();
}

void ImporterModel::setSavedNames(qint64 count)
{
    if (m_savedNames == count)
        return;
    m_savedNames = count;
    emit savedNamesChanged();
}

void ImporterModel::setSavedPhotos(qint64 count)
{
    if (m_savedPhotos == count)
        return;
    m_savedPhotos = count;
    emit savedPhotosChanged();
}

void ImporterModel::setUnmatched(qint64 count)
{
    if (m_unmatched == count)
        return;
    m_unmatched = count;
    emit unmatchedChanged();
}

void ImporterModel::setUnshownFolder(const QString &folder)
{
    if (m_unshownFolder == folder)
        return;
    m_unshownFolder = folder;
    emit unshownFolderChanged();
}

#include "moc_ImporterModel.cpp"
