/*
 * Writes a name into the attached Accessible.name property of another object. Both setters apply
 * it again, so target and name may arrive in either order.
 */
#include "AccessibleName.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>

AccessibleName::AccessibleName(QObject *parent)
    : QObject(parent)
{
}

void AccessibleName::setTarget(QObject *target)
{
    if (m_target == target)
        return;
    m_target = target;
    apply();
    emit targetChanged();
}

void AccessibleName::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    apply();
    emit nameChanged();
}

void AccessibleName::apply()
{
    // Null before a target is set and after it is destroyed; m_name keeps the name for the next
    // one.
    if (m_target == nullptr)
        return;
    // Resolved through this object's own file, which imports QtQuick.
    QQmlProperty property(m_target, QStringLiteral("Accessible.name"), qmlContext(this));
    property.write(m_name);
}
