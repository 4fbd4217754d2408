/*
 * Passes each call from QML on to the ShownName function of the same name and keeps no state.
 */
#include "ShownNameSingleton.h"

#include "ShownName.h"

QString ShownNameSingleton::marked(const QString &name)
{
    return ShownName::marked(name);
}

QString ShownNameSingleton::edited(const QString &name, const QString &editedText)
{
    return ShownName::edited(name, editedText);
}

QString ShownNameSingleton::isolated(const QString &name)
{
    return ShownName::isolated(name);
}
