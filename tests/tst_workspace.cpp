#include "DesktopWorkspace.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDesktopServices>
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

private:
    QList<QUrl> opened;
    QTemporaryDir folder;
    QString file;
};

void TestWorkspace::initTestCase()
{
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "handle");
    QDesktopServices::setUrlHandler(QStringLiteral("x-test"), this, "handle");
    // A name that needs percent-encoding in a URL.
    file = folder.filePath(QStringLiteral("Wendlecast from Photos #1.json"));
}

void TestWorkspace::init()
{
    opened.clear();
}

void TestWorkspace::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("x-test"));
}

void TestWorkspace::openUrlHandsTheUrlOn()
{
    const QUrl url(QStringLiteral("x-test:pane?anchor=Privacy_AllFiles"));
    DesktopWorkspace().openUrl(url);
    QCOMPARE(opened, QList<QUrl>{url});
}

void TestWorkspace::revealWithoutFileManagerOpensTheFolder()
{
    // No one owns the file manager's name on this bus (or there is no bus).
    DesktopWorkspace().revealFile(file);
    QTRY_COMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(folder.path())});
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
    QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                               QDBusConnection::ExportAllSlots));
    QVERIFY(bus.registerService(fileManager));

    DesktopWorkspace().revealFile(file);
    QTRY_COMPARE(manager.shown.size(), 1);
    QCOMPARE(manager.shown.at(0),
             QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)});
    QVERIFY(manager.shown.at(0).at(0).contains(QStringLiteral("%20from%20Photos%20%231.json")));
    if (refuse)
        QTRY_COMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(folder.path())});
    else {
        QTest::qWait(200);
        QVERIFY(opened.isEmpty());
    }

    bus.unregisterService(fileManager);
    bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
}

QTEST_MAIN(TestWorkspace)
#include "tst_workspace.moc"
