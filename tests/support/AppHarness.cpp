/*
 * Runs the application's window inside a test, with HOME pointed at a temporary folder and fakes
 * in place of the desktop's services. start() installs the fakes, opens the window and hooks
 * testers and a stage recorder to its model. After that, waiting, finding and clicking go through
 * the live window, looking up the model and the screen afresh on each call because screens come
 * and go. The helpers that read texts and buttons walk the visual tree from whatever item they are
 * given.
 */
#include "AppHarness.h"

#include "ImporterModel.h"
#include "ImporterRow.h"
#include "LibraryFixture.h"
#include "PlatformServices.h"
#include "RowListModel.h"
#include "RowSearchModel.h"
#include "StageScreen.h"
#include "WindowPalette.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QImage>
#include <QMetaObject>
#include <QPalette>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QVariant>

namespace {

// Walks depth first, so texts come out in tree order. A hidden item ends the walk for its whole
// subtree, and so does a text item.
void collectTexts(QQuickItem *item, QStringList &texts)
{
    if (!item->isVisible())
        return;
    if (item->inherits("QQuickText")) {
        QString text = item->property("text").toString();
        // Rich text of our own (counts with fixed-pitch digits) reads as a user sees it.
        if (item->property("textFormat").toInt() != Qt::PlainText) {
            // Each format but PlainText gets here, automatic detection included, so a tag-like
            // piece of such a text is dropped too.
            static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
            text.remove(tags);
            // The ampersand comes last: "&amp;lt;" must end as "&lt;", the text as written, and
            // would turn into "<" if "&amp;" were replaced first.
            text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        }
        if (!text.isEmpty())
            texts.append(text);
        return;
    }
    // A button's label is reported by buttons(), not as loose text.
    if (item->inherits("QQuickAbstractButton"))
        return;
    for (QQuickItem *child : item->childItems())
        collectTexts(child, texts);
}

// Takes push buttons only. A tick box is an abstract button but no QQuickButton, so it is listed
// neither here nor by collectTexts().
void collectButtons(QQuickItem *item, QStringList &buttons)
{
    if (!item->isVisible())
        return;
    if (item->inherits("QQuickButton")) {
        QString entry = item->property("text").toString();
        // The marks add up in this order, so a highlighted button that is disabled reads "Save
        // (default) [disabled]". Tests compare these strings whole.
        if (item->property("highlighted").toBool())
            entry += QStringLiteral(" (default)");
        if (!item->isEnabled())
            entry += QStringLiteral(" [disabled]");
        buttons.append(entry);
        return;
    }
    for (QQuickItem *child : item->childItems())
        collectButtons(child, buttons);
}

// Depth first, the item itself before its children. Visibility is not looked at, so a hidden item
// is found as well.
QQuickItem *findIn(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findIn(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

// The old HOME is read in the initializer list, before the body overwrites it. m_app is a member
// and so is built while HOME still has its old value; what start() does sees the temporary one.
AppHarness::AppHarness()
    : m_previousHome(qgetenv("HOME"))
{
    qputenv("HOME", m_home.path().toUtf8());
}

AppHarness::~AppHarness()
{
    qputenv("HOME", m_previousHome);
}

QString AppHarness::libraryPath() const
{
    return LibraryFixture::defaultLibrary(home());
}

QQuickWindow *AppHarness::start(bool wait, const std::optional<QString> &library)
{
    // The fakes have to be installed before m_app.start(), which brings up the window whose model
    // is to use them.
    PlatformServices::install(
        {.photos = photos, .savePanel = panel, .workspace = workspace, .openPanel = openPanel});
    QQuickWindow *window = m_app.start(library);
    if (ImporterModel *importer = model()) {
        // The harness owns this tester. It is declared after m_app and therefore destroyed before
        // it.
        m_rowsTester = std::make_unique<QAbstractItemModelTester>(
            importer->rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Connected once the window is up, so the stage the model starts in is not recorded, only
        // later changes. With the importer as context, the connection ends when the importer does.
        QObject::connect(importer, &ImporterModel::stageChanged, importer, [this, importer] {
            stagesSeen.append(importer->stage());
            testSearchModels();
        });
    }
    if (!wait)
        return window;
    if (window == nullptr || !QTest::qWaitForWindowExposed(window))
        return nullptr;
    window->requestActivate();
    if (!QTest::qWaitForWindowActive(window))
        return nullptr;
    return window;
}

// Runs at every stage change, so a model that already has a tester is skipped. The tester is made
// a child of the search model and dies with it, which leaves nothing to clean up when the screen
// is replaced.
void AppHarness::testSearchModels() const
{
    // The list screen makes its search model anew each time it comes up; the
    // screen is made before the stage change reaches here.
    for (RowSearchModel *search : window()->findChildren<RowSearchModel *>()) {
        if (search->findChild<QAbstractItemModelTester *>() == nullptr)
            new QAbstractItemModelTester(
                search, QAbstractItemModelTester::FailureReportingMode::QtTest, search);
    }
}

ImporterModel *AppHarness::model() const
{
    return window() ? window()->findChild<ImporterModel *>(QStringLiteral("importerModel"))
                    : nullptr;
}

// The stage area is the item named "content", and its "item" property holds the screen, as a QML
// Loader's does. Null while nothing is loaded or the window is not started.
QQuickItem *AppHarness::screen() const
{
    QQuickItem *content = find(QStringLiteral("content"));
    return content ? content->property("item").value<QQuickItem *>() : nullptr;
}

ImporterModel::StageCase AppHarness::stage() const
{
    const ImporterModel *importer = model();
    Q_ASSERT_X(importer, "AppHarness::stage", "the window is not started");
    return importer->stage();
}

// The stage alone is not enough, as the model may change before its screen is up. The name tells
// that the right screen is in place, and a size that is not empty that it has been laid out, so a
// click on it can land. Events are processed while waiting; false means the time ran out.
bool AppHarness::waitForStage(ImporterModel::StageCase wanted, int timeout) const
{
    const QString name = StageScreen::of(wanted).name;
    return QTest::qWaitFor(
        [&] {
            const ImporterModel *importer = model();
            const QQuickItem *shown = screen();
            return importer != nullptr && importer->stage() == wanted && shown != nullptr
                   && shown->objectName() == name && !shown->size().isEmpty();
        },
        timeout);
}

QQuickItem *AppHarness::find(const QString &name, QQuickItem *root) const
{
    if (root == nullptr)
        root = window() ? window()->contentItem() : nullptr;
    return root ? findIn(root, name) : nullptr;
}

// Needs a started window. The index counts in the model's own rows, before a search model leaves
// some out.
int AppHarness::rowNamed(const QString &name) const
{
    const QList<ImporterRow> &rows = model()->rows()->rowList();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i).name == name)
            return int(i);
    }
    return -1;
}

// A missing item gives a marker instead of a crash, so a failed comparison shows what went wrong.
QString AppHarness::text(QQuickItem *item)
{
    return item ? item->property("text").toString() : QStringLiteral("<missing>");
}

QQuickItem *AppHarness::listRow(int row) const
{
    QQuickItem *list = find(QStringLiteral("rows"));
    if (list == nullptr)
        return nullptr;
    // The view has to move first: a ListView makes delegates only around what it shows, and
    // itemAtIndex gives null for a row without one.
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, row),
                              Q_ARG(int, 4 /* ListView.Contain */));
    QQuickItem *item = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item),
                              Q_ARG(int, row));
    if (item != nullptr)
        item->polish();
    return item;
}

QStringList AppHarness::visibleTexts(QQuickItem *root)
{
    QStringList texts;
    if (root != nullptr)
        collectTexts(root, texts);
    return texts;
}

QStringList AppHarness::buttons(QQuickItem *root)
{
    QStringList found;
    if (root != nullptr)
        collectButtons(root, found);
    return found;
}

QPalette AppHarness::darkPalette()
{
    QPalette dark;
    const QColor window(0x35, 0x35, 0x35);
    const QColor base(0x2a, 0x2a, 0x2a);
    const QColor text(0xee, 0xee, 0xee);
    // Active and Inactive get the same colours, so the window looks alike whether or not it has
    // the focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Window, window);
        dark.setColor(group, QPalette::WindowText, text);
        dark.setColor(group, QPalette::Base, base);
        dark.setColor(group, QPalette::AlternateBase, QColor(0x30, 0x30, 0x30));
        dark.setColor(group, QPalette::Text, text);
        dark.setColor(group, QPalette::Button, window);
        dark.setColor(group, QPalette::ButtonText, text);
        dark.setColor(group, QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
        dark.setColor(group, QPalette::HighlightedText, Qt::white);
        dark.setColor(group, QPalette::Light, QColor(0x48, 0x48, 0x48));
        dark.setColor(group, QPalette::Midlight, QColor(0x40, 0x40, 0x40));
        dark.setColor(group, QPalette::Mid, QColor(0x28, 0x28, 0x28));
        dark.setColor(group, QPalette::Dark, QColor(0x20, 0x20, 0x20));
        dark.setColor(group, QPalette::Shadow, Qt::black);
        dark.setColor(group, QPalette::PlaceholderText, QColor(0x99, 0x99, 0x99));
        dark.setColor(group, QPalette::ToolTipBase, QColor(0x20, 0x20, 0x20));
        dark.setColor(group, QPalette::ToolTipText, text);
    }
    // Only the roles listed here are set for disabled controls; the others stay as a default
    // QPalette has them.
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    dark.setColor(QPalette::Disabled, QPalette::Button, window);
    dark.setColor(QPalette::Disabled, QPalette::Window, window);
    dark.setColor(QPalette::Disabled, QPalette::Base, base);
    return dark;
}

void AppHarness::setPalette(const QPalette &palette) const
{
    WindowPalette::set(window(), palette);
}

// The item must not be null and the window must be started. A mask that is not an item, which QML
// allows, leaves the target unchanged. An item of 100 by 40 is clicked at (50, 20) in its own
// coordinates, mapped to the window's.
void AppHarness::click(QQuickItem *item) const
{
    // An item that takes clicks on part of itself only is clicked there.
    if (auto *mask = qobject_cast<QQuickItem *>(item->containmentMask()))
        item = mask;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void AppHarness::screenshot(const QString &name) const
{
    const QString folder = QStringLiteral(WENDLECAST_SCREENSHOTS);
    QDir().mkpath(folder);
    // A run on another desktop ("-kde-dark") keeps its screenshots apart.
    const QString suffix = qEnvironmentVariable("WENDLECAST_SCREENSHOT_SUFFIX");
    // With the name "list" and the suffix "-kde-dark" the file is "list-kde-dark.png"; without the
    // variable the suffix is empty.
    window()->grabWindow().save(folder + QLatin1Char('/') + name + suffix + QStringLiteral(".png"));
}
