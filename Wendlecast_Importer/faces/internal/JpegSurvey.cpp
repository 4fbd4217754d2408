#include "JpegSurvey.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uchar startOfImage = 0xD8;
constexpr uchar endOfImage = 0xD9;
constexpr uchar startOfScan = 0xDA;

// Markers that stand alone, without a length: the restart markers and TEM.
bool standsAlone(uchar marker)
{
    return (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01;
}

// C0 to CF start a frame, but for C4 (Huffman tables), C8 (reserved) and CC
// (arithmetic conditioning).
bool startsAFrame(uchar marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Baseline, extended and progressive frames, Huffman or arithmetic coded:
// the ones the decoder knows.
bool decodable(uchar marker)
{
    return marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA;
}

bool isProgressive(uchar marker)
{
    return marker == 0xC2 || marker == 0xCA;
}

qint64 blocks(qint64 samples, int factor, int largestFactor)
{
    // Each component's blocks of 8 samples, at its share of the picture,
    // rounded up to whole groups of its sampling factor as the decoder
    // allocates them.
    const qint64 count = (samples * factor + largestFactor * 8 - 1) / (largestFactor * 8);
    return (count + factor - 1) / factor * factor;
}

class Walk {
public:
    explicit Walk(QByteArrayView bytes)
        : m_bytes(reinterpret_cast<const uchar *>(bytes.data()))
        , m_size(bytes.size())
    {
    }

    [[nodiscard]] std::optional<JpegSurvey> survey()
    {
        if (m_size < 4 || m_bytes[0] != 0xFF || m_bytes[1] != startOfImage)
            return std::nullopt;
        m_at = 2;
        while (true) {
            const std::optional<uchar> marker = nextMarker();
            if (!marker || *marker == startOfImage || *marker == 0x00)
                return std::nullopt;
            if (*marker == endOfImage)
                break;
            if (standsAlone(*marker))
                continue;
            if (!segment(*marker))
                return std::nullopt;
        }
        if (!m_frame || m_survey.scans == 0)
            return std::nullopt;
        return m_survey;
    }

private:
    // The marker at the walk's place, after any fill bytes; none where the
    // file holds anything else there.
    std::optional<uchar> nextMarker()
    {
        if (m_at >= m_size || m_bytes[m_at] != 0xFF)
            return std::nullopt;
        while (m_at < m_size && m_bytes[m_at] == 0xFF)
            ++m_at;
        if (m_at >= m_size)
            return std::nullopt;
        return m_bytes[m_at++];
    }

    bool segment(uchar marker)
    {
        if (m_size - m_at < 2)
            return false;
        const qsizetype length = (qsizetype(m_bytes[m_at]) << 8) | m_bytes[m_at + 1];
        if (length < 2 || length > m_size - m_at)
            return false;
        const uchar *body = m_bytes + m_at + 2;
        const qsizetype bodySize = length - 2;
        m_at += length;
        if (startsAFrame(marker))
            return frame(marker, body, bodySize);
        if (marker == startOfScan) {
            if (!m_frame)
                return false;
            ++m_survey.scans;
            skipCodedData();
        }
        return true;
    }

    bool frame(uchar marker, const uchar *body, qsizetype size)
    {
        if (m_frame || !decodable(marker) || size < 6)
            return false;
        m_frame = true;
        const int precision = body[0];
        const int height = (body[1] << 8) | body[2];
        const int width = (body[3] << 8) | body[4];
        const int components = body[5];
        // The decoder is built for 8-bit samples, and a height of 0 (to be
        // given at the end) is one it refuses.
        if (precision != 8 || width == 0 || height == 0 || components < 1 || components > 4
            || size < 6 + 3 * components)
            return false;
        int largestH = 1;
        int largestV = 1;
        for (int c = 0; c < components; ++c) {
            const int h = body[7 + 3 * c] >> 4;
            const int v = body[7 + 3 * c] & 0x0F;
            if (h < 1 || h > 4 || v < 1 || v > 4)
                return false;
            largestH = std::max(largestH, h);
            largestV = std::max(largestV, v);
        }
        qint64 coefficients = 0;
        for (int c = 0; c < components; ++c) {
            const int h = body[7 + 3 * c] >> 4;
            const int v = body[7 + 3 * c] & 0x0F;
            coefficients += blocks(width, h, largestH) * blocks(height, v, largestV) * 64 * 2;
        }
        m_survey.size = QSize(width, height);
        m_survey.progressive = isProgressive(marker);
        m_survey.coefficientBytes = coefficients;
        return true;
    }

    // Past a scan's coded data, to the marker that ends it. In the data an
    // FF is followed by 00 (a stuffed byte) or a restart marker; any other
    // byte after an FF starts the next marker.
    void skipCodedData()
    {
        while (m_at < m_size) {
            const void *found = std::memchr(m_bytes + m_at, 0xFF, size_t(m_size - m_at));
            if (found == nullptr)
                break;
            const qsizetype at = static_cast<const uchar *>(found) - m_bytes;
            if (at + 1 >= m_size)
                break;
            const uchar next = m_bytes[at + 1];
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                m_at = at + 2;
                continue;
            }
            m_at = at;
            return;
        }
        m_at = m_size; // no marker after it: the file is cut short
    }

    const uchar *m_bytes;
    qsizetype m_size;
    qsizetype m_at = 0;
    bool m_frame = false;
    JpegSurvey m_survey;
};

} // namespace

std::optional<JpegSurvey> JpegSurvey::of(QByteArrayView bytes)
{
    return Walk(bytes).survey();
}
