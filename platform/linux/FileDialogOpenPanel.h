#pragma once

#include "OpenPanel.h"

#include <QByteArray>

// The open panel as a modal Qt file dialog that chooses folders. What the
// dialog keeps of itself from one opening to the next stays in memory.
class FileDialogOpenPanel : public OpenPanel {
public:
    [[nodiscard]] std::optional<QString> run(const Settings &settings) override;

private:
    QByteArray m_state;
};
