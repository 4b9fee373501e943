#pragma once
// The UI module's text field: a TextFieldTTF that can be a password field (drawn
// hidden behind bullets), keep its content to a maximum length in code points,
// and tell its owner of every attachment, detachment, insertion and deletion.
//
// Contract:
// - With a maximum length, insertText keeps only the whole code points that
//   still fit (nothing when none does; no event then).
// - onEvent runs after each change with ATTACH, DETACH, INSERT or DELETE (a
//   detachment only when the field was attached, a deletion only when something
//   was removed).
//
// Drawn (instead of the plain field's look): the content in the font's name,
// size and text colour, one bullet per code point in password mode, or while
// the content is empty the place-holder in its own colour; the text's lower-left
// corner at the field's origin, its size the field's content size. While the
// field has the input method a caret (TextCaret) stands after the content (at
// the start when the place-holder shows).
#include <cstddef>
#include <functional>
#include <string>

#include "engine/label/Label.h"
#include "engine/label/TextFieldTTF.h"
#include "engine/ui/TextCaret.h"

namespace engine {
namespace ui {

class UICCTextField : public TextFieldTTF {
public:
    enum class Change { ATTACH, DETACH, INSERT, DELETE };

    static UICCTextField* create();   // autoreleased

    void setPasswordEnabled(bool enabled) { _passwordEnabled = enabled; }
    bool isPasswordEnabled() const { return _passwordEnabled; }
    bool isTextHidden() const override { return _passwordEnabled || TextFieldTTF::isTextHidden(); }
    // What stands for each hidden code point (a bullet by default); an empty
    // text keeps the current one.
    void setPasswordStyleText(const std::string& text);
    const std::string& getPasswordStyleText() const { return _passwordStyleText; }

    void setMaxLengthEnabled(bool enabled) { _maxLengthEnabled = enabled; }
    bool isMaxLengthEnabled() const { return _maxLengthEnabled; }
    void setMaxLength(int length) { _maxLength = length < 0 ? 0 : length; }
    int getMaxLength() const { return _maxLength; }

    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return _placeholder; }
    void setPlaceHolderColor(const Color4B& color) { _placeholderColor = color; }
    const Color4B& getPlaceHolderColor() const { return _placeholderColor; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    // Below 1 counts as 1.
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    // The text's box (0 in a side: that side follows the text, the default):
    // the shown text wraps at its width and is placed in it by the alignments;
    // the content size is the box's.
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return _areaSize; }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const { return _hAlignment; }
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const { return _vAlignment; }
    // Whether the caret shows while the field has the input method (it does by default).
    void setCursorEnabled(bool enabled) { _cursorEnabled = enabled; }
    bool isCursorEnabled() const { return _cursorEnabled; }
    // What shows now: the content, its bullets, or the place-holder.
    std::string getShownText() const;
    // Whether the field has the input method (it shows its caret).
    bool hasFocus() const;
    // Lays the shown text out again; the content size becomes its size.
    void refresh();

    bool attachWithIME() override;
    bool detachWithIME() override;
    void insertText(const char* text, size_t length) override;
    void deleteBackward() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    ~UICCTextField() override;

    std::function<void(Change)> onEvent;

protected:
    UICCTextField() = default;
    bool init() override;

private:
    void tell(Change change);
    Label* _label = nullptr;   // retained, not a child
    TextCaret _caret;
    std::string _placeholder;
    Color4B _placeholderColor{127, 127, 127, 255};
    std::string _fontName = "sans-serif";
    float _fontSize = Label::kDefaultFontSize;
    bool _passwordEnabled = false;
    bool _cursorEnabled = true;
    Size _areaSize;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    std::string _passwordStyleText = "\u2022";
    bool _maxLengthEnabled = false;
    int _maxLength = 0;
};

}  // namespace ui
}  // namespace engine
