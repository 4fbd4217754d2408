#pragma once

#include <QProcess>
#include <QString>

// Another process holding an exclusive, uncommitted transaction on a
// database past every busy timeout, as Photos may while it writes: the test
// child's hold-lock, from construction until release() or destruction.
class LockHolder {
public:
    // Starts `child` on `database` and waits until it holds the lock.
    LockHolder(const QString &child, const QString &database);
    ~LockHolder();
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    [[nodiscard]] bool isLocked() const { return m_locked; }

    // Rolls the transaction back and waits for the holder to end: true when
    // it ended as it should.
    bool release();

private:
    QProcess m_process;
    bool m_locked = false;
};
