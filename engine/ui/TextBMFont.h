#pragma once
// A text widget in a bitmap font (".fnt"): its label draws the font's glyphs
// and the content size follows the text by the font's advances. A font file
// that cannot be read is kept as the name but the text stays in the font it
// had (the system font at first), with a log line.
#include <string>

#include "engine/ui/Text.h"

namespace engine::ui {

class TextBMFont : public Text {
public:
    static TextBMFont* create();   // autoreleased, empty, no font file
    static TextBMFont* create(const std::string& text, const std::string& fntFile);

    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return _fntFile; }
    int getStringLength() const;

protected:
    TextBMFont() = default;

private:
    std::string _fntFile;
};

}  // namespace engine::ui
