#pragma once

#include <QQuickItem>
#include <QString>

// The item named `name` under `root` (itself included), or null.
inline QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (root == nullptr || root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}
