#include "engine/zip/Inflate.h"

#include <zlib.h>

#include <algorithm>

namespace engine {

bool inflateBounded(std::string_view packed, size_t limit, std::string* out) {
    out->clear();
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return false;   // 32: zlib or gzip header
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(std::min<size_t>(packed.size(), UINT32_MAX));
    constexpr size_t kChunk = 64 * 1024;
    int rc = Z_OK;
    while (rc == Z_OK) {
        const size_t used = out->size();
        // One byte past the limit shows a stream that is too long.
        const size_t room = std::min(kChunk, limit + 1 - used);
        out->resize(used + room);
        stream.next_out = reinterpret_cast<Bytef*>(out->data() + used);
        stream.avail_out = static_cast<uInt>(room);
        rc = inflate(&stream, Z_NO_FLUSH);
        out->resize(used + room - stream.avail_out);
        if (out->size() > limit) rc = Z_BUF_ERROR;
        if (rc == Z_BUF_ERROR && stream.avail_in == 0) break;   // cut short
    }
    const bool ok = rc == Z_STREAM_END && stream.avail_in == 0 && packed.size() <= UINT32_MAX;
    inflateEnd(&stream);
    if (!ok) {
        out->clear();
        out->shrink_to_fit();
    }
    return ok;
}

bool looksDeflated(std::string_view bytes) {
    if (bytes.size() < 2) return false;
    const auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
    if (b0 == 0x1f && b1 == 0x8b) return true;                                // gzip
    return (b0 & 0x0f) == 8 && (b0 >> 4) <= 7 && ((b0 << 8) | b1) % 31 == 0;   // zlib: deflate, window, check
}

}  // namespace engine
