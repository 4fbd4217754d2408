/*
 * Sizes a generated library from one scale factor: the four counts grow with it, while the shares
 * stay fixed, so the mix remains about the same at any scale.
 */
#include "BenchLibraries.h"

#include <algorithm>

namespace BenchLibraries {

SyntheticLibrary::Config atScale(double scale, quint64 seed, SyntheticLibrary::Schema schema)
{
    const auto scaled = [scale](double count) {
        // Fractions are cut off, but no count falls below 1: at scale 0.001, 500 named persons
        // give 0.5, cut to 0 and raised to 1.
        return std::max<qint64>(1, qint64(count * scale));
    };
    SyntheticLibrary::Config config;
    config.assets = scaled(200'000);
    config.faces = scaled(600'000);
    config.persons = scaled(2'000);
    config.namedPersons = scaled(500);
    config.namedFaceShare = 0.64;
    config.petShare = 0.08;
    config.hiddenPersonShare = 0.03;
    config.mergedShare = 0.03;
    config.hiddenShare = 0.05;
    config.groupPhotoShare = 0.15;
    config.cloudShare = 0.9;
    config.seed = seed;
    config.schema = schema;
    return config;
}

} // namespace BenchLibraries
