/*
 * Drives the child through its pipes: the line "locked" on its output reports the lock, and
 * closing its input ends it.
 */
#include "LockHolder.h"

LockHolder::LockHolder(const QString &child, const QString &database)
{
    m_process.start(child, {QStringLiteral("hold-lock"), database});
    m_locked = m_process.waitForReadyRead(60000)
               && m_process.readLine().trimmed() == QByteArrayLiteral("locked");
}

LockHolder::~LockHolder()
{
    // Skipped once the process has ended, as after a successful release().
    if (m_process.state() != QProcess::NotRunning && !release())
        m_process.kill();
}

bool LockHolder::release()
{
    m_process.closeWriteChannel();
    return m_process.waitForFinished(60000) && m_process.exitStatus() == QProcess::NormalExit
           && m_process.exitCode() == 0;
}
