#include "engine/studio/Armature.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/renderer/TextureCache.h"
#include "engine/studio/ArmatureDataManager.h"
#include "engine/studio/ArmatureParts.h"
#include "engine/studio/DataRecords.h"

namespace studio {

Bone* Bone::create(const std::string& name) {
    auto* bone = new Bone;
    bone->init();
    bone->setName(name);
    bone->_displayManager = DisplayManager::create(bone);
    bone->_displayManager->retain();
    bone->_tween = Tween::create(bone);
    bone->_tween->retain();
    bone->_colliderDetector = ColliderDetector::create(bone);
    bone->_colliderDetector->retain();
    bone->autorelease();
    return bone;
}

Bone::~Bone() {
    if (_displayManager) _displayManager->release();
    if (_tween) _tween->release();
    if (_colliderDetector) _colliderDetector->release();
    setChildArmature(nullptr);
}

void Bone::blendDisplay(engine::Node* display) const {
    if (auto* blended = dynamic_cast<engine::BlendProtocol*>(display)) blended->setBlendFunc(_blendFunc);
}

void Bone::addDisplay(DisplayData* displayData, int index) {
    const size_t before = _displayManager->getDecorativeDisplayList().size();
    _displayManager->addDisplay(displayData, index);
    const auto& list = _displayManager->getDecorativeDisplayList();
    const size_t at = index >= 0 && static_cast<size_t>(index) < before ? static_cast<size_t>(index) : list.size() - 1;
    if (at < list.size()) blendDisplay(list.at(at)->getDisplay());
}

void Bone::addDisplay(engine::Node* display, int index) {
    blendDisplay(display);
    _displayManager->addDisplay(display, index);
}

void Bone::changeDisplayWithIndex(int index, bool force) { _displayManager->changeDisplayWithIndex(index, force); }

void Bone::changeDisplayWithName(const std::string& name, bool force) {
    _displayManager->changeDisplayWithName(name, force);
}

engine::Node* Bone::getDisplayRenderNode() const { return _displayManager->getDisplayRenderNode(); }

void Bone::setBlendFunc(const engine::BlendFunc& blendFunc) {
    _blendFunc = blendFunc;
    for (DecorativeDisplay* display : _displayManager->getDecorativeDisplayList()) blendDisplay(display->getDisplay());
}

void Bone::setChildArmature(Armature* armature) {
    if (armature == _childArmature) return;
    if (armature) armature->retain();
    Armature* old = _childArmature;
    _childArmature = armature;
    if (armature) hang(armature, this);
    if (old) {
        if (old->getParentBone() == this) hang(old, nullptr);
        old->release();
    }
}

void Bone::hang(Armature* armature, Bone* bone) {
    Bone* old = armature->_parentBoneRetained ? armature->_parentBone : nullptr;
    armature->_parentBone = bone;
    armature->_parentBoneRetained = false;
    if (old) old->release();
}

void Armature::setParentBone(Bone* bone) {
    if (bone) bone->retain();
    Bone* old = _parentBoneRetained ? _parentBone : nullptr;
    _parentBone = bone;
    _parentBoneRetained = bone != nullptr;
    if (old) old->release();
}

void Bone::addChildBone(Bone* child) {
    if (!child || child == this) return;
    if (_armature && child->_armature == _armature) {
        _armature->changeBoneParent(child, getName());
    } else if (!_armature && !child->_armature) {
        for (const engine::Node* node = getParent(); node; node = node->getParent()) {
            if (node == child) return;   // under itself
        }
        child->retain();
        child->removeFromParentAndCleanup(false);
        addChild(child);
        child->release();
    } else {
        engine::log("Bone: '%s' and '%s' are bones of different armatures", getName().c_str(), child->getName().c_str());
    }
}

void Armature::setBlendFunc(const engine::BlendFunc& blendFunc) {
    _blendFunc = blendFunc;
    for (Bone* bone : _bones) bone->setBlendFunc(blendFunc);
}

BoneKeyDef BoneTimelineDef::at(float frame) const {
    // The first key after the frame; the one before it is the tween's start.
    const auto next = std::upper_bound(keys.begin(), keys.end(), frame, [](float f, const BoneKeyDef& key) {
        return f < static_cast<float>(key.frame);
    });
    if (next == keys.begin()) return keys.front();
    if (next == keys.end()) return keys.back();
    const BoneKeyDef& a = *(next - 1);
    const BoneKeyDef& b = *next;
    const float t = (frame - static_cast<float>(a.frame)) / static_cast<float>(b.frame - a.frame);
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    auto mixByte = [&mix](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::clamp(std::lround(mix(x, y)), 0L, 255L));
    };
    BoneKeyDef key;
    key.frame = a.frame;
    key.position = engine::Vec2(mix(a.position.x, b.position.x), mix(a.position.y, b.position.y));
    key.rotation = mix(a.rotation, b.rotation);
    key.scale = engine::Vec2(mix(a.scale.x, b.scale.x), mix(a.scale.y, b.scale.y));
    key.color = engine::Color4B{mixByte(a.color.r, b.color.r), mixByte(a.color.g, b.color.g),
                                mixByte(a.color.b, b.color.b), mixByte(a.color.a, b.color.a)};
    return key;
}

// ---- ArmatureAnimation

ArmatureAnimation::~ArmatureAnimation() { engine::assignRetained(_animationData, nullptr); }

void ArmatureAnimation::setAnimationData(AnimationData* data) { engine::assignRetained(_animationData, data); }

void Armature::setArmatureData(ArmatureData* data) { engine::assignRetained(_armatureData, data); }

void Armature::setBatchNode(BatchNode* batchNode) { engine::assignRetained(_batchNode, batchNode); }

ArmatureAnimation* ArmatureAnimation::create(Armature* armature) {
    auto* animation = new ArmatureAnimation;
    animation->_armature = armature;
    animation->autorelease();
    return animation;
}

void ArmatureAnimation::play(const std::string& name, int durationTo, int loop) {
    (void)durationTo;   // no blending between movements: the new one shows at once
    const ArmatureDef* data = _armature ? _armature->getArmatureDef() : nullptr;
    const MovementDef* movement = data ? data->movement(name) : nullptr;
    if (!movement) {
        engine::log("ArmatureAnimation: armature '%s' has no movement '%s'",
                    _armature ? _armature->getName().c_str() : "", name.c_str());
        return;
    }
    ++_plays;
    _list.clear();
    _movement = movement;
    _movementID = name;
    _loop = loop < 0 ? movement->loop : loop != 0;
    _playing = true;
    _paused = false;
    _complete = false;
    _frame = 0.f;
    _armature->resetPose();
    _armature->applyPose(*movement, 0.f);
    // Held: the callbacks may let go of the armature.
    retain();
    reportMovement(MovementEventType::START);
    if (_movement == movement) reportFrames(-1.f, 0.f);
    release();
}

void ArmatureAnimation::playWithIndex(int index, int durationTo, int loop) {
    const ArmatureDef* data = _armature ? _armature->getArmatureDef() : nullptr;
    if (!data || index < 0 || index >= static_cast<int>(data->movements.size())) {
        engine::log("ArmatureAnimation: no movement at index %d", index);
        return;
    }
    play(data->movements[static_cast<size_t>(index)].name, durationTo, loop);
}

void ArmatureAnimation::playWithIndexes(const std::vector<int>& indexes, int durationTo, bool loop) {
    (void)durationTo;   // no blending between movements, as play
    const ArmatureDef* data = _armature ? _armature->getArmatureDef() : nullptr;
    const int count = data ? static_cast<int>(data->movements.size()) : 0;
    if (indexes.empty() || std::any_of(indexes.begin(), indexes.end(), [count](int i) { return i < 0 || i >= count; })) {
        engine::log("ArmatureAnimation: a list of movements with no movement or one out of range");
        return;
    }
    _list = indexes;
    _listPlace = 0;
    _listLoop = loop;
    playListPlace();
}

void ArmatureAnimation::playListPlace() {
    std::vector<int> list = std::move(_list);
    const unsigned plays = _plays + 1;
    const size_t place = _listPlace;
    play(_armature->getArmatureDef()->movements[static_cast<size_t>(list[place])].name, -1, 0);
    // A callback of the movement's start that played something else ended the list.
    if (_plays == plays) {
        _list = std::move(list);
        _listPlace = place;
    }
}

void ArmatureAnimation::gotoAndPlay(int frameIndex) {
    if (!_movement) return;
    _frame = static_cast<float>(std::clamp(frameIndex, 0, _movement->duration));
    if (_armature) _armature->applyPose(*_movement, _frame);
    _playing = true;
    _paused = false;
    _complete = false;
}

void ArmatureAnimation::gotoAndPause(int frameIndex) {
    gotoAndPlay(frameIndex);
    if (_movement) _paused = true;
}

void ArmatureAnimation::stop() {
    _playing = false;
    _paused = false;
}

void ArmatureAnimation::update(float dt) {
    if (!_playing || _paused || !_movement || !(dt > 0.f)) return;
    const MovementDef* movement = _movement;
    const float duration = static_cast<float>(movement->duration);
    const float from = _frame;
    const float to = from + dt * ArmatureDef::kFramesPerSecond * _speedScale;
    retain();
    if (to < duration) {
        _frame = to;
        reportFrames(from, to);
    } else if (!_loop) {
        _frame = duration;
        _playing = false;
        _complete = true;
        reportFrames(from, duration);
        if (_movement == movement) reportMovement(MovementEventType::COMPLETE);
        if (_movement == movement && !_complete) {
            // A callback went back into the movement: it goes on.
        } else if (_movement == movement && !_list.empty() && _armature && _armature->getArmatureDef()) {
            if (_listPlace + 1 < _list.size() || _listLoop) {
                _listPlace = (_listPlace + 1) % _list.size();
                playListPlace();
            } else {
                _list.clear();
            }
        }
    } else {
        // At most two laps are reported in one update; the frame is where the time says.
        const float laps = std::floor(to / duration);
        _frame = std::fmod(to, duration);
        reportFrames(from, duration);
        if (_movement == movement) reportMovement(MovementEventType::LOOP_COMPLETE);
        if (laps >= 2.f && _movement == movement) {
            reportFrames(-1.f, duration);
            if (_movement == movement) reportMovement(MovementEventType::LOOP_COMPLETE);
        }
        if (_movement == movement && _playing) reportFrames(-1.f, _frame);
    }
    // A callback that played another movement has posed the bones for it.
    if (_movement == movement && _armature) _armature->applyPose(*movement, _frame);
    release();
}

void ArmatureAnimation::reportMovement(MovementEventType type) {
    if (!_movementCallback || !_armature) return;
    const MovementCallback callback = _movementCallback;
    const std::string id = _movementID;
    callback(_armature, type, id);
}

void ArmatureAnimation::reportFrames(float from, float to) {
    if (!_frameCallback || !_movement || !_armature) return;
    const MovementDef* movement = _movement;
    const int current = static_cast<int>(to);
    for (const FrameEventDef& event : movement->frameEvents) {
        const float frame = static_cast<float>(event.frame);
        if (!(frame > from && frame <= to)) continue;
        // A callback that plays another movement ends this one's events.
        if (_movement != movement || !_frameCallback) return;
        const FrameCallback callback = _frameCallback;
        callback(_armature->getBone(event.bone), event.name, event.frame, current);
    }
}

// ---- Armature

Armature* Armature::create(const std::string& name) {
    auto* armature = new Armature;
    armature->initWithName(name);
    armature->autorelease();
    return armature;
}

Armature::~Armature() {
    if (_animation) {
        _animation->_armature = nullptr;
        _animation->release();
    }
    for (Bone* bone : _bones) bone->release();
    if (_parentBoneRetained) _parentBone->release();
    setArmatureData(nullptr);
    setBatchNode(nullptr);
}

bool Armature::initWithName(const std::string& name) {
    init();
    setName(name);
    _animation = ArmatureAnimation::create(this);
    _animation->retain();
    if (const ArmatureDef* data = ArmatureDataManager::getInstance()->getArmatureDef(name)) {
        _data = *data;
        _known = true;
        setArmatureData(ArmatureDataManager::getInstance()->getArmatureData(name));
        _animation->setAnimationData(ArmatureDataManager::getInstance()->getAnimationData(name));
        for (const BoneDef& boneData : _data.bones) {
            Bone* bone = Bone::create(boneData.name);
            bone->_armature = this;
            bone->setPosition(boneData.position);
            Bone* parent = boneData.parent.empty() ? nullptr : getBone(boneData.parent);
            if (parent) {
                parent->addChild(bone);
            } else {
                addChild(bone);
            }
            _bonesByName.emplace(boneData.name, bone);
            bone->retain();
            _bones.push_back(bone);
        }
        makeDisplays();
    }
    scheduleUpdate();
    return true;
}

engine::Map<std::string, Bone*> Armature::getBoneDic() const {
    engine::Map<std::string, Bone*> bones;
    for (const auto& [name, bone] : _bonesByName) bones.insert(name, bone);
    return bones;
}

Bone* Armature::getBoneAtPoint(float x, float y) const {
    // The drawing order (visit), searched from the top.
    std::vector<size_t> order(_bones.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t a, size_t b) { return _data.bones[a].z < _data.bones[b].z; });
    const engine::Vec2 point(x, y);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Bone* bone = _bones[*it];
        engine::Node* display = bone->getDisplayRenderNode();
        if (!display || display->getParent() != bone || !display->isVisible()) continue;
        bool shown = true;
        for (const engine::Node* node = bone; node && node != this; node = node->getParent()) {
            shown = shown && node->isVisible();
        }
        if (!shown) continue;
        const engine::Vec2 local = display->convertToNodeSpace(point);
        const engine::Size& size = display->getContentSize();
        if (local.x >= 0.f && local.y >= 0.f && local.x <= size.width && local.y <= size.height) return bone;
    }
    return nullptr;
}

void Armature::changeBoneParent(Bone* bone, const std::string& parentName) {
    if (!bone || getBone(bone->getName()) != bone) {
        engine::log("Armature: '%s' has no such bone", getName().c_str());
        return;
    }
    Bone* parent = parentName.empty() ? nullptr : getBone(parentName);
    if (!parentName.empty() && !parent) {
        engine::log("Armature: '%s' has no bone '%s'", getName().c_str(), parentName.c_str());
        return;
    }
    for (const engine::Node* node = parent; node && node != this; node = node->getParent()) {
        if (node == bone) {
            engine::log("Armature: '%s': bone '%s' cannot go under itself", getName().c_str(), bone->getName().c_str());
            return;
        }
    }
    engine::Node* above = parent ? static_cast<engine::Node*>(parent) : this;
    if (bone->getParent() != above) {
        bone->retain();
        bone->removeFromParentAndCleanup(false);
        above->addChild(bone);
        bone->release();
    }
    // Parents before children again (the drawing walks the bones in that order),
    // each bone kept where it was unless a parent had to come first.
    std::unordered_map<const engine::Node*, size_t> index;
    for (size_t i = 0; i < _bones.size(); ++i) index.emplace(_bones[i], i);
    std::vector<size_t> order;
    std::vector<char> placed(_bones.size(), 0);
    for (size_t i = 0; i < _bones.size(); ++i) {
        std::vector<size_t> chain;   // i and its unplaced bones above, lowest first
        for (size_t at = i; !placed[at];) {
            chain.push_back(at);
            const auto up = index.find(_bones[at]->getParent());
            if (up == index.end()) break;
            at = up->second;
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            if (placed[*it]) continue;
            placed[*it] = 1;
            order.push_back(*it);
        }
    }
    std::vector<Bone*> bones;
    std::vector<BoneDef> defs;
    for (size_t i : order) {
        bones.push_back(_bones[i]);
        defs.push_back(std::move(_data.bones[i]));
    }
    _bones = std::move(bones);
    _data.bones = std::move(defs);
    for (size_t i = 0; i < _bones.size(); ++i) {
        const engine::Node* up = _bones[i]->getParent();
        _data.bones[i].parent = up && up != this ? up->getName() : std::string();
    }
}

Bone* Armature::getBone(const std::string& name) const {
    auto found = _bonesByName.find(name);
    return found != _bonesByName.end() ? found->second : nullptr;
}

void Armature::update(float delta) {
    if (_animation) _animation->update(delta);
}

void Armature::makeDisplays() {
    if (_data.texture.image.empty()) return;
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(_data.texture.image);
    if (!texture) {
        engine::log("Armature: '%s': cannot read its texture '%s'", _data.name.c_str(), _data.texture.image.c_str());
        return;
    }
    std::unordered_map<std::string, const TextureFrameDef*> frames;
    for (const TextureFrameDef& frame : _data.texture.frames) frames.emplace(frame.name, &frame);
    for (size_t i = 0; i < _bones.size(); ++i) {
        const auto frame = frames.find(_data.bones[i].display);
        if (frame == frames.end()) continue;
        Skin* skin = Skin::create();
        skin->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        skin->setTexture(texture);
        skin->setTextureRect(frame->second->rect);
        skin->setBone(_bones[i]);
        DisplayManager* displays = _bones[i]->getDisplayManager();
        displays->addDisplay(skin, -1);
        displays->changeDisplayWithIndex(static_cast<int>(displays->getDecorativeDisplayList().size()) - 1, true);
    }
}

namespace {
void poseDisplay(Bone* bone, const engine::Color4B& color) {
    if (engine::Node* display = bone->getDisplayManager()->getDisplayRenderNode()) {
        display->setColor(engine::Color3B{color.r, color.g, color.b});
        display->setOpacity(color.a);
    }
}
}  // namespace

void Armature::resetPose() {
    for (size_t i = 0; i < _bones.size(); ++i) {
        Bone* bone = _bones[i];
        if (bone->getIgnoreMovementBoneData()) continue;
        bone->setPosition(_data.bones[i].position);
        bone->setRotation(0.f);
        bone->setScaleX(1.f);
        bone->setScaleY(1.f);
        poseDisplay(bone, engine::Color4B{255, 255, 255, 255});
    }
}

void Armature::applyPose(const MovementDef& movement, float frame) {
    for (const BoneTimelineDef& timeline : movement.boneFrames) {
        Bone* bone = getBone(timeline.bone);
        if (!bone || bone->getIgnoreMovementBoneData()) continue;
        const BoneKeyDef key = timeline.at(frame);
        bone->setPosition(key.position);
        bone->setRotation(key.rotation);
        bone->setScaleX(key.scale.x);
        bone->setScaleY(key.scale.y);
        poseDisplay(bone, key.color);
    }
}

void Armature::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    if (!isVisible()) return;
    // Each bone's world transform and whether it shows, parents before children.
    const engine::Mat4 own = parentTransform * getNodeToParentTransform();
    std::unordered_map<const engine::Node*, size_t> index;
    std::vector<engine::Mat4> worlds(_bones.size());
    std::vector<char> shows(_bones.size(), 0);
    struct Shown {
        engine::Node* display;
        size_t bone;
    };
    std::vector<Shown> shown;
    for (size_t i = 0; i < _bones.size(); ++i) {
        Bone* bone = _bones[i];
        index.emplace(bone, i);
        const engine::Node* parent = bone->getParent();
        const auto above = index.find(parent);
        if (parent == this) {
            worlds[i] = own * bone->getNodeToParentTransform();
            shows[i] = bone->isVisible();
        } else if (above != index.end()) {
            worlds[i] = worlds[above->second] * bone->getNodeToParentTransform();
            shows[i] = shows[above->second] && bone->isVisible();
        }
        engine::Node* display = bone->getDisplayManager()->getDisplayRenderNode();
        if (shows[i] && display && display->getParent() == bone && display->isVisible()) {
            shown.push_back({display, i});
            display->setVisible(false);   // drawn below, in z order
        }
    }
    engine::Node::visit(renderer, parentTransform, parentFlags);
    for (const Shown& s : shown) s.display->setVisible(true);
    std::stable_sort(shown.begin(), shown.end(),
                     [this](const Shown& a, const Shown& b) { return _data.bones[a.bone].z < _data.bones[b.bone].z; });
    for (const Shown& s : shown) s.display->visit(renderer, worlds[s.bone], parentFlags);
}

}  // namespace studio
