#pragma once

#include <QString>
#include <QUrl>

// The desktop around the program: the file manager and the URL handler.
class Workspace {
public:
    virtual ~Workspace() = default;

    // Brings the file manager to the front with the file selected.
    virtual void revealFile(const QString &path) = 0;
    // Hands a URL to the desktop's handler; whether it worked is not reported.
    virtual void openUrl(const QUrl &url) = 0;
};
