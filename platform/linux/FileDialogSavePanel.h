#pragma once

#include "SavePanel.h"

#include <QByteArray>

// The save panel as a modal Qt file dialog. What the dialog keeps of itself
// from one opening to the next stays in memory, never in a settings file.
class FileDialogSavePanel : public SavePanel {
public:
    [[nodiscard]] std::optional<QString> run(const Settings &settings) override;

private:
    QByteArray m_state;
};
