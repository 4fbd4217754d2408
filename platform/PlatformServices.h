#pragma once

#include "OpenPanel.h"
#include "PhotosService.h"
#include "SavePanel.h"
#include "Workspace.h"

#include <memory>

// The platform services one ImporterModel uses. The model is created by the
// window's QML, so it takes the set installed here; tests install fakes.
struct PlatformServices {
    std::shared_ptr<PhotosService> photos;
    std::shared_ptr<SavePanel> savePanel;
    std::shared_ptr<Workspace> workspace;
    // Last, and empty unless given: a model without one offers no other library.
    std::shared_ptr<OpenPanel> openPanel = nullptr;

    // The real services of this desktop.
    [[nodiscard]] static PlatformServices system();

    // The set a new model takes: whatever was installed last, or system().
    [[nodiscard]] static PlatformServices current();
    static void install(PlatformServices services);
};
