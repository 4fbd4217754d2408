#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// The desktop around the program: the file manager and the URL handler.
// Either can be missing (a bare window manager has neither), so both say
// whether they could show anything; the screens then tell the user where
// to go instead.
class Workspace {
public:
    // Called once on the main thread with true when the desktop showed the
    // file or its folder, false when nothing could; possibly before
    // revealFile() returns, possibly seconds later.
    using Shown = std::function<void(bool shown)>;

    virtual ~Workspace() = default;

    // Brings the file manager to the front with the file selected.
    virtual void revealFile(const QString &path, Shown shown) = 0;
    // Hands a URL to the desktop's handler; false when no handler took it.
    [[nodiscard]] virtual bool openUrl(const QUrl &url) = 0;
};
