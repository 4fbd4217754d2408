// The Linux open panel, driven as a user drives it: the name typed into the
// dialog's focused field and Return pressed. Only a library is chosen.
#include "FileDialogOpenPanel.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Calls `act` once with the first modal widget of type T that is up.
template <typename T> void whenUp(QTimer &poll, std::function<void(T &)> act)
{
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&poll, act = std::move(act)] {
        auto *widget = qobject_cast<T *>(QApplication::activeModalWidget());
        if (widget == nullptr || !widget->isVisible())
            return;
        poll.stop();
        act(*widget);
    });
    poll.start();
}

// Types `text` as a user does, once the name field has the focus, over what
// it holds, and presses Return. False when the field never got the focus.
bool typeAndReturn(QFileDialog &dialog, const QString &text)
{
    auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (field == nullptr || !QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }))
        return false;
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    // A completion list may be up over the field; Return goes to what has focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : field,
                    Qt::Key_Return);
    return true;
}

} // namespace

class TestOpenPanel : public QObject {
    Q_OBJECT

private slots:
    void chosen_data();
    void chosen();
};

void TestOpenPanel::chosen_data()
{
    QTest::addColumn<QString>("typed");   // under the temporary folder
    QTest::addColumn<QString>("chosen");  // the library chosen, or empty for none
    QTest::addColumn<bool>("refused");    // told it is no library first

    QTest::newRow("a library") << u"Family Archive.photoslibrary"_qs
                               << u"Family Archive.photoslibrary"_qs << false;
    QTest::newRow("a folder inside one") << u"Family Archive.photoslibrary/database"_qs
                                         << u"Family Archive.photoslibrary"_qs << false;
    QTest::newRow("another folder") << u"Pictures"_qs << QString() << true;
}

void TestOpenPanel::chosen()
{
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QFETCH(bool, refused);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir().mkpath(root.filePath(u"Family Archive.photoslibrary/database"_qs)));
    QVERIFY(QDir().mkpath(root.filePath(u"Pictures"_qs)));

    QString told;
    QTimer poll;
    QTimer box;
    whenUp<QFileDialog>(poll, [&](QFileDialog &dialog) {
        // The refusal comes as a box of its own, up before Return is done
        // with; the panel stays for another try, and the user gives up.
        if (refused) {
            whenUp<QMessageBox>(box, [&](QMessageBox &message) {
                told = message.text();
                QTest::keyClick(&message, Qt::Key_Return);
                QTimer::singleShot(0, &dialog, [&dialog] {
                    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                                : &dialog,
                                    Qt::Key_Escape);
                });
            });
        }
        typed = typeAndReturn(dialog, typed) ? typed : QString();
    });

    FileDialogOpenPanel panel;
    const std::optional<QString> answer = panel.run({.startingFolder = root.path(), .message = {}});
    QVERIFY2(!typed.isEmpty(), "the name field never had the focus");
    if (chosen.isEmpty())
        QCOMPARE(answer, std::nullopt);
    else
        QCOMPARE(answer, std::optional(root.filePath(chosen)));
    QCOMPARE(told, refused ? u"“Pictures” isn't a Photos library. Choose a folder whose name ends "
                              "in “.photoslibrary”."_qs
                           : QString());
}

QTEST_MAIN(TestOpenPanel)
#include "tst_openpanel.moc"
