#include "engine/ui/TextField.h"

namespace engine::ui {

TextField* TextField::create() {
    auto* field = new TextField;
    return autoreleased(field, field->init());
}

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize) {
    TextField* field = create();
    if (field) {
        field->setPlaceHolder(placeholder);
        field->setFontName(fontName);
        field->setFontSize(fontSize);
    }
    return field;
}

TextField::~TextField() {
    if (_renderer) _renderer->onEvent = nullptr;   // the renderer may outlive its field
}

bool TextField::init() {
    if (!Widget::init()) return false;
    _renderer = UICCTextField::create();
    _renderer->onEvent = [this](UICCTextField::Change change) { onRendererEvent(change); };
    _renderer->setFontSize(10);
    addChild(_renderer);
    setTouchEnabled(true);
    rendererChanged();
    return true;
}

void TextField::setString(const std::string& text) {
    _renderer->setString(text);
    rendererChanged();
}

void TextField::setPlaceHolder(const std::string& text) {
    _renderer->setPlaceHolder(text);
    rendererChanged();
}

void TextField::setFontName(const std::string& name) {
    _renderer->setFontName(name);
    rendererChanged();
}

void TextField::setFontSize(float size) {
    _renderer->setFontSize(size);
    rendererChanged();
}

void TextField::rendererChanged() {
    _renderer->refresh();
    adaptToRendererSize();
}

void TextField::releaseUpEvent() {
    retain();
    Widget::releaseUpEvent();
    attachWithIME();
    release();
}

void TextField::onRendererEvent(UICCTextField::Change change) {
    if (change == UICCTextField::Change::INSERT || change == UICCTextField::Change::DELETE) rendererChanged();
    if (!_eventListener) return;
    EventType type = EventType::ATTACH_WITH_IME;
    switch (change) {
    case UICCTextField::Change::ATTACH: type = EventType::ATTACH_WITH_IME; break;
    case UICCTextField::Change::DETACH: type = EventType::DETACH_WITH_IME; break;
    case UICCTextField::Change::INSERT: type = EventType::INSERT_TEXT; break;
    case UICCTextField::Change::DELETE: type = EventType::DELETE_BACKWARD; break;
    }
    retain();
    const ccTextFieldCallback listener = _eventListener;
    listener(this, type);
    release();
}

void TextField::setTextAreaSize(const Size& size) {
    _renderer->setTextAreaSize(size);
    rendererChanged();
}

void TextField::setTextHorizontalAlignment(TextHAlignment alignment) {
    _renderer->setTextHorizontalAlignment(alignment);
    rendererChanged();
}

void TextField::setTextVerticalAlignment(TextVAlignment alignment) {
    _renderer->setTextVerticalAlignment(alignment);
    rendererChanged();
}

bool TextField::hitTest(const Vec2& worldPoint) const {
    if (!_touchAreaEnabled) return Widget::hitTest(worldPoint);
    const Vec2 local = convertToNodeSpace(worldPoint);
    const Size& size = getContentSize();
    const Rect area((size.width - _touchSize.width) / 2, (size.height - _touchSize.height) / 2, _touchSize.width,
                    _touchSize.height);
    return area.containsPoint(local);
}

}  // namespace engine::ui
