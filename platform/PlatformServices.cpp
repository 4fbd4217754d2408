#include "PlatformServices.h"

#include "DesktopWorkspace.h"
#include "FileDialogSavePanel.h"
#include "LocalPhotosService.h"

#include <optional>

namespace {

// Only ever touched on the main thread, where models are created.
std::optional<PlatformServices> &installed()
{
    static std::optional<PlatformServices> services;
    return services;
}

} // namespace

PlatformServices PlatformServices::system()
{
    return {std::make_shared<LocalPhotosService>(), std::make_shared<FileDialogSavePanel>(),
            std::make_shared<DesktopWorkspace>()};
}

PlatformServices PlatformServices::current()
{
    if (!installed())
        installed() = system();
    return *installed();
}

void PlatformServices::install(PlatformServices services)
{
    installed() = std::move(services);
}
