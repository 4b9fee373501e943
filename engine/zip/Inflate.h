#pragma once
// Inflating a whole deflate stream held in memory, zlib- or gzip-wrapped (told
// apart by its header), into at most `limit` bytes. A stream that is cut short,
// corrupt, followed by anything but its end, or longer than the limit once
// inflated fails and leaves out empty: an untrusted stream never inflates past
// the limit.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

bool inflateBounded(std::string_view packed, size_t limit, std::string* out);

// Whether the bytes open with a gzip or a zlib header.
bool looksDeflated(std::string_view bytes);

}  // namespace engine
