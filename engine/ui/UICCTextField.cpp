#include "engine/ui/UICCTextField.h"

#include <algorithm>

#include "engine/input/IMEDispatcher.h"
#include "engine/label/Label.h"
#include "engine/ui/TextLength.h"

namespace engine {
namespace ui {

UICCTextField* UICCTextField::create() {
    auto* field = new UICCTextField;
    return autoreleased(field, field->init());
}

bool UICCTextField::init() {
    if (!TextFieldTTF::init()) return false;
    _label = Label::create();
    if (!_label) return false;
    _label->retain();
    _label->setAnchorPoint(Vec2(0, 0));
    refresh();
    return true;
}

UICCTextField::~UICCTextField() {
    if (_label) _label->release();
}

void UICCTextField::setPlaceHolder(const std::string& text) {
    _placeholder = text;
    refresh();
}

void UICCTextField::setFontName(const std::string& name) {
    _fontName = name;
    refresh();
}

void UICCTextField::setFontSize(float size) {
    _fontSize = std::max(size, 1.f);
    refresh();
}

std::string UICCTextField::getShownText() const {
    const std::string& content = getString();
    if (content.empty()) return _placeholder;
    if (!isTextHidden()) return content;
    std::string bullets;
    for (size_t i = utf8CodePointCount(content); i > 0; --i) bullets += _passwordStyleText;
    return bullets;
}

void UICCTextField::setPasswordStyleText(const std::string& text) {
    if (text.empty()) return;
    _passwordStyleText = text;
    refresh();
}

bool UICCTextField::hasFocus() const {
    return IMEDispatcher::sharedDispatcher()->getAttachedDelegate() == static_cast<const IMEDelegate*>(this);
}

void UICCTextField::refresh() {
    if (!_label) return;
    const std::string shown = getShownText();
    // The label lays out (and later rasterises) again only for a change.
    if (_label->getSystemFontName() != _fontName) _label->setSystemFontName(_fontName);
    if (_label->getSystemFontSize() != _fontSize) _label->setSystemFontSize(_fontSize);
    if (_label->getString() != shown) _label->setString(shown);
    if (!(_label->getDimensions() == _areaSize)) _label->setDimensions(_areaSize.width, _areaSize.height);
    if (_label->getHorizontalAlignment() != _hAlignment || _label->getVerticalAlignment() != _vAlignment)
        _label->setAlignment(_hAlignment, _vAlignment);
    setContentSize(_label->getContentSize());
}

void UICCTextField::setTextAreaSize(const Size& size) {
    _areaSize = Size(std::max(size.width, 0.f), std::max(size.height, 0.f));
    refresh();
}

void UICCTextField::setTextHorizontalAlignment(TextHAlignment alignment) {
    _hAlignment = alignment;
    refresh();
}

void UICCTextField::setTextVerticalAlignment(TextVAlignment alignment) {
    _vAlignment = alignment;
    refresh();
}

void UICCTextField::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!_label) return;
    refresh();
    const bool placeholder = getString().empty();
    const Color4B& colour = placeholder ? _placeholderColor : getTextColor();
    if (!(_label->getTextColor() == colour)) _label->setTextColor(colour);
    if (!_label->getString().empty()) {
        _label->setColor(getDisplayedColor());
        _label->setOpacity(getDisplayedOpacity());
        _label->setGlobalZOrder(getGlobalZOrder());
        _label->visit(renderer, transform, flags);
    }
    if (!_cursorEnabled || !hasFocus()) return;
    const float x = placeholder ? 0.f : _label->getContentSize().width;
    _caret.draw(renderer, transform, flags, Vec2(x, 0), _fontSize, getTextColor(), getDisplayedOpacity(),
                getGlobalZOrder());
}

void UICCTextField::tell(Change change) {
    if (!onEvent) return;
    retain();
    const std::function<void(Change)> listener = onEvent;
    listener(change);
    release();
}

bool UICCTextField::attachWithIME() {
    if (!TextFieldTTF::attachWithIME()) return false;
    tell(Change::ATTACH);
    return true;
}

bool UICCTextField::detachWithIME() {
    if (!TextFieldTTF::detachWithIME()) return false;
    tell(Change::DETACH);
    return true;
}

void UICCTextField::insertText(const char* text, size_t length) {
    if (!text || !length) return;
    // A maximum of 0 keeps nothing.
    const size_t kept = !_maxLengthEnabled ? length
                        : _maxLength == 0  ? 0
                                           : utf8BytesThatFit(getString(), text, length, _maxLength);
    if (kept == 0) return;
    TextFieldTTF::insertText(text, kept);
    tell(Change::INSERT);
}

void UICCTextField::deleteBackward() {
    if (getString().empty()) return;
    TextFieldTTF::deleteBackward();
    tell(Change::DELETE);
}

}  // namespace ui
}  // namespace engine
