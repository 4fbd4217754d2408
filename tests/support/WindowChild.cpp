// A separate process that runs the program's window as main() does, for the
// test of closing it while work goes on.
//
//   window_child     opens the window on the library under $HOME and keeps
//       one more worker busy for good, as a reading stuck on a disk that no
//       longer answers would; once the reading has begun, prints "closing"
//       and closes the window, and then ends the way the program ends
#include "ImporterApp.h"
#include "ImporterModel.h"

#include <QApplication>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <future>

Q_IMPORT_QML_PLUGIN(Wendlecast_CorePlugin)
Q_IMPORT_QML_PLUGIN(Wendlecast_ImporterViewPlugin)

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ImporterApp importer;
    QQuickWindow *window = importer.start();
    if (window == nullptr)
        return 1;
    const auto *model = window->findChild<ImporterModel *>(QStringLiteral("importerModel"));
    if (model == nullptr || model->stage() != ImporterModel::StageCase::Reading)
        return 1;

    static std::promise<void> never;
    QThreadPool::globalInstance()->start([] { never.get_future().wait(); });
    QTimer::singleShot(100, window, [window] {
        std::puts("closing");
        std::fflush(stdout);
        window->close();
    });
    return importer.exec();
}
