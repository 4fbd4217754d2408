#pragma once

#include "Workspace.h"

#include <QList>
#include <QStringList>
#include <QUrl>

// Records what the program asked the desktop to show or open.
class FakeWorkspace : public Workspace {
public:
    QStringList revealed;
    QList<QUrl> opened;

    void revealFile(const QString &path) override { revealed.append(path); }
    void openUrl(const QUrl &url) override { opened.append(url); }
};
