#include "FileDialogSavePanel.h"
#include "ImporterApp.h"
#include "SaveFlow.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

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
                                const std::function<void(QFileDialog &)> &answer)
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
    return FileDialogSavePanel().run(settings);
}

void typeName(QFileDialog &dialog, const QString &name)
{
    dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(name);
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
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("proposed name") << QString() << QStringLiteral("Wendlecast from Photos.json");
    QTest::newRow("without extension") << QStringLiteral("Mine") << QStringLiteral("Mine.json");
    QTest::newRow("own extension kept")
        << QStringLiteral("mine.json") << QStringLiteral("mine.json");
    QTest::newRow("extension in capitals kept")
        << QStringLiteral("Mine.JSON") << QStringLiteral("Mine.JSON");
    // JSON only: another extension is part of the name.
    QTest::newRow("text file") << QStringLiteral("notes.txt") << QStringLiteral("notes.txt.json");
    QTest::newRow("the library's database")
        << QStringLiteral("Photos.sqlite") << QStringLiteral("Photos.sqlite.json");
    QTest::newRow("JSON inside the name")
        << QStringLiteral("a.json.txt") << QStringLiteral("a.json.txt.json");
}

void TestSavePanel::confirmedLocation()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    Seen seen;
    const auto result = runPanel(
        {QStringLiteral("Wendlecast from Photos.json"), folder.path(), message}, seen,
        [typed](QFileDialog &dialog) {
            if (!typed.isEmpty())
                typeName(dialog, typed);
            dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
                ->button(QDialogButtonBox::Save)
                ->click();
        });
    QVERIFY(seen.found);
    QCOMPARE(result, QDir(folder.path()).absoluteFilePath(expected));
}

void TestSavePanel::overwriteQuestion_data()
{
    // Files already in the folder, the name typed, and the file the dialog
    // asks about replacing (none: no question).
    QTest::addColumn<QStringList>("earlier");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("askedAbout");
    QTest::newRow("the typed name exists, the saved one does not")
        << QStringList{QStringLiteral("notes.txt")} << QStringLiteral("notes.txt") << QString();
    QTest::newRow("the saved name exists")
        << QStringList{QStringLiteral("notes.txt"), QStringLiteral("notes.txt.json")}
        << QStringLiteral("notes.txt") << QStringLiteral("notes.txt.json");
    QTest::newRow("an export of that name exists")
        << QStringList{QStringLiteral("mine.json")} << QStringLiteral("mine.json")
        << QStringLiteral("mine.json");
}

void TestSavePanel::overwriteQuestion()
{
    QFETCH(QStringList, earlier);
    QFETCH(QString, typed);
    QFETCH(QString, askedAbout);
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
        [typed](QFileDialog &dialog) {
            typeName(dialog, typed);
            dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
                ->button(QDialogButtonBox::Save)
                ->click();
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
            typeName(dialog, QStringLiteral("typed but cancelled"));
            dialog.reject();
        });
    QVERIFY(seen.found);
    QCOMPARE(result, std::nullopt);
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
    QCOMPARE(seen.message, QStringLiteral("Sichere die Datei im Ordner in iCloud Drive, in den "
                                          "Wendlecast sichert – dein iPhone holt sie dort ab."));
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

QTEST_MAIN(TestSavePanel)
#include "tst_savepanel.moc"
