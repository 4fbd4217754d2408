#pragma once

#include <QtGlobal>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

// What the generator decides before it writes a row: the part of a library
// that every schema stores, shared by the writers of each schema.
namespace SyntheticLibrary {

class Random {
public:
    explicit Random(quint64 seed)
        : m_engine(seed)
    {
    }

    [[nodiscard]] double unit() { return double(m_engine() >> 11) * 0x1.0p-53; }
    [[nodiscard]] bool chance(double share) { return unit() < share; }
    // Uniform in [0, n); n > 0. The modulo bias is far below what matters here.
    [[nodiscard]] std::uint64_t below(std::uint64_t n) { return m_engine() % n; }
    [[nodiscard]] std::uint64_t bits() { return m_engine(); }

    template <std::size_t N>
    [[nodiscard]] std::string_view pick(const std::array<std::string_view, N> &pool)
    {
        return pool[below(N)];
    }

    // A version-4 UUID in the upper-case 8-4-4-4-12 form Photos stores.
    [[nodiscard]] std::string uuid()
    {
        std::uint64_t high = bits();
        std::uint64_t low = bits();
        high = (high & ~std::uint64_t(0xF000)) | 0x4000;
        low = (low & ~(std::uint64_t(0xC) << 60)) | (std::uint64_t(0x8) << 60);
        static constexpr char digits[] = "0123456789ABCDEF";
        std::string text(36, '-');
        int nibble = 0;
        for (std::size_t at = 0; at < text.size(); ++at) {
            if (at == 8 || at == 13 || at == 18 || at == 23)
                continue;
            const std::uint64_t word = nibble < 16 ? high : low;
            const int shift = 60 - 4 * (nibble % 16);
            text[at] = digits[(word >> shift) & 0xF];
            ++nibble;
        }
        return text;
    }

private:
    std::mt19937_64 m_engine;
};

struct Person {
    std::string fullName;
    std::string displayName;
    bool hasFullName = false;
    bool hasDisplayName = false;
    int detectionType = 1;
    bool nullDetectionType = false;
    int type = 0;
    qint64 mergeTarget = 0; // 0: not merged
    bool named = false;
};

struct Asset {
    bool trashed = false;
    bool hidden = false;
    bool cloud = false;
    bool group = false;
};

struct Face {
    qint64 person = 0; // 0: no person
    std::uint32_t asset = 0;
    bool hidden = false;
    bool invisible = false;
    bool inTrash = false;
};

} // namespace SyntheticLibrary
