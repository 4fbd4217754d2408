#include "PlatformServices.h"

// The services of a build without a platform backend, which exists to show
// that everything else compiles without one. Nothing here pretends to work:
// Photos access is restricted, the save and open panels are cancelled at once, and the
// desktop shows nothing.

namespace {

class UnavailablePhotosLibrary : public PhotosLibrary {
public:
    [[nodiscard]] QHash<QString, std::optional<QString>>
    cloudIdentifierMappings(const QStringList &) override
    {
        return {};
    }
};

class UnavailablePhotosService : public PhotosService {
public:
    [[nodiscard]] int authorizationStatus() override { return restricted; }
    [[nodiscard]] int requestAuthorization() override { return restricted; }
    [[nodiscard]] std::unique_ptr<PhotosLibrary> sharedLibrary() override
    {
        return std::make_unique<UnavailablePhotosLibrary>();
    }
};

class UnavailableSavePanel : public SavePanel {
public:
    [[nodiscard]] std::optional<QString> run(const Settings &) override { return std::nullopt; }
};

class UnavailableOpenPanel : public OpenPanel {
public:
    [[nodiscard]] std::optional<QString> run(const Settings &) override { return std::nullopt; }
};

class UnavailableWorkspace : public Workspace {
public:
    void revealFile(const QString &, Shown shown) override { shown(false); }
    bool openUrl(const QUrl &) override { return false; }
};

} // namespace

PlatformServices PlatformServices::system()
{
    return {.photos = std::make_shared<UnavailablePhotosService>(),
            .savePanel = std::make_shared<UnavailableSavePanel>(),
            .workspace = std::make_shared<UnavailableWorkspace>(),
            .openPanel = std::make_shared<UnavailableOpenPanel>()};
}
