#pragma once
// The text form of a bitmap font description (".fnt"): lines of a tag and
// key=value pairs, values bare or in double quotes. The tags read:
//   info     face="..." size=N                      (optional)
//   common   lineHeight=N base=N scaleW=N scaleH=N pages=N   (required, once)
//   page     id=N file="name.png"                   (one per page, ids 0 .. pages-1)
//   chars    count=N                                (ignored: the char lines count)
//   char     id=N x y width height xoffset yoffset xadvance page
//   kerning  first=N second=N amount=N
// Other tags and keys are ignored. A file is refused (false, with the reason)
// without a common line, with a line height below 1, with no page, more than
// kMaxPages, a page id outside 0 .. pages-1 or given twice, a page without a
// file name, or a file name that leaves the font's folder (absolute or "..").
// A char line is dropped when its id is not a Unicode scalar value (negative,
// a surrogate, past U+10FFFF), when it names a page the file does not have, when
// its rectangle has a negative side or lies outside the page (scaleW x scaleH
// when those are given); a later line of the same id replaces an earlier one.
// A kerning between ids that are not scalar values is dropped. Numbers out of
// the int range count as missing. At most kMaxChars chars and kMaxKernings
// kernings are kept (the rest dropped), so a hostile file takes bounded memory.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct BMFontChar {
    int x = 0, y = 0, width = 0, height = 0;   // on its page, pixels, y down
    int xOffset = 0, yOffset = 0;              // from the pen and the line's top
    int xAdvance = 0;
    int page = 0;
};

struct BMFontFile {
    static constexpr int kMaxPages = 64;
    static constexpr size_t kMaxChars = 65536;
    static constexpr size_t kMaxKernings = 65536;

    std::string face;
    int size = 0;
    int lineHeight = 0;
    int base = 0;
    int scaleW = 0, scaleH = 0;                 // 0 when not given
    std::vector<std::string> pages;             // file names by page id, as written
    std::map<char32_t, BMFontChar> chars;
    std::map<std::pair<char32_t, char32_t>, int> kernings;
    size_t droppedChars = 0;                    // char lines dropped by the rules above

    // The kerning from `first` to `second` (0 when none).
    int kerning(char32_t first, char32_t second) const;
};

// Reads the text; false with `error` set (when given) for a refused file, `out`
// then left in an unspecified state.
bool parseBMFont(std::string_view text, BMFontFile* out, std::string* error = nullptr);

}  // namespace engine
