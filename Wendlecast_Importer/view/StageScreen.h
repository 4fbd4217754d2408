#pragma once

#include "ImporterModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The screen the window shows in each stage: its QML file, beside the root
// view, and the objectName the screen is given, by which the screens and
// their tests know it. Written down once, for the view and for the tests
// that wait for a screen.
class StageScreen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    struct Screen {
        QString file;
        QString name;
    };

    [[nodiscard]] static Screen of(ImporterModel::StageCase stage);

    // For the view, which holds the stage as a number.
    Q_INVOKABLE static QString fileOf(int stage);
    Q_INVOKABLE static QString nameOf(int stage);
};
