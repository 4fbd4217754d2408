#pragma once

#include "FakePhotosService.h"
#include "FakeOpenPanel.h"
#include "FakeSavePanel.h"
#include "FakeWorkspace.h"
#include "ImporterApp.h"
#include "ImporterModel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class QPalette;
class QQuickItem;
class QQuickWindow;
class QAbstractItemModelTester;

// The real window on fakes: a temporary home folder (where a test builds its
// Photos library), the fake Photos service, save panel and workspace
// installed for the window's model, and helpers that find and drive what a
// user sees. One per test function.
class AppHarness {
public:
    AppHarness();
    ~AppHarness();
    AppHarness(const AppHarness &) = delete;
    AppHarness &operator=(const AppHarness &) = delete;

    [[nodiscard]] QString home() const { return m_home.path(); }
    // Where the window's model looks for the library, under home().
    [[nodiscard]] QString libraryPath() const;

    // Opens the window on `library` (the default one under home() when none
    // is given) and, unless told not to, waits until it is shown and active
    // (so that Return reaches its shortcuts). Null on failure.
    QQuickWindow *start(bool wait = true, const std::optional<QString> &library = std::nullopt);
    [[nodiscard]] QQuickWindow *window() const { return m_app.window(); }
    [[nodiscard]] ImporterModel *model() const;
    // The screen the stage area shows now.
    [[nodiscard]] QQuickItem *screen() const;
    [[nodiscard]] ImporterModel::StageCase stage() const;
    // Waits until the model's stage is `stage` and its screen is up.
    [[nodiscard]] bool waitForStage(ImporterModel::StageCase stage, int timeout = 20000) const;

    // The first item named `name` under `root` (the window's content by
    // default), searched in the visual tree, where list delegates live.
    [[nodiscard]] QQuickItem *find(const QString &name, QQuickItem *root = nullptr) const;
    // The index of the first list row whose name is `name`, or -1.
    [[nodiscard]] int rowNamed(const QString &name) const;
    // The delegate of list row `row`, scrolled into view.
    [[nodiscard]] QQuickItem *listRow(int row) const;

    // An item's "text" property, as written.
    [[nodiscard]] static QString text(QQuickItem *item);
    // Every text drawn under `root`, in tree order, markup removed.
    [[nodiscard]] static QStringList visibleTexts(QQuickItem *root);
    // "text" or "text (default)" for every visible button under `root`;
    // "[disabled]" is appended for a disabled one.
    [[nodiscard]] static QStringList buttons(QQuickItem *root);

    // Gives the window `palette`, as a desktop theme would give it to every
    // control; QGuiApplication::setPalette reaches plain items only.
    void setPalette(const QPalette &palette) const;
    // A palette like the dark ones of Debian's desktops: the window and the
    // rows nearly one grey, which is where Fusion's own tick box disappears.
    [[nodiscard]] static QPalette darkPalette();

    // Clicks the middle of `item`, or of the part of it that takes clicks.
    void click(QQuickItem *item) const;
    // Saves the window as build/<preset>/screenshots/<name>.png.
    void screenshot(const QString &name) const;

    // Every stage the model has moved to since start(), in order.
    QList<ImporterModel::StageCase> stagesSeen;

    std::shared_ptr<FakePhotosService> photos = std::make_shared<FakePhotosService>();
    std::shared_ptr<FakeSavePanel> panel = std::make_shared<FakeSavePanel>();
    std::shared_ptr<FakeWorkspace> workspace = std::make_shared<FakeWorkspace>();
    std::shared_ptr<FakeOpenPanel> openPanel = std::make_shared<FakeOpenPanel>();

private:
    // Puts a tester on each search model the list screen has made, which
    // then checks every change the window makes to the rows it lets through.
    void testSearchModels() const;

    QTemporaryDir m_home;
    QByteArray m_previousHome;
    ImporterApp m_app;
    // Checks every change the window makes to the rows.
    std::unique_ptr<QAbstractItemModelTester> m_rowsTester;
};
