#include "IncubationPacer.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlIncubator>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Tells when the object it makes is ready.
class NotingIncubator : public QQmlIncubator {
public:
    explicit NotingIncubator(std::function<void()> ready)
        : QQmlIncubator(Asynchronous)
        , m_ready(std::move(ready))
    {
    }

protected:
    void statusChanged(Status status) override
    {
        if (status == Ready)
            m_ready();
    }

private:
    std::function<void()> m_ready;
};

} // namespace

// Work that outlasts a turn of the pacer, for an object to do as it is made.
class LongWork : public QObject {
    Q_OBJECT

public:
    Q_INVOKABLE void run() const
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() <= 2 * IncubationPacer::sliceMs) {
        }
    }
};

class TestIncubationPacer : public QObject {
    Q_OBJECT

private slots:
    void makesObjectsOverSeveralTurns();
    void timerDueDuringATurnGoesBeforeTheNext();
};

void TestIncubationPacer::makesObjectsOverSeveralTurns()
{
    // Far more objects than a few milliseconds make, with no window and so
    // no frames: they are all made, over several turns of the event loop,
    // with other events running between them.
    QQmlEngine engine;
    IncubationPacer pacer;
    engine.setIncubationController(&pacer);
    QQmlComponent component(&engine);
    component.setData("import QtQml\n"
                      "QtObject { property int n: 2 * 3; property string s: 'x'.repeat(n) }",
                      QUrl());
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));

    constexpr int count = 3000;
    std::vector<std::unique_ptr<QQmlIncubator>> incubators;
    for (int i = 0; i < count; ++i) {
        incubators.push_back(std::make_unique<QQmlIncubator>(QQmlIncubator::Asynchronous));
        component.create(*incubators.back());
    }
    const auto made = [&] {
        return int(std::count_if(incubators.cbegin(), incubators.cend(),
                                 [](const auto &incubator) { return incubator->isReady(); }));
    };
    const auto cleanUp = qScopeGuard([&] {
        for (const auto &incubator : incubators)
            delete incubator->object();
    });
    QCOMPARE(made(), 0);

    int turnsWhileMaking = 0;
    QTimer everyTurn;
    everyTurn.setInterval(0);
    connect(&everyTurn, &QTimer::timeout, this, [&] {
        if (pacer.incubatingObjectCount() > 0)
            ++turnsWhileMaking;
    });
    everyTurn.start();
    QTRY_COMPARE_WITH_TIMEOUT(made(), count, 60000);
    QCOMPARE(pacer.incubatingObjectCount(), 0);
    QVERIFY2(turnsWhileMaking >= 2, qPrintable(QString::number(turnsWhileMaking)));
}

// A timer that falls due as a turn makes objects, as a frame's does, runs
// once that turn ends; it does not wait for a second one.
void TestIncubationPacer::timerDueDuringATurnGoesBeforeTheNext()
{
    QQmlEngine engine;
    IncubationPacer pacer;
    engine.setIncubationController(&pacer);
    // Each object outlasts a turn, so that every turn makes one.
    LongWork work;
    engine.rootContext()->setContextProperty(QStringLiteral("work"), &work);
    QQmlComponent component(&engine);
    component.setData("import QtQml\nQtObject { Component.onCompleted: work.run() }", QUrl());
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));

    // Due from the moment the first object is ready, at the end of the
    // first turn.
    QTimer due;
    due.setSingleShot(true);
    due.setInterval(0);
    int made = 0;
    int madeWhenDue = -1;
    connect(&due, &QTimer::timeout, this, [&] { madeWhenDue = made; });
    constexpr int count = 3;
    std::vector<std::unique_ptr<NotingIncubator>> incubators;
    for (int i = 0; i < count; ++i) {
        incubators.push_back(std::make_unique<NotingIncubator>([&] {
            if (made++ == 0)
                due.start();
        }));
        component.create(*incubators.back());
    }
    const auto cleanUp = qScopeGuard([&] {
        for (const auto &incubator : incubators)
            delete incubator->object();
    });

    QTRY_COMPARE_WITH_TIMEOUT(made, count, 10000);
    QCOMPARE(madeWhenDue, 1);
}

QTEST_MAIN(TestIncubationPacer)
#include "tst_incubationpacer.moc"
