#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// ShownName for the screens, which show every name from the library or the
// user through it.
class ShownNameSingleton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ShownName)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE [[nodiscard]] static QString marked(const QString &name);
    Q_INVOKABLE [[nodiscard]] static QString edited(const QString &name, const QString &editedText);
    Q_INVOKABLE [[nodiscard]] static QString isolated(const QString &name);
};
