#pragma once
// Which image writer a file name asks for, by its ending (case ignored): ".png"
// for PNG, ".jpg" or ".jpeg" for JPEG; any other name, or an ending alone (a
// name is more than its ending), asks for none.
#include <cctype>
#include <cstring>
#include <string>

namespace engine {

enum class ImageFileKind { None, Png, Jpeg };

inline ImageFileKind imageFileKindOf(const std::string& path) {
    auto endsWith = [&path](const char* suffix) {
        const size_t n = std::strlen(suffix);
        if (path.size() <= n) return false;
        for (size_t i = 0; i < n; ++i) {
            if (std::tolower(static_cast<unsigned char>(path[path.size() - n + i])) != suffix[i]) return false;
        }
        return true;
    };
    if (endsWith(".png")) return ImageFileKind::Png;
    if (endsWith(".jpg") || endsWith(".jpeg")) return ImageFileKind::Jpeg;
    return ImageFileKind::None;
}

}  // namespace engine
