/*
 * Reveals a file by asking the session bus's file manager to select it, and falls back to opening
 * its folder through the URL handler. Without a bus the callback runs before revealFile() returns;
 * otherwise it runs from the event loop, once the reply or an error has arrived.
 */
#include "DesktopWorkspace.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace {

bool openContainingFolder(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace

void DesktopWorkspace::revealFile(const QString &path, Shown shown)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        shown(openContainingFolder(path));
        return;
    }

    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs, not paths, and then a startup id, left empty here.
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();

    // Asynchronous: starting a file manager through D-Bus activation can take
    // seconds, and the window must not freeze meanwhile.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, path, shown = std::move(shown)] {
                         // The folder is opened only after an error, so a successful reply doesn't
                         // bring up a second window.
                         shown(!watcher->isError() || openContainingFolder(path));
                         watcher->deleteLater();
                     });
}

bool DesktopWorkspace::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
