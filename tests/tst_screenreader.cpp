// The window as a screen reader user's desktop runs it: under X, with Qt's
// bridge to the accessibility bus on and an event listener registered, so
// that every change in the window goes out over the bus and the bridge asks
// the window's items about it as it happens. What the user hears is read
// back over the bus as a screen reader reads it: the object that says it took
// focus, then its name, role, states and description. Run through
// support/with-screen-reader.sh.
#include "AppHarness.h"
#include "ImporterModel.h"
#include "LibraryFixture.h"
#include "RowListModel.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFile>
#include <QLocale>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include <optional>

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

// Every object under `root` in the window's own accessible tree, depth
// first: what the bridge walks to answer the bus.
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

// The states of the accessibility bus's state set that the tests look at.
enum BusState { Checked = 4, Focusable = 11, Focused = 12 };

// One object as a screen reader hears it, asked over the bus.
struct Heard {
    QString name;
    QString role; // the role's name, as a reader says it
    QString description;
    QList<uint> states; // the state set, two 32-bit words

    [[nodiscard]] bool has(BusState state) const
    {
        const int bit = int(state);
        return states.size() == 2 && (states.at(bit / 32) & (1u << (bit % 32))) != 0;
    }
    [[nodiscard]] QString said() const
    {
        return name + u", "_qs + role
               + (description.isEmpty() ? QString() : u", "_qs + description);
    }
};

} // namespace

// What a screen reader learns from the bus: which object took focus last,
// and which objects said their description or name changed. Each names the
// object by its bus name and path; the reader then asks it.
class BusListener : public QObject {
    Q_OBJECT

public:
    using Object = QPair<QString, QString>;
    Object focus;
    QList<Object> descriptionChanged;
    QList<Object> nameChanged;

public slots:
    void propertyChanged(const QDBusMessage &message)
    {
        const QString property = message.arguments().value(0).toString();
        if (property == QStringLiteral("accessible-description"))
            descriptionChanged.append({message.service(), message.path()});
        else if (property == QStringLiteral("accessible-name"))
            nameChanged.append({message.service(), message.path()});
    }
    void stateChanged(const QDBusMessage &message)
    {
        if (message.arguments().value(0).toString() == QStringLiteral("focused")
            && message.arguments().value(1).toInt() == 1)
            focus = {message.service(), message.path()};
    }
};

class TestScreenReader : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyScreenChangeWithAReaderListening();
    void screensComeWithTheirMessageFocused_data();
    void screensComeWithTheirMessageFocused();
    void wholeJobByKeyboard();
    void rowsAreItemsOfAList();
    void nameFieldKeepsItsNameWhileTyping();
    void searchSaysHowManyMatch();
    void chosenCountIsToldAfterATick();
    void onlyControlsTakeFocus();

private:
    // Asks `object` over the bus, as a reader asks it.
    Heard ask(const BusListener::Object &object);
    Heard heardFocus() { return ask(m_listener.focus); }
    // Waits until the object that last took focus is one named `name`.
    [[nodiscard]] bool focusLandsOn(const QString &name);
    // Presses `key` and waits until focus has moved to the object named
    // `name`.
    [[nodiscard]] bool moveFocus(QQuickWindow *window, Qt::Key key, const QString &name,
                                 Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The descriptions a screen reader reads over the bus from the objects
    // that said theirs changed.
    QStringList descriptionsHeard();
    // The answer to `call`, waited for with the window's events going: the
    // window answers the bus from this thread.
    QList<QVariant> answer(const QDBusMessage &call);

    QDBusConnection m_accessibilityBus{QString()};
    BusListener m_listener;
};

QList<QVariant> TestScreenReader::answer(const QDBusMessage &call)
{
    const QDBusPendingCall pending = m_accessibilityBus.asyncCall(call);
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 5000))
        return {};
    const QDBusMessage reply = pending.reply();
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments() : QList<QVariant>{};
}

Heard TestScreenReader::ask(const BusListener::Object &object)
{
    const auto &[service, path] = object;
    if (service.isEmpty())
        return {};
    const auto property = [&](const QString &name) {
        QDBusMessage get = QDBusMessage::createMethodCall(
            service, path, u"org.freedesktop.DBus.Properties"_qs, u"Get"_qs);
        get << u"org.a11y.atspi.Accessible"_qs << name;
        return answer(get).value(0).value<QDBusVariant>().variant().toString();
    };
    const auto method = [&](const QString &name) {
        return answer(QDBusMessage::createMethodCall(service, path, u"org.a11y.atspi.Accessible"_qs,
                                                     name))
            .value(0);
    };
    Heard heard;
    heard.name = property(u"Name"_qs);
    heard.description = property(u"Description"_qs);
    heard.role = method(u"GetRoleName"_qs).toString();
    heard.states = qdbus_cast<QList<uint>>(method(u"GetState"_qs));
    return heard;
}

bool TestScreenReader::focusLandsOn(const QString &name)
{
    return QTest::qWaitFor([&] { return heardFocus().name == name; }, 10000);
}

bool TestScreenReader::moveFocus(QQuickWindow *window, Qt::Key key, const QString &name,
                                 Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(window, key, modifiers);
    return focusLandsOn(name);
}

QStringList TestScreenReader::descriptionsHeard()
{
    QStringList heard;
    for (const BusListener::Object &object : std::as_const(m_listener.descriptionChanged))
        heard.append(ask(object).description);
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
    for (const QString &event :
         {QStringLiteral("object:"), QStringLiteral("focus:"), QStringLiteral("window:")}) {
        const QDBusMessage reply = registry.call(QStringLiteral("RegisterEvent"), event);
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    }
    QVERIFY(m_accessibilityBus.connect(
        QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
        QStringLiteral("PropertyChange"), &m_listener, SLOT(propertyChanged(QDBusMessage))));
    QVERIFY(m_accessibilityBus.connect(
        QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
        QStringLiteral("StateChanged"), &m_listener, SLOT(stateChanged(QDBusMessage))));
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
    QTest::addColumn<Case>("stage");
    QTest::addColumn<QString>("role");
    // The name heard; "reveal" stands for the platform's name of the button
    // that shows the file.
    QTest::addColumn<QString>("name");
    // Lines the focused object's description holds; "message" stands for
    // the failure message the model carries.
    QTest::addColumn<QStringList>("description");
    QTest::newRow("reading") << Case::Reading << "progress bar"
                             << "Reading People & Pets…" << QStringList{};
    QTest::newRow("access") << Case::NeedsDiskAccess << "push button"
                            << "Open Settings"
                            << QStringList{u"Allow Full Disk Access"_qs,
                                           u"1. Click Open Settings."_qs};
    QTest::newRow("failed reading") << Case::Failed << "push button"
                                    << "Try Again" << QStringList{u"message"_qs};
    QTest::newRow("list") << Case::List << "text"
                          << "Search"
                          << QStringList{u"4 people and pets in the list, 3 chosen · 6 photos"_qs};
    QTest::newRow("saving") << Case::Saving << "progress bar"
                            << "Matching photos with iCloud Photos…" << QStringList{};
    QTest::newRow("failed save") << Case::SaveFailed << "push button"
                                 << "Back to List" << QStringList{u"message"_qs};
    QTest::newRow("saved") << Case::Saved << "push button"
                           << "reveal"
                           << QStringList{u"Saved for your iPhone"_qs,
                                          u"3 people and pets · 6 photos"_qs,
                                          u"On your iPhone, open Wendlecast."_qs};
}

// Whatever brought the screen, focus is on its first control and the
// reader hears what the screen says.
void TestScreenReader::screensComeWithTheirMessageFocused()
{
    QFETCH(Case, stage);
    QFETCH(QString, role);
    QFETCH(QString, name);
    QFETCH(QStringList, description);

    AppHarness harness;
    if (stage == Case::NeedsDiskAccess)
        LibraryFixture::refuseDatabase(harness.libraryPath());
    else if (stage != Case::Failed && stage != Case::Reading)
        household(harness, stage == Case::SaveFailed ? u"missing/out.json"_qs : u"out.json"_qs);
    if (stage == Case::Saving)
        harness.photos->hold(1);
    QVERIFY(harness.start());
    // Try Again, on a library another program is writing to: the reading
    // waits for the writer.
    std::optional<LibraryFixture> written;
    if (stage == Case::Reading) {
        QVERIFY(harness.waitForStage(Case::Failed));
        written.emplace(harness.libraryPath());
        written->personWithPhotos(u"Anna"_qs, 1, u"a"_qs);
        written->exec("BEGIN EXCLUSIVE");
        QTest::keyClick(harness.window(), Qt::Key_Return);
    }
    if (stage == Case::Saving || stage == Case::Saved || stage == Case::SaveFailed) {
        QVERIFY(harness.waitForStage(Case::List));
        // Back from the search field to the save button, and press it.
        QVERIFY(focusLandsOn(u"Search"_qs));
        QVERIFY(moveFocus(harness.window(), Qt::Key_Backtab, u"Save for iPhone…"_qs,
                          Qt::ShiftModifier));
        QTest::keyClick(harness.window(), Qt::Key_Space);
    }
    QVERIFY(harness.waitForStage(stage));
    if (name == u"reveal"_qs)
        name = harness.model()->revealButtonText();

    QVERIFY2(focusLandsOn(name), qPrintable(heardFocus().said()));
    const Heard heard = heardFocus();
    QCOMPARE(heard.role, role);
    QVERIFY(heard.has(Focused));
    for (const QString &line : std::as_const(description)) {
        const QString expected = line == u"message"_qs ? harness.model()->stageMessage() : line;
        QVERIFY(!expected.isEmpty());
        QVERIFY2(heard.description.split(QLatin1Char('\n')).contains(expected),
                 qPrintable(heard.said()));
    }
    harness.photos->release();
    if (written) {
        written->exec("COMMIT");
        QVERIFY(harness.waitForStage(Case::List));
    }
}

// Find, tick, rename, a save that fails and back, a save that works, Start
// Over: by keyboard alone, each screen heard as it comes.
void TestScreenReader::wholeJobByKeyboard()
{
    AppHarness harness;
    household(harness, u"missing/out.json"_qs);
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    QQuickWindow *window = harness.window();
    QVERIFY(focusLandsOn(u"Search"_qs));

    // "mi" finds Max (Maximilian in Photos) and Mia; down into the rows.
    typeText(window, u"mi"_qs);
    QTRY_COMPARE(heardRows(window), (QStringList{u"Max"_qs, u"Mia"_qs}));
    QVERIFY(moveFocus(window, Qt::Key_Down, u"Max"_qs));
    QVERIFY(moveFocus(window, Qt::Key_Down, u"Mia"_qs));
    QCOMPARE(heardFocus().description,
             u"not ticked, 2 of 2, 1 photo, Shown less in People & Pets"_qs);
    QVERIFY(!heardFocus().has(Checked));
    QTest::keyClick(window, Qt::Key_Space);
    QTRY_VERIFY(heardFocus().has(Checked));

    // Renamed, and back to the row under its new name.
    QVERIFY(moveFocus(window, Qt::Key_F2, u"Name of Mia"_qs));
    typeText(window, u"Minka"_qs);
    QTRY_COMPARE(harness.model()->rows()->rowList().at(3).name, u"Minka"_qs);
    QVERIFY(moveFocus(window, Qt::Key_Return, u"Minka"_qs));

    // The save fails: its screen says why, on the way back.
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(harness.waitForStage(Case::SaveFailed));
    QVERIFY(focusLandsOn(u"Back to List"_qs));
    QCOMPARE(heardFocus().description, harness.model()->stageMessage());
    QTest::keyClick(window, Qt::Key_Return);
    QVERIFY(harness.waitForStage(Case::List));
    QVERIFY(focusLandsOn(u"Search"_qs));
    QCOMPARE(harness.model()->rows()->rowList().at(3).name, u"Minka"_qs);

    // Saved: the screen says what went to the phone.
    harness.panel->answer = harness.home() + u"/out.json"_qs;
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(harness.waitForStage(Case::Saved));
    QVERIFY(focusLandsOn(harness.model()->revealButtonText()));
    QVERIFY2(heardFocus().description.contains(u"4 people and pets · 7 photos"_qs),
             qPrintable(heardFocus().said()));
    QFile saved(harness.home() + u"/out.json"_qs);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().contains("\"Minka\""));

    // Start Over: a fresh list, heard as it comes.
    QVERIFY(moveFocus(window, Qt::Key_Tab, u"Back to List"_qs));
    QVERIFY(moveFocus(window, Qt::Key_Tab, u"Start Over"_qs));
    QTest::keyClick(window, Qt::Key_Space);
    QTRY_COMPARE(harness.stagesSeen.mid(harness.stagesSeen.size() - 2),
                 (QList<Case>{Case::Reading, Case::List}));
    QVERIFY(harness.waitForStage(Case::List));
    QVERIFY(focusLandsOn(u"Search"_qs));
    QCOMPARE(heardFocus().description, u"4 people and pets in the list, 3 chosen · 6 photos"_qs);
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
        {u"Mia"_qs, u"not ticked, 4 of 4, 1 photo, Shown less in People & Pets"_qs},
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

    // The list is one stop after the search field and the view button; the
    // reader hears its current row as it moves.
    QVERIFY(focusLandsOn(u"Search"_qs));
    QTest::keyClick(window, Qt::Key_Tab);
    QVERIFY(moveFocus(window, Qt::Key_Tab, u"Anna"_qs));
    Heard anna = heardFocus();
    QCOMPARE(anna.said(), u"Anna, list item, 1 of 4, 3 photos"_qs);
    QVERIFY(anna.has(Focusable));
    QVERIFY(anna.has(Focused));
    QVERIFY(anna.has(Checked));
    QVERIFY(moveFocus(window, Qt::Key_End, u"Mia"_qs));
    QCOMPARE(heardFocus().said(),
             u"Mia, list item, not ticked, 4 of 4, 1 photo, Shown less in People & Pets"_qs);
    QVERIFY(!heardFocus().has(Checked));
    QVERIFY(moveFocus(window, Qt::Key_Home, u"Anna"_qs));
    // Space unticks the row, and the reader hears it.
    QTest::keyClick(window, Qt::Key_Space);
    QTRY_VERIFY(!heardFocus().has(Checked));
    QVERIFY(!harness.model()->rows()->rowList().at(0).include);
    QVERIFY(moveFocus(window, Qt::Key_Down, u"Max"_qs));
    QVERIFY(moveFocus(window, Qt::Key_Up, u"Anna"_qs));
    QCOMPARE(heardFocus().description, u"not ticked, 1 of 4, 3 photos"_qs);
}

void TestScreenReader::nameFieldKeepsItsNameWhileTyping()
{
    AppHarness harness;
    household(harness);
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    QQuickWindow *window = harness.window();
    QVERIFY(focusLandsOn(u"Search"_qs));
    QTest::keyClick(window, Qt::Key_Tab);
    QVERIFY(moveFocus(window, Qt::Key_Tab, u"Anna"_qs));
    QVERIFY(moveFocus(window, Qt::Key_Down, u"Max"_qs));
    QVERIFY(moveFocus(window, Qt::Key_F2, u"Name of Maximilian Weber"_qs));
    QCOMPARE(heardFocus().role, u"text"_qs);
    const BusListener::Object field = m_listener.focus;
    m_listener.nameChanged.clear();

    QTest::keyClick(window, Qt::Key_End);
    typeText(window, u"imi"_qs);
    QTRY_COMPARE(harness.model()->rows()->rowList().at(1).name, u"Maximi"_qs);
    QCOMPARE(ask(field).name, u"Name of Maximilian Weber"_qs);
    // Its text is its value, which the reader reads as the text.
    QDBusMessage getText = QDBusMessage::createMethodCall(field.first, field.second,
                                                          u"org.a11y.atspi.Text"_qs, u"GetText"_qs);
    getText << 0 << -1;
    QCOMPARE(answer(getText).value(0).toString(), u"Maximi"_qs);
    // Nothing told the reader the field's name had changed.
    QVERIFY(!m_listener.nameChanged.contains(field));
    // The row is heard by the name it goes to the phone with.
    QVERIFY(moveFocus(window, Qt::Key_Return, u"Maximi"_qs));
}

void TestScreenReader::searchSaysHowManyMatch()
{
    AppHarness harness;
    household(harness);
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    QQuickWindow *window = harness.window();
    QTRY_COMPARE(heardRows(window).size(), 4);
    QVERIFY(focusLandsOn(u"Search"_qs));
    const BusListener::Object search = m_listener.focus;
    const QString arrival = heardFocus().description;
    m_listener.descriptionChanged.clear();

    // "a" finds Anna, Max (Maximilian) and Mia: nothing is said while the
    // user may still be typing.
    typeText(window, u"a"_qs);
    QTRY_COMPARE(heardRows(window).size(), 3);
    QCOMPARE(ask(search).description, arrival);
    QVERIFY(!m_listener.descriptionChanged.contains(search));
    // "an" finds Anna and Maximilian, and is said once typing pauses.
    typeText(window, u"n"_qs);
    const QString told = u"2 people and pets match"_qs;
    QTRY_COMPARE(ask(search).description, told);
    QVERIFY(descriptionsHeard().contains(told));
    // The rows the search took away are not there to come across.
    QCOMPARE(heardRows(window), (QStringList{u"Anna"_qs, u"Max"_qs}));

    typeText(window, u"na"_qs);
    QTRY_COMPARE(ask(search).description, u"1 person or pet matches"_qs);
}

void TestScreenReader::chosenCountIsToldAfterATick()
{
    AppHarness harness;
    household(harness);
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    QQuickWindow *window = harness.window();
    QVERIFY(focusLandsOn(u"Search"_qs));
    QTest::keyClick(window, Qt::Key_Tab);
    QVERIFY(moveFocus(window, Qt::Key_Tab, u"Anna"_qs));
    const BusListener::Object anna = m_listener.focus;
    m_listener.descriptionChanged.clear();

    QTest::keyClick(window, Qt::Key_Space);
    const QString told = u"2 chosen · 3 photos"_qs;
    QTRY_COMPARE(ask(anna).description, told);
    QVERIFY(descriptionsHeard().contains(told));

    // Moving on leaves the news behind; Select All tells the new count.
    QVERIFY(moveFocus(window, Qt::Key_Down, u"Max"_qs));
    QCOMPARE(heardFocus().description,
             u"2 of 4, 2 photos, In Photos: \u2068Maximilian Weber\u2069"_qs);
    QCOMPARE(ask(anna).description, u"not ticked, 1 of 4, 3 photos"_qs);
    QVERIFY(moveFocus(window, Qt::Key_Tab, u"Select All"_qs));
    QCOMPARE(heardFocus().description, QString());
    QTest::keyClick(window, Qt::Key_Space);
    QTRY_COMPARE(heardFocus().description, u"4 chosen · 7 photos"_qs);
}

void TestScreenReader::onlyControlsTakeFocus()
{
    AppHarness harness;
    household(harness);
    QVERIFY(harness.start());
    QVERIFY(harness.waitForStage(Case::List));
    static const QList<QAccessible::Role> controls{
        QAccessible::Button,    QAccessible::CheckBox, QAccessible::EditableText,
        QAccessible::ScrollBar, QAccessible::List,     QAccessible::ListItem,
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
