#pragma once

#include "ImporterRow.h"
#include "PlatformServices.h"
#include "ReadFlow.h"
#include "SaveFlow.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class RowListModel;
class WriteGate;
Q_MOC_INCLUDE("RowListModel.h")

template <typename T> class QFutureWatcher;

// The one object that holds the window's state: the stage, the rows, the
// save's progress and results. Lives on the main thread; slow work runs on
// workers and hands its outcome back by value.
class ImporterModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    // The stage's case, compared by name in QML (ImporterModel.Saving), and
    // the message a failed stage carries.
    Q_PROPERTY(StageCase stage READ stage NOTIFY stageChanged)
    Q_PROPERTY(QString stageMessage READ stageMessage NOTIFY stageChanged)
    Q_PROPERTY(RowListModel *rows READ rows CONSTANT)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString savedTo READ savedTo NOTIFY savedToChanged)
    Q_PROPERTY(qint64 savedNames READ savedNames NOTIFY savedNamesChanged)
    Q_PROPERTY(qint64 savedPhotos READ savedPhotos NOTIFY savedPhotosChanged)
    Q_PROPERTY(qint64 unmatched READ unmatched NOTIFY unmatchedChanged)
    // The folder the user has to go to alone, because the desktop could not
    // show it (no file manager): the saved file's, or the one Open Settings
    // tried. Empty when it could, and again once the stage changes.
    Q_PROPERTY(QString unshownFolder READ unshownFolder NOTIFY unshownFolderChanged)
    Q_PROPERTY(QString proposedFileName READ proposedFileName CONSTANT)
    // The file name of savedTo, as the phone app lists it.
    Q_PROPERTY(QString savedFileName READ savedFileName NOTIFY savedToChanged)
    // What the button that shows the saved file in the file manager says.
    Q_PROPERTY(QString revealButtonText READ revealButtonText CONSTANT)
    // The library package the readings read: the one in the Pictures folder
    // until another is opened. Its name as Photos shows it (Photos Library).
    Q_PROPERTY(QString library READ library NOTIFY libraryChanged)
    Q_PROPERTY(QString libraryName READ libraryName NOTIFY libraryChanged)

    // Kept up to date by the rows with every edit, so that reading them
    // after a change costs nothing.
    Q_PROPERTY(int chosenCount READ chosenCount NOTIFY selectionChanged)
    Q_PROPERTY(qint64 chosenPhotos READ chosenPhotos NOTIFY selectionChanged)
    Q_PROPERTY(bool allChosen READ allChosen NOTIFY selectionChanged)
    // Whether undo() has an edit of the rows to take back.
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)

public:
    // Declared in this order. Capitalised, since QML reaches only the enum
    // values that start with a capital letter. Failed is a reading's
    // failure, SaveFailed a save's: after it the rows are the user's still,
    // and its screen offers other ways on.
    enum class StageCase { Failed, Reading, NeedsDiskAccess, List, Saving, Saved, SaveFailed };
    Q_ENUM(StageCase)

    // Takes the platform services installed in PlatformServices.
    explicit ImporterModel(QObject *parent = nullptr);
    explicit ImporterModel(PlatformServices services, QObject *parent = nullptr);
    ~ImporterModel() override;

    [[nodiscard]] StageCase stage() const { return m_stage.which; }
    [[nodiscard]] QString stageMessage() const { return m_stage.message; }
    [[nodiscard]] RowListModel *rows() const { return m_rows; }
    [[nodiscard]] double progress() const { return m_progress; }
    // The written file's path; empty until a save succeeds.
    [[nodiscard]] QString savedTo() const { return m_savedTo.value_or(QString()); }
    [[nodiscard]] qint64 savedNames() const { return m_savedNames; }
    [[nodiscard]] qint64 savedPhotos() const { return m_savedPhotos; }
    [[nodiscard]] qint64 unmatched() const { return m_unmatched; }
    [[nodiscard]] QString unshownFolder() const { return m_unshownFolder; }
    [[nodiscard]] static QString proposedFileName() { return SaveFlow::proposedFileName(); }
    [[nodiscard]] QString savedFileName() const;
    [[nodiscard]] QString revealButtonText() const;
    [[nodiscard]] QString library() const { return m_library; }
    [[nodiscard]] QString libraryName() const;

    // The included rows whose trimmed name is not empty, in row order.
    [[nodiscard]] QList<ImporterRow> chosen() const;
    // The places of those rows in rows().
    [[nodiscard]] QList<qsizetype> chosenPlaces() const;
    [[nodiscard]] int chosenCount() const;
    // Distinct photos of the chosen rows.
    [[nodiscard]] qint64 chosenPhotos() const;
    // True when every row is included (names play no part), and with no rows.
    [[nodiscard]] bool allChosen() const;

    Q_INVOKABLE void read();
    Q_INVOKABLE void openDiskAccessSettings();
    Q_INVOKABLE void setAll(bool include);
    [[nodiscard]] bool canUndo() const;
    // Takes back the last tick, Select All or Unselect All, or rename, and
    // returns the first row it wrote, or -1 when there was nothing to undo.
    Q_INVOKABLE int undo();
    // The name being typed is complete: undo() takes it back on its own,
    // apart from the next rename of the same row.
    Q_INVOKABLE void endRename();
    // From the list, and again from a failed save's screen.
    Q_INVOKABLE void save();
    // From a failed or a finished save, back to the rows as the user left them.
    Q_INVOKABLE void backToList();
    Q_INVOKABLE void showInFinder();
    // For a user leaving during a save: the file is not written after this
    // returns, and an earlier one stays as it was. Waits for a write that
    // has already begun, which then ends whole.
    Q_INVOKABLE void stopSaving();

    // Reads the library at `location` (a package, or the database inside
    // one) afresh: the rows start over once it has been read, as after Start
    // Over. Does nothing while a save runs.
    Q_INVOKABLE void openLibrary(const QString &location);
    // The library the next reading reads, without reading it: how the shell
    // hands the model the library named on the command line.
    void setLibrary(const QString &location);
    // Asks for a library with the platform's open panel: the package the
    // user chose, or empty when they cancelled.
    Q_INVOKABLE QString chooseLibrary();
    // The library a dropped item is (a package, or the database inside one),
    // or empty when it is none.
    Q_INVOKABLE QString libraryOf(const QUrl &item) const;
    // A library's name as Photos shows it.
    Q_INVOKABLE QString libraryNameOf(const QString &library) const;
    // True when a tick or a name differs from how the reading left it.
    Q_INVOKABLE bool hasEdits() const;

signals:
    void stageChanged();
    void progressChanged();
    void savedToChanged();
    void savedNamesChanged();
    void savedPhotosChanged();
    void unmatchedChanged();
    void unshownFolderChanged();
    void libraryChanged();
    void selectionChanged();
    void canUndoChanged();

private:
    // The stage with the message a failed one carries, set and compared as
    // one value.
    struct Stage {
        StageCase which = StageCase::Reading;
        QString message; // what the user is told; only a failed stage has one

        [[nodiscard]] static Stage failed(const QString &message)
        {
            return {StageCase::Failed, message};
        }
        [[nodiscard]] static Stage saveFailed(const QString &message)
        {
            return {StageCase::SaveFailed, message};
        }
        friend bool operator==(const Stage &, const Stage &) = default;
    };

    void applyReading(ReadFlow::Outcome outcome);
    void applySave(SaveFlow::Outcome outcome);

    // A watcher for one job that hands its outcome to `apply` on the main
    // thread once it is done, never inside the call that started it; a model
    // destroyed first gets nothing. `otherwise` makes an outcome of what the
    // worker let escape.
    template <typename T, typename Apply, typename Otherwise>
    [[nodiscard]] QFutureWatcher<T> *watcher(Apply apply, Otherwise otherwise);

    void setStage(const Stage &stage);
    void setProgress(double progress);
    void setSavedTo(const QString &location);
    void setSavedNames(qint64 count);
    void setSavedPhotos(qint64 count);
    void setUnmatched(qint64 count);
    void setUnshownFolder(const QString &folder);

    PlatformServices m_services;
    QString m_library;
    Stage m_stage;
    RowListModel *m_rows = nullptr; // owned as a child
    double m_progress = 0;
    std::optional<QString> m_savedTo;
    qint64 m_savedNames = 0;
    qint64 m_savedPhotos = 0;
    qint64 m_unmatched = 0;
    QString m_unshownFolder;
    // The last save's way to its file, closed when the model goes or the
    // user stops saving; shared with the save's worker.
    std::shared_ptr<WriteGate> m_saveGate;
};
