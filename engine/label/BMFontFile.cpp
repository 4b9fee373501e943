#include "engine/label/BMFontFile.h"

#include <charconv>
#include <optional>

namespace engine {

namespace {

bool isScalarValue(long long id) { return id >= 0 && id <= 0x10FFFF && !(id >= 0xD800 && id <= 0xDFFF); }

// One line's tag and its key=value pairs, in order.
struct Line {
    std::string_view tag;
    std::vector<std::pair<std::string_view, std::string_view>> values;

    std::optional<std::string_view> text(std::string_view key) const {
        for (const auto& [k, v] : values)
            if (k == key) return v;
        return std::nullopt;
    }
    std::optional<int> number(std::string_view key) const {
        const auto value = text(key);
        if (!value) return std::nullopt;
        int n = 0;
        const char* end = value->data() + value->size();
        const auto [ptr, ec] = std::from_chars(value->data(), end, n);
        if (ec != std::errc() || ptr != end) return std::nullopt;
        return n;
    }
    int numberOr(std::string_view key, int fallback) const { return number(key).value_or(fallback); }
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

Line splitLine(std::string_view line) {
    Line out;
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < line.size() && isBlank(line[i])) ++i;
    };
    skipBlanks();
    const size_t tagStart = i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    out.tag = line.substr(tagStart, i - tagStart);
    while (true) {
        skipBlanks();
        if (i >= line.size()) break;
        const size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && !isBlank(line[i])) ++i;
        const std::string_view key = line.substr(keyStart, i - keyStart);
        if (i >= line.size() || line[i] != '=') continue;   // a key without a value
        ++i;
        std::string_view value;
        if (i < line.size() && line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            const size_t end = close == std::string_view::npos ? line.size() : close;
            value = line.substr(i + 1, end - i - 1);
            i = close == std::string_view::npos ? line.size() : close + 1;
        } else {
            const size_t valueStart = i;
            while (i < line.size() && !isBlank(line[i])) ++i;
            value = line.substr(valueStart, i - valueStart);
        }
        out.values.emplace_back(key, value);
    }
    return out;
}

bool fail(std::string* error, const char* reason) {
    if (error) *error = reason;
    return false;
}

// A page's file name that stays in the font's folder.
bool safePageName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    if (name.find(':') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

int BMFontFile::kerning(char32_t first, char32_t second) const {
    auto it = kernings.find({first, second});
    return it == kernings.end() ? 0 : it->second;
}

bool parseBMFont(std::string_view text, BMFontFile* out, std::string* error) {
    *out = BMFontFile{};
    bool common = false;
    std::vector<bool> pageGiven;
    std::vector<std::pair<char32_t, BMFontChar>> pending;   // checked once the pages are known
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const Line line = splitLine(text.substr(start, end - start));
        start = end + 1;
        if (line.tag == "info") {
            out->face = std::string(line.text("face").value_or(""));
            out->size = line.numberOr("size", 0);
        } else if (line.tag == "common") {
            if (common) return fail(error, "a second common line");
            common = true;
            out->lineHeight = line.numberOr("lineHeight", 0);
            out->base = line.numberOr("base", 0);
            out->scaleW = std::max(line.numberOr("scaleW", 0), 0);
            out->scaleH = std::max(line.numberOr("scaleH", 0), 0);
            const int pages = line.numberOr("pages", 0);
            if (out->lineHeight < 1) return fail(error, "a line height below 1");
            if (pages < 1) return fail(error, "no page");
            if (pages > BMFontFile::kMaxPages) return fail(error, "too many pages");
            out->pages.assign(static_cast<size_t>(pages), std::string());
            pageGiven.assign(static_cast<size_t>(pages), false);
        } else if (line.tag == "page") {
            if (!common) return fail(error, "a page before the common line");
            const auto id = line.number("id");
            if (!id || *id < 0 || *id >= static_cast<int>(out->pages.size())) return fail(error, "a page id out of range");
            if (pageGiven[static_cast<size_t>(*id)]) return fail(error, "a page given twice");
            const std::string_view file = line.text("file").value_or("");
            if (file.empty()) return fail(error, "a page without a file");
            if (!safePageName(file)) return fail(error, "a page file outside the font's folder");
            pageGiven[static_cast<size_t>(*id)] = true;
            out->pages[static_cast<size_t>(*id)] = std::string(file);
        } else if (line.tag == "char") {
            const auto id = line.number("id");
            BMFontChar c;
            c.x = line.numberOr("x", -1);
            c.y = line.numberOr("y", -1);
            c.width = line.numberOr("width", -1);
            c.height = line.numberOr("height", -1);
            c.xOffset = line.numberOr("xoffset", 0);
            c.yOffset = line.numberOr("yoffset", 0);
            c.xAdvance = line.numberOr("xadvance", 0);
            c.page = line.numberOr("page", 0);
            if (!id || !isScalarValue(*id) || pending.size() >= BMFontFile::kMaxChars) {
                ++out->droppedChars;
                continue;
            }
            pending.emplace_back(static_cast<char32_t>(*id), c);
        } else if (line.tag == "kerning") {
            const auto first = line.number("first"), second = line.number("second");
            if (!first || !second || !isScalarValue(*first) || !isScalarValue(*second)) continue;
            if (out->kernings.size() >= BMFontFile::kMaxKernings) continue;
            out->kernings[{static_cast<char32_t>(*first), static_cast<char32_t>(*second)}] = line.numberOr("amount", 0);
        }
    }
    if (!common) return fail(error, "no common line");
    for (size_t page = 0; page < pageGiven.size(); ++page)
        if (!pageGiven[page]) return fail(error, "a page without its page line");
    for (const auto& [id, c] : pending) {
        const bool onPage = c.page >= 0 && c.page < static_cast<int>(out->pages.size());
        // Sides and corners checked in 64 bits: their sums may pass the int range.
        const bool inside = c.x >= 0 && c.y >= 0 && c.width >= 0 && c.height >= 0 &&
                            (out->scaleW == 0 || int64_t{c.x} + c.width <= out->scaleW) &&
                            (out->scaleH == 0 || int64_t{c.y} + c.height <= out->scaleH);
        if (!onPage || !inside) {
            ++out->droppedChars;
            continue;
        }
        out->chars[id] = c;
    }
    return true;
}

}  // namespace engine
