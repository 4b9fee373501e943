#include "support/BitmapFont.h"

#include "support/ImageEncoder.h"

namespace testsupport {

std::string bitmapFontText(const std::string& pageName) {
    std::string text =
        "info face=\"Test\" size=12 bold=0 italic=0 charset=\"\" unicode=1\n"
        "common lineHeight=12 base=10 scaleW=64 scaleH=32 pages=1 packed=0\n"
        "page id=0 file=\"" + pageName + "\"\n"
        "chars count=21\n"
        "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=4 page=0 chnl=15\n";
    for (int i = 0; i < 10; ++i) {
        for (int row = 0; row < 2; ++row) {
            const int id = (row == 0 ? 'a' : '0') + i;
            text += "char id=" + std::to_string(id) + " x=" + std::to_string(i * 6) + " y=" + std::to_string(row * 10) +
                    " width=5 height=8 xoffset=1 yoffset=2 xadvance=7 page=0 chnl=15\n";
        }
    }
    text += "kernings count=1\nkerning first=97 second=98 amount=-2\n";
    return text;
}

std::string bitmapFontPage() {
    PngImage image;
    image.width = 64;
    image.height = 32;
    image.colorType = 6;
    image.rows.assign(static_cast<size_t>(64 * 32 * 4), 0);
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 10; ++i)
            for (int y = row * 10; y < row * 10 + 8; ++y)
                for (int x = i * 6; x < i * 6 + 5; ++x)
                    for (int c = 0; c < 4; ++c) image.rows[static_cast<size_t>((y * 64 + x) * 4 + c)] = 255;
    const std::vector<unsigned char> bytes = encodePng(image);
    return std::string(bytes.begin(), bytes.end());
}

std::string writeBitmapFont(const TempDir& dir, const std::string& fntName) {
    std::string pageName = fntName;
    const size_t dot = pageName.rfind('.');
    if (dot != std::string::npos) pageName.erase(dot);
    pageName += ".png";
    dir.write(pageName, bitmapFontPage());
    const size_t slash = pageName.rfind('/');
    return dir.write(fntName, bitmapFontText(slash == std::string::npos ? pageName : pageName.substr(slash + 1)));
}

}  // namespace testsupport
