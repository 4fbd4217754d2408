#include "FileDialogSavePanel.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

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
};

// Runs the panel; `answer` plays the user once the dialog is up.
std::optional<QString> runPanel(const SavePanel::Settings &settings, Seen &seen,
                                const std::function<void(QFileDialog &)> &answer)
{
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        poll.stop();
        seen.found = true;
        seen.mode = dialog->acceptMode();
        seen.modal = dialog->isModal();
        seen.qtDrawn = dialog->testOption(QFileDialog::DontUseNativeDialog);
        seen.filters = dialog->nameFilters();
        seen.suffix = dialog->defaultSuffix();
        seen.folder = dialog->directory().absolutePath();
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            seen.fileName = name->text();
        auto *label = dialog->findChild<QLabel *>(QStringLiteral("message"));
        auto *files = dialog->findChild<QWidget *>(QStringLiteral("listView"));
        if (label != nullptr && label->isVisible() && files != nullptr) {
            seen.message = label->text();
            seen.messageAboveFiles = label->mapTo(dialog, QPoint(0, label->height())).y()
                                     <= files->mapTo(dialog, QPoint(0, 0)).y();
        }
        if (!seen.message.isEmpty()) {
            QDir().mkpath(QStringLiteral(WENDLECAST_SCREENSHOTS));
            dialog->grab().save(QStringLiteral(WENDLECAST_SCREENSHOTS "/savepanel.png"));
        }
        answer(*dialog);
    });
    poll.start();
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
    void cancelGivesNothing();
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

QTEST_MAIN(TestSavePanel)
#include "tst_savepanel.moc"
