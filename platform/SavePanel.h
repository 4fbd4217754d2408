#pragma once

#include <QString>

#include <optional>

// A modal "save as" dialog. Runs on the main thread and returns when the
// user has closed it.
class SavePanel {
public:
    struct Settings {
        QString proposedName;                  // the file name field
        std::optional<QString> startingFolder; // nullopt: wherever it would open
        QString message;                       // shown above the file list
    };

    virtual ~SavePanel() = default;

    // The confirmed file location, whose name ends in ".json" in any letter
    // case (".json" is added to any other name before the user is asked
    // about replacing a file), or nullopt when the user cancelled.
    [[nodiscard]] virtual std::optional<QString> run(const Settings &settings) = 0;
};
