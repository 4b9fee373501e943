#include "engine/ui/EditBox.h"

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/input/IMEDispatcher.h"
#include "engine/input/InputEvents.h"
#include "engine/script/ScriptEngineManager.h"
#include "engine/script/ScriptEvent.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/ClippingRectangleNode.h"
#include "engine/ui/TextLength.h"

#include <algorithm>

namespace engine::ui {

namespace {
ScriptEngineProtocol* scriptEngine() { return ScriptEngineManager::getInstance()->getScriptEngine(); }
bool isContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }
}  // namespace

EditBox* EditBox::create(const Size& size, const std::string& normalImage, TextureResType type) {
    auto* box = new EditBox;
    if (!box->init()) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    box->setContentSize(size);
    if (!normalImage.empty() && box->_background.load(normalImage, type, "EditBox")) {
        box->_backgroundRenderer = box->_background.newRenderer();
        // Nine slices at the default insets: the middle third stretches.
        if (box->_backgroundRenderer) box->_backgroundRenderer->setCapInsets(Rect());
    }
    return box;
}

void EditBox::setFont(const std::string& name, int size) {
    _fontName = name;
    _fontSize = size;
}

void EditBox::setPlaceholderFont(const std::string& name, int size) {
    _placeholderFontName = name;
    _placeholderFontSize = size;
}

std::string EditBox::getShownText() const {
    if (_text.empty()) return _placeholder;
    if (_inputFlag != InputFlag::PASSWORD) return _text;
    return std::string(utf8CodePointCount(_text), '*');
}

void EditBox::touchDownAction(Ref*, TouchEventType type) {
    if (type == TouchEventType::ENDED) openKeyboard();
}

bool EditBox::hasFocus() const {
    return _editing && IMEDispatcher::sharedDispatcher()->getAttachedDelegate() == static_cast<const IMEDelegate*>(this);
}

void EditBox::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    const Size& size = getContentSize();
    if (_backgroundRenderer) {
        _backgroundRenderer->setContentSize(size);
        _backgroundRenderer->setColor(getDisplayedColor());
        _backgroundRenderer->setOpacity(getDisplayedOpacity());
        _backgroundRenderer->setGlobalZOrder(getGlobalZOrder());
        _backgroundRenderer->visit(renderer, transform, flags);
    }
    const std::string shown = getShownText();
    const bool focused = hasFocus();
    if (shown.empty() && !focused) return;
    if (!_label) {
        _label = Label::create();
        if (!_label) return;
        _label->retain();
        _label->setAnchorPoint(Vec2(0, 0));
    }
    const bool placeholder = _text.empty();
    const std::string& font = placeholder ? _placeholderFontName : _fontName;
    const float fontSize = static_cast<float>(std::max(1, placeholder ? _placeholderFontSize : _fontSize));
    const Color4B& colour = placeholder ? _placeholderFontColor : _fontColor;
    // The label lays out again only for a change.
    if (_label->getSystemFontName() != font) _label->setSystemFontName(font);
    if (_label->getSystemFontSize() != fontSize) _label->setSystemFontSize(fontSize);
    if (!(_label->getTextColor() == colour)) _label->setTextColor(colour);
    if (_label->getString() != shown) _label->setString(shown);
    // One line, placed by the alignment inside the padding; a line wider than
    // the room shows its end, where the caret is.
    const Size text = _label->getContentSize();
    const float room = size.width - 2 * kPadding;
    float x = kPadding;
    if (text.width > room) {
        x = size.width - kPadding - text.width;
    } else if (_alignment == TextHAlignment::CENTER) {
        x = (size.width - text.width) / 2;
    } else if (_alignment == TextHAlignment::RIGHT) {
        x = size.width - kPadding - text.width;
    }
    const float y = (size.height - text.height) / 2;
    const bool clip = text.width > room;
    if (clip) {
        const Rect window = windowRectOf(transform, Rect(0, 0, size.width, size.height));
        _beginClip.init(getGlobalZOrder());
        _beginClip.func = [renderer, window] {
            renderer->pushScissor(window.origin.x, window.origin.y, window.size.width, window.size.height);
        };
        renderer->addCommand(&_beginClip);
    }
    if (!shown.empty()) {
        _label->setPosition(x, y);
        _label->setOpacity(getDisplayedOpacity());
        _label->setGlobalZOrder(getGlobalZOrder());
        _label->visit(renderer, transform, flags);
    }
    if (focused) {
        // After the text, or at its start while the placeholder shows.
        const float caretX = placeholder ? x : x + text.width;
        const float caretSize = static_cast<float>(std::max(1, _fontSize));
        _caret.draw(renderer, transform, flags, Vec2(caretX, (size.height - caretSize) / 2), caretSize, _fontColor,
                    getDisplayedOpacity(), getGlobalZOrder());
    }
    if (clip) {
        _endClip.init(getGlobalZOrder());
        _endClip.func = [renderer] { renderer->popScissor(); };
        renderer->addCommand(&_endClip);
    }
}

EditBox::~EditBox() {
    // Closed without events: nothing may hold on to the box any more.
    if (_editing) {
        detachWithIME();
        if (_enterListener->isRegistered()) {
            Director::getInstance()->getEventDispatcher()->removeEventListener(_enterListener);
        }
    }
    if (_enterListener) _enterListener->release();
    if (_backgroundRenderer) _backgroundRenderer->release();
    if (_label) _label->release();
    unregisterScriptEditBoxHandler();
}

bool EditBox::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

void EditBox::registerScriptEditBoxHandler(int handler) {
    unregisterScriptEditBoxHandler();
    _scriptHandler = handler;
}

void EditBox::unregisterScriptEditBoxHandler() {
    if (_scriptHandler == 0) return;
    const int handler = _scriptHandler;
    _scriptHandler = 0;
    if (ScriptEngineProtocol* engine = scriptEngine()) engine->removeScriptHandler(handler);
}

void EditBox::send(const char* event) {
    if (_scriptHandler == 0) return;
    ScriptEngineProtocol* engine = scriptEngine();
    if (!engine) return;
    CommonScriptData data(_scriptHandler, event, this, "ccui.EditBox");
    ScriptEvent scriptEvent(COMMON_EVENT, &data);
    engine->sendEvent(&scriptEvent);
}

void EditBox::releaseUpEvent() {
    retain();
    Widget::releaseUpEvent();
    openKeyboard();
    release();
}

void EditBox::openKeyboard() {
    if (_editing || !attachWithIME()) return;
    _editing = true;
    if (!_enterListener) {
        _enterListener = EventListenerKeyboard::create();
        _enterListener->retain();
        _enterListener->onKeyPressed = [this](int keyCode, Event*) {
            if (keyCode == static_cast<int>(EventKeyboard::KeyCode::KEY_ENTER)) finish(true);
        };
    }
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(_enterListener, -1, this);
    send("began");
}

void EditBox::closeKeyboard() { finish(false); }

void EditBox::finish(bool returned) {
    if (!_editing) return;
    retain();   // a handler may drop the box
    _editing = false;
    detachWithIME();
    if (_enterListener && _enterListener->isRegistered()) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(_enterListener);
    }
    send("ended");
    if (returned) send("return");
    release();
}

void EditBox::insertText(const char* text, size_t length) {
    if (!_editing || !text || !length) return;
    const size_t kept = utf8BytesThatFit(_text, text, length, _maxLength);
    if (kept == 0) return;
    _text.append(text, kept);
    send("changed");
}

void EditBox::deleteBackward() {
    if (!_editing || _text.empty()) return;
    size_t end = _text.size() - 1;
    while (end > 0 && isContinuation(_text[end])) --end;
    _text.erase(end);
    send("changed");
}

}  // namespace engine::ui
