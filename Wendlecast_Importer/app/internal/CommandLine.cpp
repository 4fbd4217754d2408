/*
 * Turns the program's arguments into one of two results: a library to open, or a reply to print
 * with its exit code. The constructor does all the parsing and stores the outcome, which the
 * accessors then read. message() builds its text only when called, from the parser kept as a
 * member and the application's name and version, so construction can come before the application
 * object.
 */
#include "CommandLine.h"

#include "FileSystem.h"

#include <QCommandLineOption>
#include <QCoreApplication>
#include <QList>

namespace {

// The options QGuiApplication and QApplication take out of the command line
// themselves, given here only so that they are not refused before the
// application has seen them.
QList<QCommandLineOption> qtsOwnOptions()
{
    QList<QCommandLineOption> options;
    // These take a value. Declared without one, -platform offscreen would leave "offscreen" behind
    // as a positional argument, to be read as the library.
    for (const char *name : {"platform", "platformpluginpath", "platformtheme", "plugin",
                             "qwindowgeometry", "qwindowicon", "qwindowtitle", "session",
                             "display", "geometry", "style", "stylesheet", "qmljsdebugger"})
        options.append(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    // Plain switches: an argument that follows one stays positional.
    for (const char *name : {"reverse", "widgetcount", "nograb", "dograb", "sync"})
        options.append(QCommandLineOption(QString::fromLatin1(name)));
    for (QCommandLineOption &option : options)
        option.setFlags(QCommandLineOption::HiddenFromHelp);
    return options;
}

} // namespace

CommandLine::CommandLine(const QStringList &arguments)
{
    m_parser.setApplicationDescription(QCoreApplication::translate(
        "CommandLine",
        "Lists the people and pets named in a Photos library and saves them, with the iCloud "
        "Photos identifiers of their photos, for the Wendlecast app on iPhone. The library is "
        "only read; nothing in it changes."));
    // Qt's own options are written with one dash (-platform offscreen).
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = m_parser.addHelpOption();
    const QCommandLineOption version = m_parser.addVersionOption();
    m_parser.addOptions(qtsOwnOptions());
    m_parser.addPositionalArgument(
        QStringLiteral("library"),
        QCoreApplication::translate(
            "CommandLine",
            "The Photos library to read: a .photoslibrary folder, or the database/Photos.sqlite "
            "inside one. Without it, the library in the Pictures folder is read "
            "(~/Pictures/Photos Library.photoslibrary)."),
        QStringLiteral("[library]"));

    // parse() only reports failure, where process() would print and exit by itself. Errors are
    // tested first, so --help beside an unknown option still ends with code 2. Two libraries parse
    // without error, hence the separate count.
    if (!m_parser.parse(arguments) || m_parser.positionalArguments().size() > 1) {
        m_reply = Reply::error;
        m_exitCode = usageError;
    } else if (m_parser.isSet(help) || m_parser.isSet(QStringLiteral("help-all"))) {
        // --help-all comes with addHelpOption() but is an option of its own, which isSet(help)
        // does not cover.
        m_reply = Reply::help;
        m_exitCode = 0;
    } else if (m_parser.isSet(version)) {
        m_reply = Reply::version;
        m_exitCode = 0;
    } else if (!m_parser.positionalArguments().isEmpty()) {
        // No reply or exit code is set here, so the program goes on to its window.
        m_library = FileSystem::libraryAt(m_parser.positionalArguments().constFirst());
    }
}

QString CommandLine::message() const
{
    switch (m_reply) {
    case Reply::none:
        break;
    case Reply::help:
        return m_parser.helpText();
    case Reply::version:
        return QCoreApplication::applicationName() + QLatin1Char(' ')
               + QCoreApplication::applicationVersion() + QLatin1Char('\n');
    case Reply::error: {
        // The parser has no error text when it accepted the arguments, which leaves too many
        // libraries as the cause.
        const QString why = m_parser.errorText().isEmpty()
                                ? QCoreApplication::translate("CommandLine",
                                                              "Give at most one library.")
                                : m_parser.errorText();
        return why + QStringLiteral("\n\n") + m_parser.helpText();
    }
    }
    return {};
}
