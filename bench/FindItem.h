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

// The list of rows under `root` once it shows on screen with a row in it,
// else null. The list is made hidden, behind the reading screen.
inline QQuickItem *shownRows(QQuickItem *root)
{
    QQuickItem *list = findItem(root, QStringLiteral("rows"));
    return list != nullptr && list->isVisible() && list->property("count").toInt() > 0 ? list
                                                                                         : nullptr;
}
