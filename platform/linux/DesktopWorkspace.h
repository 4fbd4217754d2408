#pragma once

#include "Workspace.h"

// The freedesktop file manager over D-Bus, with the URL handler as fallback.
class DesktopWorkspace : public Workspace {
public:
    void revealFile(const QString &path, Shown shown) override;
    [[nodiscard]] bool openUrl(const QUrl &url) override;
};
