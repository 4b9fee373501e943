#include "engine/image/JpegWriter.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <vector>
// libjpeg's header needs size_t and FILE declared first.
#include <jpeglib.h>

#include "engine/base/Log.h"

namespace engine {
namespace {

struct JpegErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void jpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }

// No object with a destructor lives in this frame, so libjpeg's longjmp on an
// error skips nothing; `row` is the caller's buffer of width x 3 bytes.
bool compress(std::FILE* file, const unsigned char* rgba, int width, int height, int quality, unsigned char* row) {
    jpeg_compress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegFail;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t stride = static_cast<size_t>(width) * 4;
    while (info.next_scanline < info.image_height) {
        const unsigned char* source = rgba + stride * (static_cast<size_t>(height) - 1 - info.next_scanline);
        for (int x = 0; x < width; ++x) {
            row[x * 3] = source[x * 4];
            row[x * 3 + 1] = source[x * 4 + 1];
            row[x * 3 + 2] = source[x * 4 + 2];
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

bool writeJpegBottomUp(const std::string& path, const unsigned char* rgba, int width, int height, int quality) {
    if (!rgba || width <= 0 || height <= 0) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        log("JPEG: cannot write %s", path.c_str());
        return false;
    }
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    const bool written = compress(file, rgba, width, height, std::clamp(quality, 1, 100), row.data());
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        log("JPEG: cannot write %s", path.c_str());
        std::remove(path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
