// Closing the window ends the program at once, whatever its workers are
// doing: neither a reading waiting on a locked library nor a worker that
// never returns keeps the process alive.
#include "LibraryFixture.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

class TestClosingWindow : public QObject {
    Q_OBJECT

private slots:
    void endsDuringAReading();
};

void TestClosingWindow::endsDuringAReading()
{
    QTemporaryDir home;
    LibraryFixture library(LibraryFixture::defaultLibrary(home.path()));
    library.personWithPhotos(u"Anna"_qs, 2, u"anna"_qs);
    library.close();

    // Locked past the busy timeout, so the reading is still waiting when the
    // window closes.
    QProcess holder;
    holder.start(QStringLiteral(TEST_CHILD), {u"hold-lock"_qs, library.databasePath()});
    QVERIFY(holder.waitForReadyRead(60000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_qs, home.path());
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(WINDOW_CHILD));
    QVERIFY(program.waitForReadyRead(60000));
    QCOMPARE(program.readLine().trimmed(), QByteArray("closing"));

    // Far longer than the busy timeout: a process still there has hung.
    const bool ended = program.waitForFinished(30000);
    if (!ended)
        program.kill();
    QVERIFY2(ended, "the program outlived its closed window");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(60000));
}

QTEST_GUILESS_MAIN(TestClosingWindow)
#include "tst_closingwindow.moc"
