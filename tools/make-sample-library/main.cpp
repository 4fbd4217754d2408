// make-sample-library: writes a made-up Photos library into a folder that then
// stands in for the home folder, so that the importer can be tried without a
// Mac: HOME=<folder> wendlecast-importer. The folder also gets the iCloud
// Drive stand-in, so that the save dialog opens where it would on a Mac.
#include "FileSystem.h"
#include "SampleRenders.h"
#include "SyntheticLibrary.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>

namespace {

// A few dozen named people and pets, small enough to write in a moment. A
// tenth of the photos have no cloud identifier, so the saved screen shows
// its "aren't in iCloud Photos" line too. The real schema brings the key
// faces, the faces' geometry, the photos' sizes and the edit flags, from
// which the renders are drawn, and the orientations a camera stores.
SyntheticLibrary::Config sampleConfig()
{
    SyntheticLibrary::Config config;
    config.assets = 1500;
    config.faces = 4000;
    config.persons = 48;
    config.namedPersons = 36;
    config.petShare = 0.2;
    config.cloudShare = 0.9;
    config.schema = SyntheticLibrary::Schema::macOS14;
    return config;
}

// The folder as a shell word, so that the printed command can be pasted.
QString shellWord(const QString &text)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_@%+=:,./-]+$"));
    if (plain.match(text).hasMatch())
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The command that starts the importer of this build on the sample, as it
// can be pasted into a shell. X11 looks for its key in the home folder when
// XAUTHORITY is unset: with HOME moved it needs telling where the real one is.
QString startCommand(const QString &home)
{
    QString command;
    const QString key = FileSystem::appending(FileSystem::homeFolder(),
                                              QStringLiteral(".Xauthority"));
    if (qEnvironmentVariableIsEmpty("XAUTHORITY") && QFileInfo(key).isFile())
        command += QStringLiteral("XAUTHORITY=") + shellWord(key) + QLatin1Char(' ');
    return command + QStringLiteral("HOME=") + shellWord(home) + QLatin1Char(' ')
           + shellWord(QStringLiteral(WENDLECAST_IMPORTER));
}

// What --help says, and the one folder the tool takes.
void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Writes a sample Photos library with a few dozen named people and pets to\n"
                       "%1,\n"
                       "where Wendlecast Importer finds it when started with HOME=<home>,\n"
                       "and creates the iCloud Drive folder %2,\n"
                       "where the save dialog opens. Never writes over an existing library.")
            .arg(FileSystem::photosLibrary(QStringLiteral("<home>")),
                 FileSystem::iCloudDrive(QStringLiteral("<home>"))));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("home"),
        QStringLiteral("The folder that stands in for the home folder; created if missing."),
        QStringLiteral("<home>"));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("make-sample-library"));
    QCoreApplication::setApplicationVersion(QStringLiteral(WENDLECAST_VERSION));

    QCommandLineParser parser;
    describe(parser);
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() != 1) {
        err << "make-sample-library: give one folder to write the library into; see --help.\n";
        return 2;
    }

    const QString home = QDir::cleanPath(QDir(arguments.first()).absolutePath());
    const QString library = FileSystem::photosLibrary(home);
    if (FileSystem::exists(library)) {
        err << "make-sample-library: there is already a Photos library at " << library
            << "; nothing was written.\n";
        return 1;
    }

    SyntheticLibrary::Summary summary;
    SampleRenders::Summary renders;
    try {
        summary = SyntheticLibrary::write(library, sampleConfig());
        renders = SampleRenders::write(library);
    } catch (const std::exception &failure) {
        err << "make-sample-library: " << QString::fromUtf8(failure.what()) << '\n';
        return 1;
    }
    const QString iCloudDrive = FileSystem::iCloudDrive(home);
    if (!FileSystem::makeFolder(iCloudDrive)) {
        err << "make-sample-library: couldn't create the iCloud Drive folder " << iCloudDrive
            << '\n';
        return 1;
    }

    out << "Wrote a sample Photos library with " << summary.listedPhotos.size()
        << " named people and pets to\n  " << library << "\n"
        << "with small renders of " << renders.small + renders.masters << " of its "
        << renders.small + renders.masters + renders.missing
        << " photos, where the list finds faces.\n\n"
        << "Start Wendlecast Importer on it:\n  " << startCommand(home) << '\n';
    return 0;
}
