#pragma once

#include <QString>

#include <optional>

// A modal "open" dialog that picks a Photos library. Runs on the main thread
// and returns when the user has closed it.
class OpenPanel {
public:
    struct Settings {
        std::optional<QString> startingFolder; // nullopt: wherever it would open
        QString message;                       // what to choose, shown with the folders
    };

    virtual ~OpenPanel() = default;

    // The chosen library package, a folder whose name ends in ".photoslibrary"
    // in any letter case, or nullopt when the user cancelled. Any other
    // folder is refused while the panel stays open.
    [[nodiscard]] virtual std::optional<QString> run(const Settings &settings) = 0;
};
