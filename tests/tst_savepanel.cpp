#include "FileDialogSavePanel.h"
#include "ImporterApp.h"
#include "SaveFlow.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>
#include <QUrl>

#include <array>
#include <functional>

namespace {

const QString message = QStringLiteral("Save it in the iCloud Drive folder Wendlecast backs up to "
                                       "— your iPhone picks it up from there.");

// What the dialog looked like while it was open.
struct Seen {
    bool found = false;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    bool modal = false;
    bool qtDrawn = false;
    QStringList filters;
    QString suffix;
    QString folder;
    QString fileName;
    QString message;
    bool messageAboveFiles = false;
    QFileDialog::ViewMode view = QFileDialog::Detail;
    QString title;
    QString typeLabel;
};

// Calls `act` once with the first modal dialog of type T that is up.
template <typename T> void whenUp(QTimer &poll, std::function<void(T &)> act)
{
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&poll, act = std::move(act)] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        poll.stop();
        act(*dialog);
    });
    poll.start();
}

// Runs the panel; `answer` plays the user once the dialog is up.
std::optional<QString> runPanel(const SavePanel::Settings &settings, Seen &seen,
                                const std::function<void(QFileDialog &)> &answer,
                                FileDialogSavePanel *panel = nullptr)
{
    QTimer poll;
    whenUp<QFileDialog>(poll, [&](QFileDialog &dialog) {
        seen.found = true;
        seen.mode = dialog.acceptMode();
        seen.modal = dialog.isModal();
        seen.qtDrawn = dialog.testOption(QFileDialog::DontUseNativeDialog);
        seen.filters = dialog.nameFilters();
        seen.suffix = dialog.defaultSuffix();
        seen.folder = dialog.directory().absolutePath();
        seen.title = dialog.windowTitle();
        seen.view = dialog.viewMode();
        if (auto *type = dialog.findChild<QLabel *>(QStringLiteral("fileTypeLabel")))
            seen.typeLabel = type->text();
        if (auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            seen.fileName = name->text();
        auto *label = dialog.findChild<QLabel *>(QStringLiteral("message"));
        auto *files = dialog.findChild<QWidget *>(QStringLiteral("listView"));
        if (label != nullptr && label->isVisible() && files != nullptr) {
            seen.message = label->text();
            seen.messageAboveFiles = label->mapTo(&dialog, QPoint(0, label->height())).y()
                                     <= files->mapTo(&dialog, QPoint(0, 0)).y();
        }
        if (!seen.message.isEmpty()) {
            QDir().mkpath(QStringLiteral(WENDLECAST_SCREENSHOTS));
            dialog.grab().save(QStringLiteral(WENDLECAST_SCREENSHOTS "/savepanel.png"));
        }
        answer(dialog);
    });
    // A panel of its own, unless the test keeps one across openings.
    FileDialogSavePanel own;
    return (panel != nullptr ? *panel : own).run(settings);
}

// Types `name` as a user does: once the name field has the focus, into the
// focused widget, over the name there. `clickFirst` clicks into the field
// first, as a user does whose focus is elsewhere. False when the field never
// got the focus.
bool typeName(QFileDialog &dialog, const QString &name, bool clickFirst = false)
{
    auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (field != nullptr && clickFirst)
        QTest::mouseClick(field, Qt::LeftButton);
    if (field == nullptr || !QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }))
        return false;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), name);
    return field->text() == name;
}

QPushButton *saveButton(QFileDialog &dialog)
{
    return dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
        ->button(QDialogButtonBox::Save);
}

// Confirms the name typed: Return in the name field, or a click on Save.
void confirm(QFileDialog &dialog, bool byClick)
{
    if (byClick)
        QTest::mouseClick(saveButton(dialog), Qt::LeftButton);
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

} // namespace

class TestSavePanel : public QObject {
    Q_OBJECT

private slots:
    void showsTheSettings();
    void confirmedLocation_data();
    void confirmedLocation();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void cancelGivesNothing();
    void placesAndColumns_data();
    void placesAndColumns();
    void keepsItselfInMemoryOnly();
    void inGerman();
    void qtTextsInGerman();
};

void TestSavePanel::showsTheSettings()
{
    QTemporaryDir folder;
    Seen seen;
    const auto result = runPanel(
        {QStringLiteral("Wendlecast from Photos.json"), folder.path(), message}, seen,
        [](QFileDialog &dialog) { dialog.reject(); });
    QVERIFY(seen.found);
    QCOMPARE(seen.mode, QFileDialog::AcceptSave);
    QVERIFY(seen.modal);
    QVERIFY(seen.qtDrawn);
    QCOMPARE(seen.filters, QStringList{QStringLiteral("JSON (*.json)")});
    QCOMPARE(seen.suffix, QStringLiteral("json"));
    QCOMPARE(seen.folder, QDir(folder.path()).absolutePath());
    QCOMPARE(seen.fileName, QStringLiteral("Wendlecast from Photos.json"));
    QCOMPARE(seen.message, message);
    QVERIFY(seen.messageAboveFiles);
    QCOMPARE(result, std::nullopt);
}

void TestSavePanel::confirmedLocation_data()
{
    // The name typed (none: the proposed one), a folder the dialog goes into
    // on the way, and the file it gives; whether by Return or by a click on
    // Save, every name ends in a JSON file.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("byClick");
    const QList<std::array<QString, 3>> names{
        {QString(), QString(), QStringLiteral("Wendlecast from Photos.json")},
        {QStringLiteral("mine"), QString(), QStringLiteral("mine.json")},
        {QStringLiteral("mine.json"), QString(), QStringLiteral("mine.json")},
        {QStringLiteral("mine.JSON"), QString(), QStringLiteral("mine.JSON")},
        // JSON only: another extension is part of the name.
        {QStringLiteral("notes.txt"), QString(), QStringLiteral("notes.txt.json")},
        {QStringLiteral("Photos.sqlite"), QString(), QStringLiteral("Photos.sqlite.json")},
        {QStringLiteral("a.json.txt"), QString(), QStringLiteral("a.json.txt.json")},
        // A folder's name goes into the folder, where the next name is saved.
        {QStringLiteral("Backups"), QStringLiteral("Backups"), QStringLiteral("Backups/mine.json")},
    };
    for (const bool byClick : {false, true}) {
        for (const auto &[typed, folder, expected] : names) {
            const QString tag = (typed.isEmpty() ? QStringLiteral("proposed name") : typed)
                                + (byClick ? QStringLiteral(", Save clicked")
                                           : QStringLiteral(", Return"));
            QTest::newRow(qPrintable(tag)) << typed << folder << expected << byClick;
        }
    }
}

void TestSavePanel::confirmedLocation()
{
    QFETCH(QString, typed);
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QFETCH(bool, byClick);
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Backups")));
    // An earlier file that no name here must be taken for.
    QFile earlier(home.filePath(QStringLiteral("notes.txt")));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.close();
    QString failure;
    // None of these names is of a file that is there: a question about
    // replacing one asks about the wrong file.
    QTimer question;
    whenUp<QMessageBox>(question, [&](QMessageBox &box) {
        failure = QStringLiteral("asked: ") + box.text();
        box.button(QMessageBox::No)->click();
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    Seen seen;
    const auto result = runPanel(
        {QStringLiteral("Wendlecast from Photos.json"), home.path(), message}, seen,
        [&](QFileDialog &dialog) {
            const auto fail = [&](const QString &why) {
                failure = why;
                dialog.reject();
            };
            if (!typed.isEmpty() && !typeName(dialog, typed))
                return fail(QStringLiteral("could not type the name"));
            if (typed.isEmpty()
                && !QTest::qWaitFor([&] { return QApplication::focusWidget() != nullptr; }))
                return fail(QStringLiteral("nothing has the focus"));
            confirm(dialog, byClick);
            if (folder.isEmpty())
                return;
            // Still open, and showing the folder.
            if (!dialog.isVisible())
                return fail(QStringLiteral("the dialog closed on a folder's name"));
            if (!QTest::qWaitFor([&] { return dialog.directory().dirName() == folder; }))
                return fail(QStringLiteral("the dialog is not in the folder"));
            if (!typeName(dialog, QStringLiteral("mine"), byClick))
                return fail(QStringLiteral("could not type the second name"));
            confirm(dialog, byClick);
        });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(seen.found);
    QCOMPARE(result, QDir(home.path()).absoluteFilePath(expected));
}

void TestSavePanel::overwriteQuestion_data()
{
    // Files already in the folder, the name typed, and the file the dialog
    // asks about replacing (none: no question).
    QTest::addColumn<QStringList>("earlier");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("askedAbout");
    QTest::addColumn<bool>("byClick");
    for (const bool byClick : {false, true}) {
        const QString how = byClick ? QStringLiteral(", Save clicked") : QStringLiteral(", Return");
        QTest::newRow(qPrintable(u"the typed name exists, the saved one does not"_qs + how))
            << QStringList{QStringLiteral("notes.txt")} << QStringLiteral("notes.txt") << QString()
            << byClick;
        QTest::newRow(qPrintable(u"the saved name exists"_qs + how))
            << QStringList{QStringLiteral("notes.txt"), QStringLiteral("notes.txt.json")}
            << QStringLiteral("notes.txt") << QStringLiteral("notes.txt.json") << byClick;
        QTest::newRow(qPrintable(u"an export of that name exists"_qs + how))
            << QStringList{QStringLiteral("mine.json")} << QStringLiteral("mine.json")
            << QStringLiteral("mine.json") << byClick;
    }
}

void TestSavePanel::overwriteQuestion()
{
    QFETCH(QStringList, earlier);
    QFETCH(QString, typed);
    QFETCH(QString, askedAbout);
    QFETCH(bool, byClick);
    QTemporaryDir folder;
    for (const QString &name : earlier) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // The question is a dialog of its own, opened from within the panel's.
    QString asked;
    QTimer question;
    whenUp<QMessageBox>(question, [&](QMessageBox &box) {
        asked = box.text();
        box.button(QMessageBox::Yes)->click();
    });

    Seen seen;
    const auto result = runPanel(
        {QStringLiteral("Wendlecast from Photos.json"), folder.path(), message}, seen,
        [typed, byClick](QFileDialog &dialog) {
            if (typeName(dialog, typed))
                confirm(dialog, byClick);
            else
                dialog.reject();
        });
    QVERIFY(seen.found);
    const QString saved = askedAbout.isEmpty() ? typed + QStringLiteral(".json") : askedAbout;
    QCOMPARE(result, QDir(folder.path()).absoluteFilePath(saved));
    if (askedAbout.isEmpty()) {
        QCOMPARE(asked, QString());
    } else {
        QVERIFY2(asked.contains(askedAbout), qPrintable(asked));
        // Asked about that file and no other.
        QVERIFY2(!asked.contains(askedAbout + QStringLiteral(".json")), qPrintable(asked));
    }
}

void TestSavePanel::cancelGivesNothing()
{
    Seen seen;
    // No starting folder: the dialog opens where it would anyway.
    const auto result = runPanel(
        {QStringLiteral("Wendlecast from Photos.json"), std::nullopt, message}, seen,
        [](QFileDialog &dialog) {
            (void)typeName(dialog, QStringLiteral("typed but cancelled"));
            dialog.reject();
        });
    QVERIFY(seen.found);
    QCOMPARE(result, std::nullopt);
}

void TestSavePanel::placesAndColumns_data()
{
    QTest::addColumn<bool>("iCloudDrive");
    QTest::newRow("without iCloud Drive") << false;
    QTest::newRow("with iCloud Drive") << true;
}

// The places a user saves to are a click away, and the file list shows its
// name, size, type and date whole.
void TestSavePanel::placesAndColumns()
{
    QFETCH(bool, iCloudDrive);
    QTemporaryDir home;
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", previousHome); });
    const QDir at(home.path());
    QVERIFY(at.mkdir(QStringLiteral("Documents")));
    QVERIFY(at.mkdir(QStringLiteral("Desktop")));
    const QString iCloud = at.filePath(
        QStringLiteral("Library/Mobile Documents/com~apple~CloudDocs"));
    if (iCloudDrive)
        QVERIFY(at.mkpath(iCloud));
    QFile file(at.filePath(QStringLiteral("Wendlecast from Photos, the one from the summer.json")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(64 * 1024 + 100, ' '));
    file.close();

    QList<QUrl> places;
    QStringList cut;
    bool fits = false;
    Seen seen;
    (void)runPanel(
        {QStringLiteral("Wendlecast from Photos.json"), home.path(), message}, seen,
        [&](QFileDialog &dialog) {
            places = dialog.sidebarUrls();
            auto *files = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
            QAbstractItemModel *model = files ? files->model() : nullptr;
            // The folder is listed, and its sizes known, a moment after it opens.
            const bool listed =
                model != nullptr && QTest::qWaitFor([&] {
                    return files->isVisible()
                           && model->rowCount(files->rootIndex()) == (iCloudDrive ? 4 : 3)
                           && static_cast<QAbstractItemView *>(files)->sizeHintForColumn(1) > 0;
                });
            if (!listed) {
                cut << QStringLiteral("<no file list>");
            } else {
                QTest::qWait(50); // the columns follow their contents
                QHeaderView *header = files->header();
                for (int column = 0; column < 4; ++column) {
                    if (header->sectionSize(column)
                            < static_cast<QAbstractItemView *>(files)->sizeHintForColumn(column)
                        || header->sectionSize(column) < header->sectionSizeHint(column))
                        cut << model->headerData(column, Qt::Horizontal).toString();
                }
                fits = header->length() <= files->viewport()->width();
            }
            QDir().mkpath(QStringLiteral(WENDLECAST_SCREENSHOTS));
            dialog.grab().save(QStringLiteral(WENDLECAST_SCREENSHOTS "/savepanel-files.png"));
            dialog.reject();
        });
    QVERIFY(seen.found);
    QList<QUrl> expected{QUrl::fromLocalFile(home.path()),
                         QUrl::fromLocalFile(at.filePath(QStringLiteral("Documents"))),
                         QUrl::fromLocalFile(at.filePath(QStringLiteral("Desktop")))};
    if (iCloudDrive)
        expected << QUrl::fromLocalFile(iCloud);
    QCOMPARE(places, expected);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u", ")));
    QVERIFY(fits);
}

// What the dialog keeps of itself lasts as long as the program, and nothing
// of it reaches the disk: Qt would keep it in the user's QtProject settings,
// shared with every Qt program.
void TestSavePanel::keepsItselfInMemoryOnly()
{
    const QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    QVERIFY(!config.isEmpty());
    QTemporaryDir folder;
    FileDialogSavePanel panel;
    Seen first;
    (void)runPanel(
        {QStringLiteral("Wendlecast from Photos.json"), folder.path(), message}, first,
        [](QFileDialog &dialog) {
            // The user switches to the plain list of names.
            if (auto *list = dialog.findChild<QToolButton *>(QStringLiteral("listModeButton")))
                QTest::mouseClick(list, Qt::LeftButton);
            dialog.reject();
        },
        &panel);
    Seen second;
    (void)runPanel(
        {QStringLiteral("Wendlecast from Photos.json"), folder.path(), message}, second,
        [](QFileDialog &dialog) { dialog.reject(); }, &panel);
    QCOMPARE(first.view, QFileDialog::Detail);
    QCOMPARE(second.view, QFileDialog::List);
    QCOMPARE(QDir(config).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void TestSavePanel::inGerman()
{
    // The table the window loads for a German desktop, and the settings a
    // save hands the panel.
    QTranslator german;
    QVERIFY(german.load(QStringLiteral(":/i18n/wendlecast_de.qm")));
    QCoreApplication::installTranslator(&german);
    const auto uninstall = qScopeGuard([&] { QCoreApplication::removeTranslator(&german); });
    QTemporaryDir home;
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", previousHome); });

    Seen seen;
    const auto result = runPanel(SaveFlow::panelSettings(), seen,
                                 [](QFileDialog &dialog) { dialog.reject(); });
    QVERIFY(seen.found);
    QCOMPARE(seen.message,
             QStringLiteral("Hier gibt es keinen Ordner von iCloud Drive, deshalb findet dein "
                            "iPhone die Datei nicht von selbst. Sichere sie, lege sie auf deinem "
                            "iPhone in der App „Dateien“ ab (in iCloud Drive oder „Auf meinem "
                            "iPhone“) und wähle sie dann in Wendlecast."));
    QCOMPARE(seen.filters, QStringList{QStringLiteral("JSON-Dateien (*.json)")});
    QCOMPARE(seen.fileName, QStringLiteral("Wendlecast from Photos.json"));
    QCOMPARE(result, std::nullopt);
}

// Around our texts the dialog shows Qt's own, which the program takes from
// Qt's table for the desktop's language.
void TestSavePanel::qtTextsInGerman()
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });
    ImporterApp app;
    app.installTranslations();

    QTemporaryDir folder;
    Seen seen;
    const auto result = runPanel(
        {QStringLiteral("Wendlecast from Photos.json"), folder.path(), message}, seen,
        [](QFileDialog &dialog) { dialog.reject(); });
    QVERIFY(seen.found);
    QCOMPARE(seen.title, QStringLiteral("Speichern unter"));
    QCOMPARE(seen.typeLabel, QStringLiteral("Dateien des Typs:"));
    QCOMPARE(seen.filters, QStringList{QStringLiteral("JSON-Dateien (*.json)")});
    QCOMPARE(result, std::nullopt);
}

int main(int argc, char *argv[])
{
    // A home and a configuration folder of the test's own, set before Qt
    // first looks for them, so that whatever the dialog writes shows there.
    QTemporaryDir home;
    if (!home.isValid() || !QDir(home.path()).mkdir(QStringLiteral(".config")))
        return 1;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    QApplication app(argc, argv);
    TestSavePanel test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_savepanel.moc"
