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
    // Where the user lets the program read the library at `library`, to be
    // opened with openUrl(): the system's settings page for it, or a folder
    // whose permissions the user can change. This default serves a desktop
    // without such a page: the library, else the folder meant to hold it,
    // else the home folder, whichever exists first.
    [[nodiscard]] virtual QUrl diskAccessSettings(const QString &library) const;
    // The text of the button that reveals a saved file, translated, in the
    // words of this system's file manager: "Show in Finder" on a Mac,
    // "Show in Folder" elsewhere.
    [[nodiscard]] virtual QString revealButtonText() const;
};
