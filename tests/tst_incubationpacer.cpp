#include "IncubationPacer.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubator>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

class TestIncubationPacer : public QObject {
    Q_OBJECT

private slots:
    void makesObjectsOverSeveralTurns();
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

QTEST_MAIN(TestIncubationPacer)
#include "tst_incubationpacer.moc"
