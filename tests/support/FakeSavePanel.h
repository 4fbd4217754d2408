#pragma once

#include "SavePanel.h"

#include <QList>

// Answers with a scripted location (or a cancel) and records what it was shown.
class FakeSavePanel : public SavePanel {
public:
    std::optional<QString> answer;
    QList<Settings> shown;

    std::optional<QString> run(const Settings &settings) override
    {
        shown.append(settings);
        return answer;
    }
};
