#pragma once
// A text entry widget: a UICCTextField child (its renderer) that a tap released
// inside attaches to the input method; then the view's typed characters and
// Backspace edit it. Touch-enabled from the start. The event listener hears
// ATTACH_WITH_IME, DETACH_WITH_IME, INSERT_TEXT and DELETE_BACKWARD as they
// happen (after the touch listener's ENDED for a tap). The place-holder is what
// shows while the content is empty; max length and password mode are the
// renderer's (UICCTextField).
//
// Drawn as its renderer shows it (text or place-holder in the font's name and
// size, bullets for a password, a caret while it has the input method), over
// the content box from its lower-left corner; while the widget adapts to its
// renderer (the default) the content size is the shown text's.
#include <functional>
#include <string>

#include "engine/ui/TextLength.h"
#include "engine/ui/UICCTextField.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class TextField : public Widget {
public:
    enum class EventType { ATTACH_WITH_IME = 0, DETACH_WITH_IME = 1, INSERT_TEXT = 2, DELETE_BACKWARD = 3 };
    using ccTextFieldCallback = std::function<void(Ref*, EventType)>;

    static TextField* create();   // autoreleased, empty
    static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);
    ~TextField() override;

    void setString(const std::string& text);
    const std::string& getString() const { return _renderer->getString(); }
    int getStringLength() const { return static_cast<int>(utf8CodePointCount(getString())); }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return _renderer->getPlaceHolder(); }
    // The place-holder's colour (grey by default). One form only: a script's
    // colour without alpha reads as opaque.
    void setPlaceHolderColor(const Color4B& color) { _renderer->setPlaceHolderColor(color); }
    const Color4B& getPlaceHolderColor() const { return _renderer->getPlaceHolderColor(); }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _renderer->getFontName(); }
    // Below 1 counts as 1.
    void setFontSize(float size);
    float getFontSize() const { return _renderer->getFontSize(); }

    void setMaxLengthEnabled(bool enabled) { _renderer->setMaxLengthEnabled(enabled); }
    bool isMaxLengthEnabled() const { return _renderer->isMaxLengthEnabled(); }
    void setMaxLength(int length) { _renderer->setMaxLength(length); }
    int getMaxLength() const { return _renderer->getMaxLength(); }
    void setPasswordEnabled(bool enabled) { _renderer->setPasswordEnabled(enabled); }
    bool isPasswordEnabled() const { return _renderer->isPasswordEnabled(); }
    // What each hidden character shows as (a bullet until set; "" keeps it).
    void setPasswordStyleText(const std::string& text) {
        _renderer->setPasswordStyleText(text);
        rendererChanged();
    }
    const std::string& getPasswordStyleText() const { return _renderer->getPasswordStyleText(); }
    // The text's box, alignments in it and caret (UICCTextField); the widget's
    // content size follows the box while it adapts to its renderer.
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return _renderer->getTextAreaSize(); }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const { return _renderer->getTextHorizontalAlignment(); }
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const { return _renderer->getTextVerticalAlignment(); }
    void setCursorEnabled(bool enabled) { _renderer->setCursorEnabled(enabled); }
    bool isCursorEnabled() const { return _renderer->isCursorEnabled(); }
    // A touch that began elsewhere: the field gives the input method up (told as
    // DETACH_WITH_IME when it had it).
    void didNotSelectSelf() { _renderer->detachWithIME(); }
    // A touch area of its own: while enabled, a touch lands when it falls in a
    // box of the touch size centred on the content box (a small field is easier
    // to hit), instead of the content box.
    void setTouchSize(const Size& size) { _touchSize = size; }
    const Size& getTouchSize() const { return _touchSize; }
    void setTouchAreaEnabled(bool enabled) { _touchAreaEnabled = enabled; }
    bool isTouchAreaEnabled() const { return _touchAreaEnabled; }
    bool hitTest(const Vec2& worldPoint) const override;

    bool attachWithIME() { return _renderer->attachWithIME(); }
    bool detachWithIME() { return _renderer->detachWithIME(); }
    UICCTextField* getVirtualRenderer() override { return _renderer; }
    Size getVirtualRendererSize() const override { return _renderer->getContentSize(); }

    void addEventListener(const ccTextFieldCallback& callback) { _eventListener = callback; }
    const ccTextFieldCallback& getEventListener() const { return _eventListener; }

protected:
    TextField() = default;
    bool init() override;
    void releaseUpEvent() override;

private:
    void onRendererEvent(UICCTextField::Change change);
    // The renderer laid out again; the content size follows while adapting.
    void rendererChanged();
    UICCTextField* _renderer = nullptr;   // a child
    ccTextFieldCallback _eventListener;
    Size _touchSize;
    bool _touchAreaEnabled = false;
};

}  // namespace engine::ui
