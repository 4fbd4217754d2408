#include "JpegDecoder.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio> // jpeglib.h uses FILE without including it
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace JpegDecoder {

namespace {

// The library ends a failed call by calling error_exit, which must not
// return: it jumps back to where the decoding began.
struct Failure {
    jpeg_error_mgr manager; // first, so that the library's pointer is ours
    std::jmp_buf jump;
};

[[noreturn]] void jumpBack(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<Failure *>(info->err)->jump, 1);
}

// Warnings are still counted; only their printing to standard error stops.
void printNothing(j_common_ptr)
{
}

struct Request {
    QByteArrayView bytes;
    QSize size;
    QRect cut;
    unsigned int denominator = 1;
    qint64 memory = 0;
};

// Owns the library's decompression state: zeroed, so that destroying it is
// safe even when its creation failed.
class Decompression {
public:
    Decompression()
    {
        info.err = jpeg_std_error(&failure.manager);
        failure.manager.error_exit = jumpBack;
        failure.manager.output_message = printNothing;
    }
    ~Decompression() { jpeg_destroy_decompress(&info); }
    Decompression(const Decompression &) = delete;
    Decompression &operator=(const Decompression &) = delete;

    jpeg_decompress_struct info{};
    Failure failure{};
};

// Every object that outlives a jump back is made by the caller: from the
// setjmp on, this function creates none that would need destroying.
bool decode(Decompression &decompression, const Request &request, QImage &picture,
            std::vector<JSAMPLE> &row)
{
    jpeg_decompress_struct &info = decompression.info;
    if (setjmp(decompression.failure.jump) != 0)
        return false;
    jpeg_create_decompress(&info);
    // The library refuses to hold more than this in its whole-picture
    // buffers; it has no disk to move them to.
    info.mem->max_memory_to_use = long(request.memory);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(request.bytes.data()),
                 static_cast<unsigned long>(request.bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    if (JDIMENSION(request.size.width()) != info.image_width
        || JDIMENSION(request.size.height()) != info.image_height)
        return false;
    if (info.jpeg_color_space != JCS_GRAYSCALE && info.jpeg_color_space != JCS_YCbCr
        && info.jpeg_color_space != JCS_RGB)
        return false;
    // Blue, green, red and a byte of 0xFF: QImage's RGB32 in memory.
    info.out_color_space = JCS_EXT_BGRX;
    info.scale_num = 1;
    info.scale_denom = request.denominator;
    if (!jpeg_start_decompress(&info) || info.output_components != 4)
        return false;

    const double scale = 1.0 / request.denominator;
    const int width = int(info.output_width);
    const int height = int(info.output_height);
    const int side = std::clamp(int(std::lround(request.cut.width() * scale)), 1,
                                std::min(width, height));
    const int left = std::clamp(int(std::lround(request.cut.x() * scale)), 0, width - side);
    const int top = std::clamp(int(std::lround(request.cut.y() * scale)), 0, height - side);
    picture = QImage(side, side, QImage::Format_RGB32);
    if (picture.isNull())
        return false;
    row.resize(size_t(width) * 4);
    // Every row is decoded, not only the cut's: damage anywhere in the file
    // shows only to a decoder that reads all of it.
    while (info.output_scanline < info.output_height) {
        const int y = int(info.output_scanline);
        JSAMPROW rows[] = {row.data()};
        if (jpeg_read_scanlines(&info, rows, 1) != 1)
            return false;
        if (y >= top && y < top + side)
            std::memcpy(picture.scanLine(y - top), row.data() + size_t(left) * 4, size_t(side) * 4);
    }
    jpeg_finish_decompress(&info);
    return info.err->num_warnings == 0;
}

} // namespace

QImage cut(QByteArrayView bytes, QSize size, QRect cut, int least, qint64 memory)
{
    if (size.isEmpty() || cut.isEmpty() || bytes.isEmpty())
        return {};
    Request request{bytes, size, cut, 1, memory};
    for (const unsigned int denominator : {8U, 4U, 2U}) {
        if (cut.width() >= least * int(denominator)) {
            request.denominator = denominator;
            break;
        }
    }
    Decompression decompression;
    QImage picture;
    std::vector<JSAMPLE> row;
    if (!decode(decompression, request, picture, row))
        return {};
    return picture;
}

} // namespace JpegDecoder
