// The window as a screen reader user's desktop runs it: under X, with Qt's
// bridge to the accessibility bus on and an event listener registered, so
// that every change in the window goes out over the bus and the bridge asks
// the window's items about it as it happens. Run through
// support/with-screen-reader.sh.
#include "AppHarness.h"
#include "ImporterModel.h"
#include "LibraryFixture.h"

#include <QAccessible>
#include <QDBusPendingCall>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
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
void crowd(AppHarness &harness)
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

// Anna (3 photos), Max (2, Maximilian Weber in Photos), Rex the dog and
// Mia the cat, whom Photos shows less and who starts unticked.
void household(AppHarness &harness, const QString &savedAs = QStringLiteral("out.json"))
{
    constexpr int dogType = 3, catType = 4, hiddenType = -1;
    LibraryFixture library(harness.libraryPath());
    library.personWithPhotos(QStringLiteral("Anna"), 3, QStringLiteral("a"));
    const qint64 max = library.person(QStringLiteral("Maximilian Weber"), QStringLiteral("Max"));
    library.face(max, library.asset(QStringLiteral("m-1")));
    library.face(max, library.asset(QStringLiteral("m-2")));
    const qint64 rex = library.person(QStringLiteral("Rex"), QStringLiteral("Rex"), dogType);
    library.face(rex, library.asset(QStringLiteral("r-1")));
    const qint64 mia = library.person(QStringLiteral("Mia"), QStringLiteral("Mia"), catType,
                                      hiddenType);
    library.face(mia, library.asset(QStringLiteral("c-1")));
    library.close();
    for (const char *photo : {"a-1", "a-2", "a-3", "m-1", "m-2", "r-1", "c-1"})
        harness.photos->answer(QString::fromLatin1(photo),
                               QStringLiteral("cloud-") + QString::fromLatin1(photo));
    harness.panel->answer = harness.home() + QLatin1Char('/') + savedAs;
}

// What a screen reader finds focused: the window's focus child, as the
// bridge asks for it.
QAccessibleInterface *focused(QQuickWindow *window)
{
    QAccessibleInterface *root = QAccessible::queryAccessibleInterface(window);
    return root ? root->focusChild() : nullptr;
}

// Every object under `root` in the accessible tree, depth first.
void walk(QAccessibleInterface *root, QList<QAccessibleInterface *> &found)
{
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface *child = root->child(i)) {
            found.append(child);
            walk(child, found);
        }
    }
}

QList<QAccessibleInterface *> tree(QQuickWindow *window)
{
    QList<QAccessibleInterface *> found;
    walk(QAccessible::queryAccessibleInterface(window), found);
    return found;
}

QAccessibleInterface *findAccessible(QQuickWindow *window, QAccessible::Role role,
                                     const QString &name)
{
    for (QAccessibleInterface *object : tree(window)) {
        if (object->role() == role && object->text(QAccessible::Name) == name)
            return object;
    }
    return nullptr;
}

// The list's rows a screen reader can come across: those not invisible.
QStringList heardRows(QQuickWindow *window)
{
    QStringList rows;
    for (QAccessibleInterface *object : tree(window)) {
        if (object->role() == QAccessible::ListItem && !object->state().invisible)
            rows.append(object->text(QAccessible::Name));
    }
    return rows;
}

// With a screen reader listening, the bridge hands every key to the
// accessibility bus first (a reader may take it for itself) and the window
// gets it once the bus answers: a key's effect comes a moment later.
void typeText(QQuickWindow *window, const QString &keys)
{
    for (const QChar key : keys)
        QTest::keyClick(window, key.toLatin1());
}

QString focusedName(QQuickWindow *window)
{
    QAccessibleInterface *control = focused(window);
    return control ? control->text(QAccessible::Name) : QStringLiteral("<nothing>");
}

// The name of the button beside the search field, the next stop after it.
QString viewButtonName(const AppHarness &harness)
{
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(
        harness.find(QStringLiteral("viewMenuButton")));
    return button ? button->text(QAccessible::Name) : QStringLiteral("<no view button>");
}

// Presses `key` and waits until focus has moved to the control named `name`.
[[nodiscard]] bool moveFocus(QQuickWindow *window, Qt::Key key, const QString &name)
{
    QTest::keyClick(window, key);
    return QTest::qWaitFor([&] { return focusedName(window) == name; });
}

} // namespace

// The objects that tell over the accessibility bus that their description
// changed, as a screen reader hears of it. The signal names the object; the
// reader then asks it for its new description.
class DescriptionListener : public QObject {
    Q_OBJECT

public:
    QList<QPair<QString, QString>> changed; // bus name and path of each

public slots:
    void propertyChanged(const QDBusMessage &message)
    {
        if (message.arguments().value(0).toString() == QStringLiteral("accessible-description"))
            changed.append({message.service(), message.path()});
    }
};

class TestScreenReader : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyScreenChangeWithAReaderListening();
    void screensComeWithTheirMessageFocused_data();
    void screensComeWithTheirMessageFocused();
    void rowsAreItemsOfAList();
    void nameFieldKeepsItsNameWhileTyping();
    void searchSaysHowManyMatch();
    void chosenCountIsToldAfterATick();
    void onlyControlsTakeFocus();

private:
    // The descriptions a screen reader reads over the bus from the objects
    // that said theirs changed.
    QStringList descriptionsHeard();

    QDBusConnection m_accessibilityBus{QString()};
    DescriptionListener m_listener;
};

QStringList TestScreenReader::descriptionsHeard()
{
    QStringList heard;
    for (const auto &[service, path] : std::as_const(m_listener.changed)) {
        QDBusMessage get = QDBusMessage::createMethodCall(
            service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
        get << QStringLiteral("org.a11y.atspi.Accessible") << QStringLiteral("Description");
        // The window answers from this thread: wait with its events going.
        const QDBusPendingCall pending = m_accessibilityBus.asyncCall(get);
        if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 5000))
            continue;
        const QDBusMessage reply = pending.reply();
        if (reply.type() == QDBusMessage::ReplyMessage)
            heard.append(reply.arguments().value(0).value<QDBusVariant>().variant().toString());
    }
    return heard;
}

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
    QVERIFY(m_accessibilityBus.connect(QString(), QString(),
                                       QStringLiteral("org.a11y.atspi.Event.Object"),
                                       QStringLiteral("PropertyChange"), &m_listener,
                                       SLOT(propertyChanged(QDBusMessage))));
}

// Leaves the list every way there is, soon after it came up (rows still
// being made) and after a search that took rows away: saved, failed and
// back, and Start Over. The process ending with a signal fails the test.
void TestScreenReader::everyScreenChangeWithAReaderListening()
{
    AppHarness harness;
    crowd(harness);
    QVERIFY(harness.start());

    // A save that fails, and back to the list.
    harness.panel->answer = harness.home() + QStringLiteral("/missing/out.json");
    QVERIFY(harness.waitForStage(Case::List));
    harness.click(harness.find(QStringLiteral("save")));
    QVERIFY(harness.waitForStage(Case::SaveFailed));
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

void TestScreenReader::screensComeWithTheirMessageFocused_data()
{
    QTest::addColumn<int>("stage");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    // Lines the focused control's description holds; "message" stands for
    // the failure message the model carries.
    QTest::addColumn<QStringList>("description");
    using Role = QAccessible::Role;
    QTest::newRow("access") << int(Case::NeedsDiskAccess) << int(Role::Button)
                            << "Open Settings"
                            << QStringList{u"Allow Full Disk Access"_qs,
                                           u"1. Click Open Settings."_qs};
    QTest::newRow("failed reading") << int(Case::Failed) << int(Role::Button) << "Try Again"
                                    << QStringList{u"message"_qs};
    QTest::newRow("list") << int(Case::List) << int(Role::EditableText) << "Search"
                          << QStringList{};
    QTest::newRow("saving") << int(Case::Saving) << int(Role::ProgressBar)
                            << "Matching photos with iCloud Photos…" << QStringList{};
    QTest::newRow("failed save") << int(Case::Failed) + 100 << int(Role::Button)
                                 << "Back to List" << QStringList{u"message"_qs};
    QTest::newRow("saved") << int(Case::Saved) << int(Role::Button) << "Show in Finder"
                           << QStringList{u"Saved for your iPhone"_qs,
                                          u"3 people and pets · 6 photos"_qs,
                                          u"On your iPhone, open Wendlecast."_qs};
}

// Whatever brought the screen, focus is on its first control and the
// reader hears what the screen says.
void TestScreenReader::screensComeWithTheirMessageFocused()
{
    QFETCH(int, stage);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QStringList, description);
    const bool failedSave = stage == int(Case::Failed) + 100;
    const Case wanted = failedSave ? Case::Failed : Case(stage);

    AppHarness harness;
    if (wanted == Case::NeedsDiskAccess)
        LibraryFixture::refuseDatabase(harness.libraryPath());
    else if (wanted != Case::Failed || failedSave)
        household(harness, failedSave ? u"missing/out.json"_qs : u"out.json"_qs);
    if (wanted == Case::Saving)
        harness.photos->hold(1);
    QVERIFY(harness.start());
    if (wanted == Case::Saving || wanted == Case::Saved || failedSave) {
        QVERIFY(harness.waitForStage(Case::List));
        // Back from the search field to the save button, and press it.
        QVERIFY(moveFocus(harness.window(), Qt::Key_Backtab, u"Save for iPhone…"_qs));
        QTest::keyClick(harness.window(), Qt::Key_Space);
    }
    QVERIFY(harness.waitForStage(wanted));

    QAccessibleInterface *control = nullptr;
    QTRY_VERIFY((control = focused(harness.window())) != nullptr
                && control->text(QAccessible::Name) == name);
    QCOMPARE(int(control->role()), role);
    QVERIFY(control->state().focused);
    const QString heard = control->text(QAccessible::Description);
    for (const QString &line : std::as_const(description)) {
        const QString expected = line == u"message"_qs ? harness.model()->stageMessage() : line;
        QVERIFY(!expected.isEmpty());
        QVERIFY2(heard.split(QLatin1Char('\n')).contains(expected), qPrintable(heard));
    }
    harness.photos->release();
}

void TestScreenReader::rowsAreItemsOfAList()
{
    AppHarness harness;
    household(harness);
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    QQuickWindow *window = harness.window();

    QAccessibleInterface *list = findAccessible(window, QAccessible::List, u"People and pets"_qs);
    QVERIFY(list);
    QTRY_COMPARE(heardRows(window), (QStringList{u"Anna"_qs, u"Max"_qs, u"Rex"_qs, u"Mia"_qs}));
    const QList<QPair<QString, QString>> rows{
        {u"Anna"_qs, u"1 of 4, 3 photos"_qs},
        {u"Max"_qs, u"2 of 4, 2 photos, In Photos: \u2068Maximilian Weber\u2069"_qs},
        {u"Rex"_qs, u"3 of 4, 1 photo"_qs},
        {u"Mia"_qs, u"4 of 4, 1 photo, Shown less in People & Pets"_qs},
    };
    for (const auto &[name, description] : rows) {
        QAccessibleInterface *row = findAccessible(window, QAccessible::ListItem, name);
        QVERIFY(row);
        QCOMPARE(row->text(QAccessible::Description), description);
        // Its tick box says whether it is ticked; Mia starts unticked.
        QAccessibleInterface *tick = nullptr;
        for (int i = 0; i < row->childCount() && tick == nullptr; ++i) {
            if (row->child(i)->role() == QAccessible::CheckBox)
                tick = row->child(i);
        }
        QVERIFY(tick);
        QCOMPARE(bool(tick->state().checked), name != u"Mia"_qs);
        // The note and the count are said once, in the row's description.
        QList<QAccessibleInterface *> inside;
        walk(row, inside);
        const QStringList parts = description.split(u", "_qs);
        for (QAccessibleInterface *object : std::as_const(inside))
            QVERIFY2(!parts.contains(object->text(QAccessible::Name)),
                     qPrintable(object->text(QAccessible::Name)));
    }
    QVERIFY(findAccessible(window, QAccessible::ScrollBar, u"Scroll people and pets"_qs));

    // Unticking Anna by keyboard: from the search field, Tab past the view
    // button to her tick box.
    QVERIFY(moveFocus(window, Qt::Key_Tab, viewButtonName(harness)));
    QVERIFY(moveFocus(window, Qt::Key_Tab, u"Anna"_qs));
    QAccessibleInterface *tick = focused(window);
    QVERIFY(tick);
    QCOMPARE(tick->role(), QAccessible::CheckBox);
    QCOMPARE(tick->text(QAccessible::Name), u"Anna"_qs);
    QTest::keyClick(window, Qt::Key_Space);
    QTRY_VERIFY(!tick->state().checked);
}

void TestScreenReader::nameFieldKeepsItsNameWhileTyping()
{
    AppHarness harness;
    household(harness);
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    QQuickWindow *window = harness.window();
    // From the search field: the view button, Anna's tick box, her name
    // field, Max's tick box, his name field.
    for (const QString &name : {viewButtonName(harness), u"Anna"_qs, u"Name of Anna"_qs, u"Max"_qs,
                                u"Name of Maximilian Weber"_qs})
        QVERIFY2(moveFocus(window, Qt::Key_Tab, name), qPrintable(focusedName(window)));
    QAccessibleInterface *field = focused(window);
    QVERIFY(field);
    QCOMPARE(field->role(), QAccessible::EditableText);
    QCOMPARE(field->text(QAccessible::Name), u"Name of Maximilian Weber"_qs);
    QVERIFY(field->textInterface());

    QTest::keyClick(window, Qt::Key_End);
    typeText(window, u"i"_qs);
    QTRY_COMPARE(harness.model()->rowList().at(1).name, u"Maxi"_qs);
    field = focused(window);
    QCOMPARE(field->text(QAccessible::Name), u"Name of Maximilian Weber"_qs);
    QAccessibleTextInterface *text = field->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()), u"Maxi"_qs);
    // The row is heard by the name it goes to the phone with.
    QVERIFY(findAccessible(window, QAccessible::ListItem, u"Maxi"_qs));
}

void TestScreenReader::searchSaysHowManyMatch()
{
    AppHarness harness;
    household(harness);
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    QQuickWindow *window = harness.window();
    QTRY_COMPARE(heardRows(window).size(), 4);
    m_listener.changed.clear();

    // "a" finds Anna, Max (Maximilian) and Mia: nothing is said while the
    // user may still be typing.
    typeText(window, u"a"_qs);
    QTRY_COMPARE(heardRows(window).size(), 3);
    QCOMPARE(focused(window)->text(QAccessible::Description), QString());
    // "an" finds Anna and Maximilian, and is said once typing pauses.
    typeText(window, u"n"_qs);
    const QString told = u"2 people and pets match"_qs;
    QTRY_COMPARE(focused(window)->text(QAccessible::Description), told);
    QVERIFY(descriptionsHeard().contains(told));
    // The rows the search took away are not there to come across.
    QCOMPARE(heardRows(window), (QStringList{u"Anna"_qs, u"Max"_qs}));

    typeText(window, u"na"_qs);
    QTRY_COMPARE(focused(window)->text(QAccessible::Description), u"1 person or pet matches"_qs);
}

void TestScreenReader::chosenCountIsToldAfterATick()
{
    AppHarness harness;
    household(harness);
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    QQuickWindow *window = harness.window();
    // Coming to the tick box says nothing of the count.
    QVERIFY(moveFocus(window, Qt::Key_Tab, viewButtonName(harness)));
    QVERIFY(moveFocus(window, Qt::Key_Tab, u"Anna"_qs));
    QCOMPARE(focused(window)->text(QAccessible::Description), QString());
    m_listener.changed.clear();

    QTest::keyClick(window, Qt::Key_Space);
    const QString told = u"2 chosen · 3 photos"_qs;
    QTRY_COMPARE(focused(window)->text(QAccessible::Description), told);
    QVERIFY(descriptionsHeard().contains(told));

    // Moving on leaves the news behind; Select All tells the new count.
    QVERIFY(moveFocus(window, Qt::Key_Backtab, viewButtonName(harness)));
    QCOMPARE(focused(window)->text(QAccessible::Description), QString());
    QVERIFY(moveFocus(window, Qt::Key_Backtab, u"Search"_qs));
    QVERIFY(moveFocus(window, Qt::Key_Backtab, u"Save for iPhone…"_qs));
    QVERIFY(moveFocus(window, Qt::Key_Backtab, u"Select All"_qs));
    QTest::keyClick(window, Qt::Key_Space);
    QTRY_COMPARE(focused(window)->text(QAccessible::Description), u"4 chosen · 7 photos"_qs);
}

void TestScreenReader::onlyControlsTakeFocus()
{
    AppHarness harness;
    household(harness);
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    static const QList<QAccessible::Role> controls{
        QAccessible::Button,   QAccessible::CheckBox,  QAccessible::EditableText,
        QAccessible::ScrollBar, QAccessible::ListItem,
    };
    QTRY_COMPARE(heardRows(harness.window()).size(), 4);
    QStringList focusable, unknown;
    for (QAccessibleInterface *object : tree(harness.window())) {
        // Qt 6.4 reports every Label as focusable, though Tab never stops
        // on one (the keyboard tests walk the whole Tab order).
        if (object->state().focusable && !controls.contains(object->role())
            && object->role() != QAccessible::StaticText)
            focusable.append(object->text(QAccessible::Name));
        if (object->role() == QAccessible::NoRole)
            unknown.append(object->text(QAccessible::Name));
    }
    QCOMPARE(focusable, QStringList());
    QCOMPARE(unknown, QStringList());
}

QTEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
