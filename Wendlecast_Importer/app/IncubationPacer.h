#pragma once

#include <QObject>
#include <QQmlIncubationController>
#include <QTimer>

// Makes what QML builds asynchronously (a screen made behind the one shown,
// the rows of a list) a few milliseconds at a time, on every turn of the
// main thread's event loop rather than once per frame: the window's own
// controller goes on for a third of a frame or more, which with the frame's
// own work leaves too little for it on a busy machine.
class IncubationPacer : public QObject, public QQmlIncubationController {
    Q_OBJECT

public:
    // How long one turn goes on making objects. A single object is never
    // split, so a turn can end a little later. Whatever falls due as a turn
    // begins, a frame or a key, waits for it to end: the turn is kept well
    // under the few milliseconds a frame itself may take.
    static constexpr int sliceMs = 2;

    explicit IncubationPacer(QObject *parent = nullptr);

protected:
    void incubatingObjectCountChanged(int count) override;

private:
    void incubateSlice();

    QTimer m_turns;
};
