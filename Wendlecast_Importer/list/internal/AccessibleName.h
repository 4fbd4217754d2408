#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Gives another object the name screen readers know it by, where QML cannot
// attach one itself: the item a popup draws in, which the popup makes and
// keeps to itself, so that a dialog is announced with its title.
class AccessibleName : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QObject *target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)

public:
    explicit AccessibleName(QObject *parent = nullptr);

    [[nodiscard]] QObject *target() const { return m_target; }
    void setTarget(QObject *target);
    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString &name);

signals:
    void targetChanged();
    void nameChanged();

private:
    void apply();

    QPointer<QObject> m_target;
    QString m_name;
};
