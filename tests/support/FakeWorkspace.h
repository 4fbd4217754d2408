#pragma once

#include "Workspace.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <optional>

// Records what the program asked the desktop to show or open, and answers
// that it could, or, with `canShow` false, that there is nothing to show it.
class FakeWorkspace : public Workspace {
public:
    QStringList revealed;
    QList<QUrl> opened;
    bool canShow = true;
    // With answerLater, revealFile() keeps its answer here until the test
    // gives it, as a file manager started on demand would.
    bool answerLater = false;
    QList<Shown> unanswered;

    void revealFile(const QString &path, Shown shown) override
    {
        revealed.append(path);
        if (answerLater)
            unanswered.append(std::move(shown));
        else
            shown(canShow);
    }
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return canShow;
    }
    // Set: the page this desktop keeps its disk access settings on, as a
    // Mac does; unset: the default's nearest folder.
    std::optional<QUrl> settingsPage;
    QUrl diskAccessSettings(const QString &library) const override
    {
        return settingsPage ? *settingsPage : Workspace::diskAccessSettings(library);
    }
};
