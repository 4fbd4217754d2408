#pragma once

#include "Workspace.h"

// A desktop without a file manager or URL handler: nothing the benchmark
// does may open a window of another program.
class QuietWorkspace : public Workspace {
public:
    void revealFile(const QString &, Shown shown) override { shown(false); }
    bool openUrl(const QUrl &) override { return false; }
};
