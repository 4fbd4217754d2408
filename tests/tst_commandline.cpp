// The command line: which library it names, and what the program prints and
// ends with when it is asked for help or given what it does not understand.
#include "CommandLine.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <optional>

using Library = std::optional<QString>;
using Code = std::optional<int>;
Q_DECLARE_METATYPE(Library)
Q_DECLARE_METATYPE(Code)

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void program_data();
    void program();
};

void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program's own path
    QTest::addColumn<Library>("library");       // "{cwd}" stands for the working folder
    QTest::addColumn<Code>("exitCode");

    QTest::newRow("nothing: the default library") << QStringList() << Library() << Code();
    QTest::newRow("a library")
        << QStringList{u"/Volumes/Disk/Family Archive.photoslibrary"_qs}
        << Library(u"/Volumes/Disk/Family Archive.photoslibrary"_qs) << Code();
    QTest::newRow("the database inside one")
        << QStringList{u"/Volumes/Disk/Family Archive.photoslibrary/database/Photos.sqlite"_qs}
        << Library(u"/Volumes/Disk/Family Archive.photoslibrary"_qs) << Code();
    QTest::newRow("a relative path, with a slash at its end")
        << QStringList{u"Old.photoslibrary/"_qs} << Library(u"{cwd}/Old.photoslibrary"_qs)
        << Code();
    // What is at the path is for the reading to say, in the window.
    QTest::newRow("a path to nothing")
        << QStringList{u"/nowhere/Missing.photoslibrary"_qs}
        << Library(u"/nowhere/Missing.photoslibrary"_qs) << Code();
    QTest::newRow("Qt's own options pass")
        << QStringList{u"-platform"_qs, u"offscreen"_qs, u"-reverse"_qs, u"/a/B.photoslibrary"_qs}
        << Library(u"/a/B.photoslibrary"_qs) << Code();
    QTest::newRow("--help") << QStringList{u"--help"_qs} << Library() << Code(0);
    QTest::newRow("-h") << QStringList{u"-h"_qs} << Library() << Code(0);
    QTest::newRow("--version") << QStringList{u"--version"_qs} << Library() << Code(0);
    QTest::newRow("an unknown option")
        << QStringList{u"--frobnicate"_qs} << Library() << Code(CommandLine::usageError);
    QTest::newRow("two libraries")
        << QStringList{u"/a/One.photoslibrary"_qs, u"/a/Two.photoslibrary"_qs} << Library()
        << Code(CommandLine::usageError);
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(Library, library);
    QFETCH(Code, exitCode);
    if (library)
        library->replace(u"{cwd}"_qs, QDir::currentPath());

    const CommandLine commandLine(QStringList{u"wendlecast-importer"_qs} + arguments);
    QCOMPARE(commandLine.library(), library);
    QCOMPARE(commandLine.exitCode(), exitCode);
}

// The program itself, as a terminal runs it: with no display at all, since
// what ends before the window must not need one.
void TestCommandLine::program_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // a line the standard output holds
    QTest::addColumn<QString>("err"); // a line the error output holds

    QTest::newRow("--help") << QStringList{u"--help"_qs} << 0
                            << u"Usage: wendlecast-importer [options] [library]"_qs << QString();
    QTest::newRow("--version") << QStringList{u"--version"_qs} << 0
                               << u"Wendlecast Importer " WENDLECAST_VERSION ""_qs << QString();
    QTest::newRow("an unknown option")
        << QStringList{u"--frobnicate"_qs} << CommandLine::usageError << QString()
        << u"Unknown option 'frobnicate'."_qs;
}

void TestCommandLine::program()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(WENDLECAST_IMPORTER), arguments);
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    const QStringList printed = QString::fromLocal8Bit(program.readAllStandardOutput()).split(u'\n');
    const QStringList complained = QString::fromLocal8Bit(program.readAllStandardError()).split(u'\n');
    if (!out.isEmpty())
        QVERIFY2(printed.contains(out), qPrintable(printed.join(u'\n')));
    if (!err.isEmpty()) {
        QVERIFY2(complained.contains(err), qPrintable(complained.join(u'\n')));
        // The usage follows what was wrong.
        QVERIFY(complained.contains(u"Usage: wendlecast-importer [options] [library]"_qs));
    }
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
