#pragma once

#include "SavePanel.h"

#include <QString>

// A save panel that answers at once with the same file, as if the user had
// pressed Save without looking: the save's figures then hold no waiting.
class AnsweringSavePanel : public SavePanel {
public:
    explicit AnsweringSavePanel(QString destination)
        : m_destination(std::move(destination))
    {
    }

    [[nodiscard]] std::optional<QString> run(const Settings &) override { return m_destination; }

private:
    QString m_destination;
};
