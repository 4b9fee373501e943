#include "engine/extension/ScrollView.h"

#include <algorithm>

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/ClippingRectangleNode.h"
#include "engine/input/EventTouch.h"
#include "engine/input/Touch.h"

namespace engine::extension {

ScrollView* ScrollView::create() { return create(Size(200, 200)); }

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* view = new ScrollView;
    return autoreleased(view, view->initWithViewSize(viewSize, container));
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    setContainer(container ? container : Layer::create());
    setViewSize(viewSize);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void ScrollView::setViewSize(const Size& size) {
    _viewSize = size;
    Node::setContentSize(size);
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == _container) return;
    stopAnimation();
    if (_container) removeChild(_container);
    _container = container;
    _container->setIgnoreAnchorPointForPosition(false);
    _container->setAnchorPoint(Vec2(0, 0));
    addChild(_container);
    _container->setPosition(0, 0);
}

void ScrollView::setContentSize(const Size& size) {
    // Layer::init sizes the view to the window before there is a container.
    if (!_container) {
        Node::setContentSize(size);
        return;
    }
    _container->setContentSize(size);
}

Size ScrollView::getContainerSize() const { return _container ? _container->getContentSize() : Size(); }

void ScrollView::setTouchEnabled(bool enabled) {
    _touchEnabled = enabled;
    if (!enabled) endTouch(false);
}

Vec2 ScrollView::minContainerOffset() const {
    const Size size = getContainerSize();
    return Vec2(_viewSize.width - size.width * _container->getScaleX(),
                _viewSize.height - size.height * _container->getScaleY());
}

Vec2 ScrollView::clampedOffset(const Vec2& offset) const {
    const Vec2 low = minContainerOffset();
    const Vec2 high = maxContainerOffset();
    // A container smaller than the view: its top edge at the view's top.
    return Vec2(std::max(std::min(offset.x, high.x), std::min(low.x, high.x)),
                std::max(std::min(offset.y, std::max(low.y, high.y)), low.y));
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    const Vec2 target = _bounceable ? offset : clampedOffset(offset);
    if (_inertia.coasting()) _inertia.stop();
    if (animated) {
        _animating = true;
        _animationFrom = getContentOffset();
        _animationTo = target;
        _animationElapsed = 0;
        refreshSchedule();
        return;
    }
    stopAnimation();
    _container->setPosition(target);
    onScroll();
}

Vec2 ScrollView::getContentOffset() const { return _container->getPosition(); }

void ScrollView::setZoomScale(float scale) {
    if (_container->getScale() == scale) return;
    _container->setScale(scale);
    if (_delegate) _delegate->scrollViewDidZoom(this);
}

float ScrollView::getZoomScale() const { return _container->getScale(); }

void ScrollView::onScroll() {
    if (_delegate) _delegate->scrollViewDidScroll(this);
}

void ScrollView::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!isVisible()) return;
    if (!_clippingToBounds) {
        Layer::visit(renderer, parentTransform, parentFlags);
        return;
    }
    const Rect window = windowRectOf(parentTransform * getNodeToParentTransform(),
                                     Rect(0, 0, _viewSize.width, _viewSize.height));
    _beginClip.init(getGlobalZOrder());
    _beginClip.func = [renderer, window] {
        renderer->pushScissor(window.origin.x, window.origin.y, window.size.width, window.size.height);
    };
    renderer->addCommand(&_beginClip);
    Layer::visit(renderer, parentTransform, parentFlags);
    _endClip.init(getGlobalZOrder());
    _endClip.func = [renderer] { renderer->popScissor(); };
    renderer->addCommand(&_endClip);
}

void ScrollView::refreshSchedule() {
    const bool wanted = _touch || _inertia.coasting() || _animating;
    if (wanted == Director::getInstance()->getScheduler()->isUpdateScheduled(this)) return;
    if (wanted) {
        scheduleUpdate();
    } else {
        unscheduleUpdate();
    }
}

void ScrollView::update(float delta) {
    if (_touch) _inertia.sample(delta);
    if (_inertia.coasting()) {
        const Vec2 offset = getContentOffset();
        const Vec2 low = minContainerOffset();
        const bool past = offset.x < low.x || offset.x > 0 || offset.y < low.y || offset.y > 0;
        const Vec2 move = _inertia.step(delta, past);
        if (move.x != 0 || move.y != 0) {
            const Vec2 wanted = offset + move;
            _container->setPosition(_bounceable ? wanted : clampedOffset(wanted));
            // A view that does not bounce stops the coast at its edge.
            if (!(getContentOffset() == wanted)) _inertia.stop();
            onScroll();
        }
        if (!_inertia.coasting()) relocate();
        refreshSchedule();
        return;
    }
    if (!_animating) return;
    _animationElapsed += delta;
    const float t = std::min(1.f, _animationElapsed / kAnimationDuration);
    _container->setPosition(_animationFrom + (_animationTo - _animationFrom) * t);
    if (t >= 1.f) stopAnimation();
    onScroll();
}

void ScrollView::stopAnimation() {
    if (!_animating) return;
    _animating = false;
    refreshSchedule();
}

void ScrollView::relocate() {
    const Vec2 offset = getContentOffset();
    const Vec2 inBounds = clampedOffset(offset);
    if (!(inBounds == offset)) setContentOffset(inBounds, true);
}

void ScrollView::onExit() {
    endTouch(false);
    _inertia.stop();
    stopAnimation();
    Layer::onExit();
}

bool ScrollView::isNodeVisible(Node* node) const {
    if (!node) return false;
    const float scale = getZoomScale() != 0 ? getZoomScale() : 1.f;
    const Vec2 offset = getContentOffset();
    const Rect shown(-offset.x / scale, -offset.y / scale, _viewSize.width / scale, _viewSize.height / scale);
    const Rect box = node->getBoundingBox();
    return box.getMinX() < shown.getMaxX() && shown.getMinX() < box.getMaxX() && box.getMinY() < shown.getMaxY() &&
           shown.getMinY() < box.getMaxY();
}

Rect ScrollView::viewRect() const {
    const Vec2 origin = convertToWorldSpace(Vec2(0, 0));
    const Vec2 corner = convertToWorldSpace(Vec2(_viewSize.width, _viewSize.height));
    return Rect(std::min(origin.x, corner.x), std::min(origin.y, corner.y), std::abs(corner.x - origin.x),
                std::abs(corner.y - origin.y));
}

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
    if (!_touchEnabled || _touch) return false;
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    if (!viewRect().containsPoint(touch->getLocation())) return false;
    stopAnimation();
    _inertia.startDrag();
    _touch = touch;
    _touchPoint = convertToNodeSpace(touch->getLocation());
    _dragging = true;
    _touchMoved = false;
    refreshSchedule();
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*) {
    if (touch != _touch || !_dragging) return;
    const Vec2 point = convertToNodeSpace(touch->getLocation());
    Vec2 step = point - _touchPoint;
    if (!_touchMoved) {
        if ((point - convertToNodeSpace(touch->getStartLocation())).length() < kMoveThreshold) return;
        _touchMoved = true;
    }
    _touchPoint = point;
    switch (_direction) {
    case Direction::HORIZONTAL: step.y = 0; break;
    case Direction::VERTICAL: step.x = 0; break;
    case Direction::NONE: return;
    case Direction::BOTH: break;
    }
    const Vec2 from = getContentOffset();
    setContentOffset(from + step);
    _inertia.track(getContentOffset() - from);
}

void ScrollView::onTouchEnded(Touch* touch, Event*) {
    if (touch != _touch) return;
    endTouch(true);
}

void ScrollView::onTouchCancelled(Touch* touch, Event*) {
    if (touch != _touch) return;
    endTouch(true);
}

void ScrollView::endTouch(bool carryOn) {
    if (!_touch) return;
    _touch = nullptr;
    _dragging = false;
    if (!(carryOn && _touchMoved && _inertia.release())) {
        _inertia.stop();
        relocate();
    }
    refreshSchedule();
}

}  // namespace engine::extension
