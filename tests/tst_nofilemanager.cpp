// A desktop that cannot show a file or a folder: the screen names the folder
// so that the user can go there alone.
#include "AppHarness.h"
#include "ImporterModel.h"
#include "LibraryFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Wendlecast_CorePlugin)
Q_IMPORT_QML_PLUGIN(Wendlecast_ImporterViewPlugin)

namespace {

using Case = ImporterModel::StageCase;

// A folder name that markup would change.
const QString folderName = QStringLiteral("<b>Mine</b> & more");

// Up on the screen of `stage`, with whatever its button tries to show in a
// folder named folderName. The folder it will name, or empty on failure.
QString reach(AppHarness &harness, Case stage)
{
    if (stage == Case::NeedsDiskAccess) {
        // A library folder without a readable database reads as missing access.
        LibraryFixture::refuseDatabase(harness.libraryPath());
        if (!harness.start() || !harness.waitForStage(Case::NeedsDiskAccess))
            return {};
        return harness.libraryPath();
    }
    LibraryFixture library(harness.libraryPath());
    library.personWithPhotos(QStringLiteral("Anna"), 1, QStringLiteral("a"));
    library.close();
    harness.photos->answer(QStringLiteral("a-1"), QStringLiteral("cloud-a-1"));
    const QString folder = harness.home() + QLatin1Char('/') + folderName;
    QDir().mkpath(folder);
    harness.panel->answer = folder + QStringLiteral("/out.json");
    if (!harness.start() || !harness.waitForStage(Case::List))
        return {};
    harness.click(harness.find(QStringLiteral("save")));
    if (!harness.waitForStage(Case::Saved))
        return {};
    return folder;
}

QString lineFor(Case stage, const QString &folder)
{
    return (stage == Case::Saved
                ? QStringLiteral("No file manager could show the file. It's in the folder “%1”.")
                : QStringLiteral("No file manager could open the folder. It's at “%1”."))
        .arg(QChar(u'\u2068') + folder + QChar(u'\u2069')); // isolated within our text
}

} // namespace

class TestNoFileManager : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void folderNamed_data();
    void folderNamed();
    void lateAnswerAfterMovingOn();
};

void TestNoFileManager::initTestCase()
{
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
}

void TestNoFileManager::folderNamed_data()
{
    QTest::addColumn<Case>("stage");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("again"); // leaves the screen and comes back
    QTest::newRow("Show in Finder")
        << Case::Saved << QStringLiteral("showInFinder") << QStringLiteral("startOver");
    QTest::newRow("Open Settings")
        << Case::NeedsDiskAccess << QStringLiteral("openSettings") << QStringLiteral("tryAgain");
}

void TestNoFileManager::folderNamed()
{
    QFETCH(Case, stage);
    QFETCH(QString, button);
    QFETCH(QString, again);
    AppHarness harness;
    const QString folder = reach(harness, stage);
    QVERIFY(!folder.isEmpty());
    const QStringList before = AppHarness::visibleTexts(harness.screen());

    // A desktop that can show it: nothing more to say.
    harness.click(harness.find(button, harness.screen()));
    QCOMPARE(AppHarness::visibleTexts(harness.screen()), before);

    // One that cannot: one line under the buttons, the folder as it is.
    harness.workspace->canShow = false;
    harness.click(harness.find(button, harness.screen()));
    QCOMPARE(harness.model()->unshownFolder(), folder);
    QTRY_COMPARE(AppHarness::visibleTexts(harness.screen()), QStringList(before)
                                                                 << lineFor(stage, folder));
    QCOMPARE(harness.find(QStringLiteral("unshownFolder"), harness.screen())
                 ->property("textFormat")
                 .toInt(),
             int(Qt::PlainText));
    harness.screenshot(QStringLiteral("no-file-manager-%1").arg(button));

    // It belongs to that moment: gone once the screen has been left, and
    // once the desktop could show it after all.
    if (stage == Case::Saved) {
        harness.workspace->canShow = true;
        harness.click(harness.find(button, harness.screen()));
        QTRY_COMPARE(AppHarness::visibleTexts(harness.screen()), before);
        harness.workspace->canShow = false;
        harness.click(harness.find(button, harness.screen()));
        QCOMPARE(harness.model()->unshownFolder(), folder);
    }
    harness.stagesSeen.clear();
    harness.click(harness.find(again, harness.screen()));
    QTRY_VERIFY(harness.stagesSeen.contains(Case::Reading));
    QCOMPARE(harness.model()->unshownFolder(), QString());
}

void TestNoFileManager::lateAnswerAfterMovingOn()
{
    AppHarness harness;
    QVERIFY(!reach(harness, Case::Saved).isEmpty());
    harness.workspace->answerLater = true;
    harness.click(harness.find(QStringLiteral("showInFinder"), harness.screen()));
    harness.click(harness.find(QStringLiteral("startOver"), harness.screen()));
    QVERIFY(harness.waitForStage(Case::List));

    // The desktop answers only now, for a screen that is gone.
    QCOMPARE(harness.workspace->unanswered.size(), 1);
    harness.workspace->unanswered.takeFirst()(false);
    QCOMPARE(harness.model()->unshownFolder(), QString());
}

QTEST_MAIN(TestNoFileManager)
#include "tst_nofilemanager.moc"
