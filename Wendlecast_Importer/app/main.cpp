#include "CommandLine.h"
#include "ImporterApp.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QQmlEngineExtensionPlugin>
#include <QQuickStyle>
#include <QStringList>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(Wendlecast_CorePlugin)
Q_IMPORT_QML_PLUGIN(Wendlecast_ImporterViewPlugin)

namespace {

QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Wendlecast Importer"));
    QCoreApplication::setApplicationVersion(QStringLiteral(WENDLECAST_VERSION));

    const CommandLine commandLine(argumentsOf(argc, argv));
    if (const std::optional<int> code = commandLine.exitCode()) {
        // No window and so no display: help works in any terminal. The
        // usage names the program as a user types it, not by its full path.
        QByteArray name = QFileInfo(QFile::decodeName(argv[0])).fileName().toLocal8Bit();
        int count = 1;
        char *named[] = {name.data(), nullptr};
        const QCoreApplication app(count, named);
        std::fputs(commandLine.message().toLocal8Bit().constData(), *code == 0 ? stdout : stderr);
        return *code;
    }

    // A style that every Debian 12 desktop has, drawn from the system palette.
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    // Widgets, not only Gui: the save panel is a QFileDialog.
    QApplication app(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("app.wendlecast.Importer"));

    ImporterApp importer;
    if (importer.start(commandLine.library()) == nullptr)
        return 1;
    return importer.exec();
}
