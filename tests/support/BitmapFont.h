#pragma once
// A small bitmap font for tests: a ".fnt" text file and its one page image,
// written into a temporary folder. The page is 64 x 32 pixels, opaque white
// boxes on transparent black; the font's line is 12 pixels high (base 10).
//   'a' .. 'j' and '0' .. '9': a 5 x 8 box each, 6 pixels apart (letters from
//   (0, 0), digits from (0, 10)), xoffset 1, yoffset 2, xadvance 7
//   ' ': no box, xadvance 4
//   kerning 'a' then 'b': -2
#include <string>

#include "support/TestSupport.h"

namespace testsupport {

// The .fnt text naming `pageName` as its page 0.
std::string bitmapFontText(const std::string& pageName);
// The page image's PNG bytes.
std::string bitmapFontPage();
// Writes `fntName` and its page (the same name with ".png" for ".fnt") into the
// folder; the .fnt's full path.
std::string writeBitmapFont(const TempDir& dir, const std::string& fntName);

}  // namespace testsupport
