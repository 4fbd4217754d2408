/*
 * Assembles the desktop's services behind the shared interfaces; each call to system() makes four
 * new objects, so two results share no service instance.
 */
#include "PlatformServices.h"

#include "DesktopWorkspace.h"
#include "FileDialogOpenPanel.h"
#include "FileDialogSavePanel.h"
#include "LocalPhotosService.h"

PlatformServices PlatformServices::system()
{
    return {.photos = std::make_shared<LocalPhotosService>(),
            .savePanel = std::make_shared<FileDialogSavePanel>(),
            .workspace = std::make_shared<DesktopWorkspace>(),
            .openPanel = std::make_shared<FileDialogOpenPanel>()};
}
