#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

// What the program is asked on its command line: `wendlecast-importer
// [LIBRARY]`, --help, --version. Parsed before any application object
// exists, so that asking for help needs no display; the options Qt itself
// takes (-platform, -style, …) pass through to the application.
class CommandLine {
public:
    // The arguments as the program got them, its own path first.
    explicit CommandLine(const QStringList &arguments);
    CommandLine(const CommandLine &) = delete;
    CommandLine &operator=(const CommandLine &) = delete;

    // The library package the command line names, absolute; a path to the
    // database inside one names that package. None: the default library.
    [[nodiscard]] std::optional<QString> library() const { return m_library; }

    // Set when the program is to print message() and end instead of opening
    // its window: 0 after --help or --version, 2 for a command line it does
    // not understand.
    [[nodiscard]] std::optional<int> exitCode() const { return m_exitCode; }

    // The help, the version, or what was wrong followed by the usage. Reads
    // the program's name and version, so it needs the application object.
    [[nodiscard]] QString message() const;

    // The exit code of a command line the program does not understand.
    static constexpr int usageError = 2;

private:
    QCommandLineParser m_parser;
    std::optional<QString> m_library;
    std::optional<int> m_exitCode;
    enum class Reply { none, help, version, error } m_reply = Reply::none;
};
