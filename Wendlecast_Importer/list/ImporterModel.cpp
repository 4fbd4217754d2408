#include "ImporterModel.h"

#include "Disposal.h"
#include "FileSystem.h"
#include "FirstReading.h"
#include "ReadFlow.h"
#include "RowListModel.h"
#include "WriteGate.h"

#include <QFileInfo>
#include <QFuture>
#include <QFutureWatcher>
#include <QPointer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>
#include <vector>

template <typename T, typename Apply, typename Otherwise>
QFutureWatcher<T> *ImporterModel::watcher(Apply apply, Otherwise otherwise)
{
    // A watcher of its own per job, since overlapping readings each apply
    // their outcome. As the model's child it goes with the model, taking the
    // job's reports with it; and they are posted to it rather than delivered
    // at once, even for a job that ended before the watcher was attached.
    auto *watcher = new QFutureWatcher<T>(this);
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher, apply = std::move(apply), otherwise = std::move(otherwise)] {
                watcher->deleteLater();
                // Taken rather than copied: the watcher goes only later, and
                // its copy would keep the rows shared until then.
                T outcome = [&] {
                    try {
                        return watcher->future().takeResult();
                    } catch (...) {
                        return otherwise(std::current_exception());
                    }
                }();
                (this->*apply)(std::move(outcome));
            });
    return watcher;
}

ImporterModel::ImporterModel(QObject *parent)
    : ImporterModel(PlatformServices::current(), parent)
{
}

ImporterModel::ImporterModel(PlatformServices services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_library(FileSystem::photosLibrary())
    , m_rows(new RowListModel(this))
{
    connect(m_rows, &QAbstractItemModel::modelReset, this, &ImporterModel::selectionChanged);
    connect(m_rows, &QAbstractItemModel::dataChanged, this, &ImporterModel::selectionChanged);
    connect(m_rows, &RowListModel::chosenPhotoCountChanged, this, &ImporterModel::selectionChanged);
    connect(m_rows, &RowListModel::historyChanged, this, &ImporterModel::canUndoChanged);
}

ImporterModel::~ImporterModel()
{
    // Nobody is left to be told about the file.
    stopSaving();
}

QList<ImporterRow> ImporterModel::chosen() const
{
    QList<ImporterRow> result;
    const QList<ImporterRow> &all = m_rows->rowList();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (m_rows->isChosen(i))
            result.append(all.at(i));
    }
    return result;
}

QList<qsizetype> ImporterModel::chosenPlaces() const
{
    QList<qsizetype> places;
    for (qsizetype i = 0; i < m_rows->rowList().size(); ++i) {
        if (m_rows->isChosen(i))
            places.append(i);
    }
    return places;
}

int ImporterModel::chosenCount() const
{
    return int(m_rows->chosenCount());
}

qint64 ImporterModel::chosenPhotos() const
{
    return m_rows->chosenPhotoCount();
}

bool ImporterModel::allChosen() const
{
    return m_rows->includedCount() == m_rows->rowList().size();
}

void ImporterModel::setAll(bool include)
{
    m_rows->setAllIncluded(include);
}

bool ImporterModel::canUndo() const
{
    return m_rows->canUndo();
}

int ImporterModel::undo()
{
    return m_rows->undo();
}

void ImporterModel::endRename()
{
    m_rows->endRename();
}

void ImporterModel::read()
{
    setStage(Stage{StageCase::Reading, {}});
    // No cancel and no wait: overlapping readings each apply their outcome,
    // so the one that ends last decides.
    // The first reading of the program began when it started.
    std::optional<QFuture<ReadFlow::Outcome>> begun = FirstReading::take(m_library);
    watcher<ReadFlow::Outcome>(&ImporterModel::applyReading, &ReadFlow::failure)
        ->setFuture(begun ? std::move(*begun)
                          : QtConcurrent::run(&ReadFlow::run, m_library, nullptr));
}

void ImporterModel::applyReading(ReadFlow::Outcome outcome)
{
    if (auto *rows = std::get_if<NumberedRows>(&outcome)) {
        const bool noOne = rows->rows.isEmpty();
        // The rows change before the stage, so the list screen finds them ready.
        NumberedRows old = m_rows->setNumberedRows(std::move(*rows));
        // Freeing a large library's rows takes as long as numbering them did.
        Disposal<NumberedRows>::of(std::move(old));
        setStage(noOne ? Stage::failed(ReadFlow::noOneNamed()) : Stage{StageCase::List, {}});
    } else if (const auto *failed = std::get_if<ReadFlow::Failed>(&outcome)) {
        setStage(Stage::failed(failed->message));
    } else {
        setStage(Stage{StageCase::NeedsDiskAccess, {}});
    }
}

void ImporterModel::openDiskAccessSettings()
{
    const QUrl place = m_services.workspace->diskAccessSettings(m_library);
    // A folder that could not be shown is named on the screen instead; a
    // settings page has no name to give.
    const bool opened = m_services.workspace->openUrl(place);
    setUnshownFolder(opened ? QString() : place.toLocalFile());
}

void ImporterModel::save()
{
    // Taken once: edits made while the panel is open or the save runs do not
    // change this save.
    QList<qsizetype> chosenRows = chosenPlaces();
    if (chosenRows.isEmpty())
        return;

    const std::optional<QString> destination = m_services.savePanel->run(SaveFlow::panelSettings());
    if (!destination || destination->isEmpty())
        return;

    setStage(Stage{StageCase::Saving, {}});
    setProgress(0);

    auto *saving = watcher<SaveFlow::Outcome>(
        &ImporterModel::applySave,
        [destination = *destination](const std::exception_ptr &error) -> SaveFlow::Outcome {
            return SaveFlow::failure(destination, error);
        });
    // Progress travels with the job's future, so none arrives once the model
    // and its watcher are gone, and none after the outcome.
    connect(saving, &QFutureWatcherBase::progressValueChanged, this, [this, saving](int done) {
        if (saving->progressMaximum() > 0)
            setProgress(double(done) / double(saving->progressMaximum()));
    });
    // The worker shares the gate, so it may outlive the model. The photos
    // are asked about in the library they were read from.
    m_saveGate = std::make_shared<WriteGate>();
    saving->setFuture(SaveFlow::start(PhotosService::answeringFor(m_services.photos, m_library),
                                      m_rows->numberedRows(), std::move(chosenRows), *destination,
                                      m_saveGate));
}

void ImporterModel::applySave(SaveFlow::Outcome outcome)
{
    // The user has left, or is leaving: nothing is left to show.
    if (std::holds_alternative<SaveFlow::Abandoned>(outcome))
        return;
    if (const auto *failed = std::get_if<SaveFlow::Failed>(&outcome)) {
        setStage(Stage::saveFailed(failed->message));
        return;
    }
    const auto &saved = std::get<SaveFlow::Saved>(outcome);
    // The saved screen reads the results when the stage changes, so it goes last.
    setSavedTo(saved.file);
    setSavedNames(saved.names);
    setSavedPhotos(saved.photos);
    setUnmatched(saved.unmatched);
    setStage(Stage{StageCase::Saved, {}});
}

void ImporterModel::backToList()
{
    if (m_stage.which == StageCase::SaveFailed || m_stage.which == StageCase::Saved)
        setStage(Stage{StageCase::List, {}});
}

void ImporterModel::stopSaving()
{
    if (m_saveGate)
        m_saveGate->close();
}

QString ImporterModel::savedFileName() const
{
    return m_savedTo ? QFileInfo(*m_savedTo).fileName() : QString();
}

QString ImporterModel::revealButtonText() const
{
    return m_services.workspace->revealButtonText();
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

QString ImporterModel::libraryName() const
{
    return libraryNameOf(m_library);
}

QString ImporterModel::libraryNameOf(const QString &library) const
{
    return FileSystem::libraryName(library);
}

void ImporterModel::openLibrary(const QString &location)
{
    if (m_stage.which == StageCase::Saving || location.isEmpty())
        return;
    setLibrary(location);
    read();
}

void ImporterModel::setLibrary(const QString &location)
{
    const QString library = FileSystem::libraryAt(location);
    if (m_library == library)
        return;
    m_library = library;
    emit libraryChanged();
}

QString ImporterModel::chooseLibrary()
{
    if (!m_services.openPanel)
        return {};
    // Where the library in use lies is where another is likeliest to be.
    const QString around = QFileInfo(m_library).absolutePath();
    const std::optional<QString> chosen = m_services.openPanel->run(
        {.startingFolder = FileSystem::isFolder(around) ? std::optional(around) : std::nullopt,
         .message = tr("Choose a Photos library.")});
    return chosen ? FileSystem::libraryAt(*chosen) : QString();
}

QString ImporterModel::libraryOf(const QUrl &item) const
{
    if (!item.isLocalFile())
        return {};
    const QString library = FileSystem::libraryAt(item.toLocalFile());
    return FileSystem::hasLibraryName(library) && FileSystem::isFolder(library) ? library
                                                                                : QString();
}

bool ImporterModel::hasEdits() const
{
    // The rows as a reading makes them, compared with the rows as they are.
    const QList<ImporterRow> &rows = m_rows->rowList();
    QList<ApplePerson> people;
    people.reserve(rows.size());
    for (const ImporterRow &row : rows)
        people.append(row.person);
    return ReadFlow::rowsFor(people) != rows;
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
