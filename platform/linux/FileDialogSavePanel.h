#pragma once

#include "SavePanel.h"

// The save panel as a modal Qt file dialog.
class FileDialogSavePanel : public SavePanel {
public:
    [[nodiscard]] std::optional<QString> run(const Settings &settings) override;
};
