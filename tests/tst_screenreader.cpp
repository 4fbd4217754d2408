// The window as a screen reader user's desktop runs it: under X, with Qt's
// bridge to the accessibility bus on and an event listener registered, so
// that every change in the window goes out over the bus and the bridge asks
// the window's items about it as it happens. Run through
// support/with-screen-reader.sh.
#include "AppHarness.h"
#include "ImporterModel.h"
#include "LibraryFixture.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QLocale>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Wendlecast_CorePlugin)
Q_IMPORT_QML_PLUGIN(Wendlecast_ImporterViewPlugin)

namespace {

using Case = ImporterModel::StageCase;

// More people than the list shows at once, so that it has rows scrolled
// away and rows still being made; every photo is in iCloud Photos.
void household(AppHarness &harness)
{
    LibraryFixture library(harness.libraryPath());
    for (int person = 0; person < 40; ++person) {
        const QString prefix = QStringLiteral("p%1").arg(person);
        const int photos = 1 + person % 5;
        library.personWithPhotos(QStringLiteral("Person %1").arg(person), photos, prefix);
        for (int photo = 1; photo <= photos; ++photo)
            harness.photos->answer(QStringLiteral("%1-%2").arg(prefix).arg(photo),
                                   QStringLiteral("cloud-%1-%2").arg(prefix).arg(photo));
    }
    library.close();
}

} // namespace

class TestScreenReader : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyScreenChangeWithAReaderListening();

private:
    QDBusConnection m_accessibilityBus{QString()};
};

void TestScreenReader::initTestCase()
{
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY2(qEnvironmentVariableIsSet("DISPLAY")
                 && qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"),
             "run through support/with-screen-reader.sh");

    // The accessibility bus, found as every program on the desktop finds it.
    QDBusInterface launcher(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                            QStringLiteral("org.a11y.Bus"), QDBusConnection::sessionBus());
    const QDBusReply<QString> address = launcher.call(QStringLiteral("GetAddress"));
    QVERIFY2(address.isValid(), qPrintable(address.error().message()));
    m_accessibilityBus = QDBusConnection::connectToBus(address.value(), QStringLiteral("reader"));
    QVERIFY(m_accessibilityBus.isConnected());

    // A screen reader listens for every object, focus and window event; the
    // bridge sends an event only once someone listens for it.
    QDBusInterface registry(QStringLiteral("org.a11y.atspi.Registry"),
                            QStringLiteral("/org/a11y/atspi/registry"),
                            QStringLiteral("org.a11y.atspi.Registry"), m_accessibilityBus);
    for (const QString &event : {QStringLiteral("object:"), QStringLiteral("focus:"),
                                 QStringLiteral("window:")}) {
        const QDBusMessage reply = registry.call(QStringLiteral("RegisterEvent"), event);
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    }
}

// Leaves the list every way there is, soon after it came up (rows still
// being made) and after a search that took rows away: saved, failed and
// back, and Start Over. The process ending with a signal fails the test.
void TestScreenReader::everyScreenChangeWithAReaderListening()
{
    AppHarness harness;
    household(harness);
    QVERIFY(harness.start());

    // A save that fails, and back to the list.
    harness.panel->answer = harness.home() + QStringLiteral("/missing/out.json");
    QVERIFY(harness.waitForStage(Case::List));
    harness.click(harness.find(QStringLiteral("save")));
    QVERIFY(harness.waitForStage(Case::Failed));
    QTest::keyClick(harness.window(), Qt::Key_Return);
    QVERIFY(harness.waitForStage(Case::List));

    // A search that leaves a few rows, then a save that works.
    harness.click(harness.find(QStringLiteral("search")));
    for (const char key : {'P', 'e', 'r', 's', 'o', 'n', ' ', '3'})
        QTest::keyClick(harness.window(), key);
    QTRY_VERIFY(harness.find(QStringLiteral("rows"))->property("count").toInt() < 40);
    harness.panel->answer = harness.home() + QStringLiteral("/out.json");
    harness.click(harness.find(QStringLiteral("save")));
    QVERIFY(harness.waitForStage(Case::Saved));

    // Start Over reads again and brings a fresh list.
    harness.click(harness.find(QStringLiteral("startOver")));
    QVERIFY(harness.waitForStage(Case::List));
    harness.click(harness.find(QStringLiteral("save")));
    QVERIFY(harness.waitForStage(Case::Saved));
    // The saved screen lasts long enough for the list behind it to go.
    QTest::qWait(300);
}

QTEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
