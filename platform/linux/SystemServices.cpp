#include "PlatformServices.h"

#include "DesktopWorkspace.h"
#include "FileDialogSavePanel.h"
#include "LocalPhotosService.h"

PlatformServices PlatformServices::system()
{
    return {std::make_shared<LocalPhotosService>(), std::make_shared<FileDialogSavePanel>(),
            std::make_shared<DesktopWorkspace>()};
}
