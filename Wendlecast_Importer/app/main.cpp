#include "ImporterApp.h"

#include <QApplication>
#include <QQmlEngineExtensionPlugin>
#include <QQuickStyle>

Q_IMPORT_QML_PLUGIN(Wendlecast_CorePlugin)
Q_IMPORT_QML_PLUGIN(Wendlecast_ImporterViewPlugin)

int main(int argc, char *argv[])
{
    // A style that every Debian 12 desktop has, drawn from the system palette.
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    // Widgets, not only Gui: the save panel is a QFileDialog.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Wendlecast Importer"));
    QApplication::setDesktopFileName(QStringLiteral("app.wendlecast.Importer"));

    ImporterApp importer;
    if (importer.start() == nullptr)
        return 1;
    return importer.exec();
}
