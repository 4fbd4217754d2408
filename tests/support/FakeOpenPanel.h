#pragma once

#include "OpenPanel.h"

#include <QList>

// Answers with a scripted library (or a cancel) and records what it was shown.
class FakeOpenPanel : public OpenPanel {
public:
    std::optional<QString> answer;
    QList<Settings> shown;

    std::optional<QString> run(const Settings &settings) override
    {
        shown.append(settings);
        return answer;
    }
};
