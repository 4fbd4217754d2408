/*
 * Checks how DesktopWorkspace opens URLs and shows a file, using a fake file manager on the
 * session bus and a URL handler registered with QDesktopServices. The handler's URLs gather in one
 * list and the outcomes given to the reveal callback in another; both are emptied before each
 * test, then compared whole. Together the reveal tests pin down an order: the file manager is
 * asked first, the folder is opened if there is none or it refuses, and false is reported once
 * both have failed.
 */
#include "DesktopWorkspace.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

const QString fileManager = QStringLiteral("org.freedesktop.FileManager1");

} // namespace

// Stands in for the desktop's file manager on the test's own session bus.
class FakeFileManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    bool refuse = false;
    QList<QStringList> shown;

public slots:
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        Q_UNUSED(startupId);
        // Recorded before any refusal, so a refused call still counts as having been asked.
        shown.append(uris);
        if (refuse)
            sendErrorReply(QDBusError::Failed, QStringLiteral("cannot show that"));
    }
};

class TestWorkspace : public QObject {
    Q_OBJECT

public slots:
    // The desktop's URL handler, as QDesktopServices would call it.
    void handle(const QUrl &url) { opened.append(url); }

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void openUrlHandsTheUrlOn();
    void revealWithoutFileManagerOpensTheFolder();
    void revealAsksTheFileManager_data();
    void revealAsksTheFileManager();
    void nothingCanShow_data();
    void nothingCanShow();

private:
    // Registers the fake file manager on the session bus for one test.
    [[nodiscard]] bool offerFileManager(FakeFileManager &manager);
    void withdrawFileManager();

    QList<QUrl> opened;
    QList<bool> answers;
    QTemporaryDir folder;
    // Only a path inside the temporary folder; the tests never create the file itself.
    QString file;
};

void TestWorkspace::initTestCase()
{
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "handle");
    // An invented scheme, so that openUrl ends in handle() and not in a program of the desktop.
    // QDesktopServices calls the handler by its name, so handle() must remain a slot.
    QDesktopServices::setUrlHandler(QStringLiteral("x-test"), this, "handle");
    // A name that needs percent-encoding in a URL.
    file = folder.filePath(QStringLiteral("Wendlecast from Photos #1.json"));
}

void TestWorkspace::init()
{
    opened.clear();
    answers.clear();
}

void TestWorkspace::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("x-test"));
}

void TestWorkspace::openUrlHandsTheUrlOn()
{
    const QUrl url(QStringLiteral("x-test:pane?anchor=Privacy_AllFiles"));
    QVERIFY(DesktopWorkspace().openUrl(url));
    QCOMPARE(opened, QList<QUrl>{url});
}

void TestWorkspace::revealWithoutFileManagerOpensTheFolder()
{
    // No one owns the file manager's name on this bus (or there is no bus).
    DesktopWorkspace().revealFile(file, [this](bool shown) { answers.append(shown); });
    QTRY_COMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(folder.path())});
    // Not waited for: the answer has to be there by the time the opened folder is noticed.
    QCOMPARE(answers, QList<bool>{true});
}

void TestWorkspace::revealAsksTheFileManager_data()
{
    QTest::addColumn<bool>("refuse");
    QTest::newRow("file manager shows it") << false;
    QTest::newRow("file manager refuses") << true;
}

void TestWorkspace::revealAsksTheFileManager()
{
    QFETCH(bool, refuse);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        QSKIP("no session bus; CTest runs this test on a private one");

    FakeFileManager manager;
    manager.refuse = refuse;
    QVERIFY(offerFileManager(manager));

    DesktopWorkspace().revealFile(file, [this](bool shown) { answers.append(shown); });
    QTRY_COMPARE(manager.shown.size(), 1);
    QCOMPARE(manager.shown.at(0),
             QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)});
    // Spelled out by hand as well, since the comparison above relies on Qt's own encoding. A bare
    // # would start a fragment and cut the name short.
    QVERIFY(manager.shown.at(0).at(0).contains(QStringLiteral("%20from%20Photos%20%231.json")));
    if (refuse)
        QTRY_COMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(folder.path())});
    else {
        // A fallback that must not happen can't be waited for, so it gets 200 ms in which to show
        // itself.
        QTest::qWait(200);
        QVERIFY(opened.isEmpty());
    }
    // Shown either way: by the file manager, or in the folder.
    QTRY_COMPARE(answers, QList<bool>{true});

    withdrawFileManager();
}

void TestWorkspace::nothingCanShow_data()
{
    QTest::addColumn<bool>("fileManager");
    QTest::addColumn<bool>("refuse");
    QTest::newRow("no file manager") << false << false;
    QTest::newRow("a file manager that refuses") << true << true;
}

void TestWorkspace::nothingCanShow()
{
    // Within this function the flag hides the bus name declared at the top; the two helpers still
    // use the name.
    QFETCH(bool, fileManager);
    QFETCH(bool, refuse);
    // No one takes file URLs either: the offscreen desktop has no handler.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    const auto restore = qScopeGuard(
        [this] { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "handle"); });
    FakeFileManager manager;
    manager.refuse = refuse;
    if (fileManager) {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus; CTest runs this test on a private one");
        QVERIFY(offerFileManager(manager));
    }
    // Declared after the manager, so it runs before the manager is destroyed, also when a check
    // returns early.
    const auto withdraw = qScopeGuard([&] {
        if (fileManager)
            withdrawFileManager();
    });

    // Confirms the premise: with the handler gone, opening the folder fails too, which leaves
    // revealFile no fallback.
    QVERIFY(!DesktopWorkspace().openUrl(QUrl::fromLocalFile(folder.path())));
    DesktopWorkspace().revealFile(file, [this](bool shown) { answers.append(shown); });
    QTRY_COMPARE(answers, QList<bool>{false});
    QCOMPARE(manager.shown.size(), fileManager ? 1 : 0);
}

bool TestWorkspace::offerFileManager(FakeFileManager &manager)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object goes first, so whoever sees the name can already call it. If that fails, the name
    // is not claimed.
    return bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                              QDBusConnection::ExportAllSlots)
           && bus.registerService(fileManager);
}

void TestWorkspace::withdrawFileManager()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(fileManager);
    bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
}

QTEST_MAIN(TestWorkspace)
#include "tst_workspace.moc"
