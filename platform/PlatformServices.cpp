#include "PlatformServices.h"

#include <optional>

namespace {

// Only ever touched on the main thread, where models are created.
std::optional<PlatformServices> &installed()
{
    static std::optional<PlatformServices> services;
    return services;
}

} // namespace

// system() belongs to the backend: each backend folder defines it in its
// SystemServices source, and the build compiles exactly one of them.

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
