#pragma once
// Armatures: a tree of named bones played through named movements.
//
// The data comes from an armature file of our own (ArmatureDataManager reads it):
//   {"armatures": [{"name": "hero",
//     "texture": {"image": "hero.png",
//                 "frames": [{"name": "torso", "rect": [0, 0, 32, 48]},
//                            {"name": "hand", "rect": [32, 0, 16, 16]}]},
//     "bones": [{"name": "body", "position": [0, 0], "display": "torso", "z": 1},
//               {"name": "arm", "parent": "body", "position": [10, 20], "display": "hand"}],
//     "movements": [{"name": "walk", "duration": 30, "loop": true,
//                    "bones": [{"bone": "arm", "frames": [
//                        {"frame": 0, "position": [10, 20], "rotation": 0, "scale": [1, 1],
//                         "color": [255, 255, 255, 255]},
//                        {"frame": 30, "rotation": 90, "color": [255, 0, 0, 128]}]}],
//                    "frameEvents": [{"bone": "arm", "frame": 10, "name": "step"}]}]}]}
// The optional "texture" is the armature's frame sheet: an image (found through
// the search paths) and named rectangles of it ("rect": x, y, width, height in
// image pixels from the top-left; width and height above 0, each value a whole
// number up to 16384). A bone's "parent" names a bone listed before it (absent
// or "": the armature); its optional "display" names a frame of the texture,
// shown centred on the bone, and "z" (a whole number, 0 by default, within
// +-1000000) places that display in the armature's drawing order.
// A movement lasts "duration" frames (a whole number from 1 to kMaxFrames, 60 a
// second) and loops when "loop" is true (the default); its "bones" give bone
// frames: for a bone (at most one entry a bone), keys at frames from 0 to the
// duration (each frame once) with the bone's "position" (the bone's own when
// absent), "rotation" (degrees, clockwise, 0), "scale" ([1, 1]) (each number
// within +-10000000) and its display's "color" (red, green, blue, alpha: whole
// numbers 0 to 255; opaque white). Its frame events name a bone of the armature, a frame from 0 to the
// duration and the event's name. Names are unique within their list. A file
// with anything else refused is not taken at all (ArmatureDataManager logs why).
//
// Playing: the armature's per-frame update (the director's scheduler) moves its
// animation. play(name) starts at frame 0 and reports START, and the frame events
// of frame 0; each update advances by dt * 60 * speed scale frames and reports
// the frame events whose frame was passed (in frame order, then file order).
// Reaching the duration reports COMPLETE and stops, or, looping, LOOP_COMPLETE
// and goes on from frame 0 (frame events of each lap, at most two laps per
// update).
//
// Posing: play puts every bone in its own place (rotation 0, scale 1, display
// opaque white), then, like every later move of the frame, gives each bone with
// frames in the movement (unless it ignores movement data) the tween of its
// keys around the frame: each value linear between the key at or before the
// frame and the next (the first key's before it, the last key's after it;
// colours rounded).
//
// Drawing: a bone with a display (made when the armature is, from the texture
// through the texture cache; none when the image cannot be read) shows it as
// its display node (engine/studio/ArmatureParts.h). The armature draws its own
// children's other drawing first, then the shown displays of the visible bones
// in order of z (equal z: in bone order), each through its bone's transform.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Map.h"
#include "engine/base/Types.h"
#include "engine/renderer/RenderRecords.h"
#include "engine/scene/Node.h"

namespace studio {

class Armature;
class ArmatureData;
class AnimationData;
class BatchNode;
class ColliderDetector;
class DisplayData;
class DisplayManager;
class Tween;

class Bone : public engine::Node {
public:
    // A bone of that name, autoreleased.
    static Bone* create(const std::string& name);
    static Bone* create() { return create(""); }
    ~Bone() override;

    // The bone's displays, its keyframe player and its contours (made with the
    // bone, engine/studio/ArmatureParts.h).
    DisplayManager* getDisplayManager() const { return _displayManager; }
    Tween* getTween() const { return _tween; }
    ColliderDetector* getColliderDetector() const { return _colliderDetector; }

    // Whether the bone keeps its place, turn, scale and display colour whatever
    // the movement's bone frames say (what scripts set stays).
    void setIgnoreMovementBoneData(bool ignore) { _ignoreMovementBoneData = ignore; }
    bool getIgnoreMovementBoneData() const { return _ignoreMovementBoneData; }
    Armature* getArmature() const { return _armature; }

    // The display manager's forms, for the bone: a display from data or a node
    // put at index (appended past the end or below 0; it takes the bone's blend
    // function), the display shown by index (-1: none) or by its data's name,
    // and the node shown (null when none).
    void addDisplay(DisplayData* displayData, int index);
    void addDisplay(engine::Node* display, int index);
    void changeDisplayWithIndex(int index, bool force);
    void changeDisplayWithName(const std::string& name, bool force);
    engine::Node* getDisplayRenderNode() const;

    // How the bone's displays blend: given to each display that draws with a
    // blend function of its own, those added later included.
    void setBlendFunc(const engine::BlendFunc& blendFunc);
    const engine::BlendFunc& getBlendFunc() const { return _blendFunc; }

    // An armature carried by this bone (retained; null for none); its parent bone
    // becomes this bone, and a replaced one's is cleared.
    void setChildArmature(Armature* armature);
    // Makes the child a bone under this one: within one armature as
    // Armature::changeBoneParent does; two bones of no armature as node children.
    // A child of another armature than this bone's logs and changes nothing.
    void addChildBone(Bone* child);
    Armature* getChildArmature() const { return _childArmature; }

protected:
    friend class Armature;
    Bone() = default;
    // Points the armature at this bone (or at none) without retaining it.
    static void hang(Armature* armature, Bone* bone);
    // Gives the blend function to the display when it draws with one.
    void blendDisplay(engine::Node* display) const;
    bool _ignoreMovementBoneData = false;
    engine::BlendFunc _blendFunc = engine::BlendFunc::ALPHA_PREMULTIPLIED;
    Armature* _childArmature = nullptr;
    Armature* _armature = nullptr;
    DisplayManager* _displayManager = nullptr;
    Tween* _tween = nullptr;
    ColliderDetector* _colliderDetector = nullptr;
};

struct BoneDef {
    std::string name;
    std::string parent;
    engine::Vec2 position;
    std::string display;   // a texture frame, "" for none
    int z = 0;
};

struct TextureFrameDef {
    std::string name;
    engine::Rect rect;   // image pixels from the top-left
};

struct ArmatureTextureDef {
    std::string image;   // "" for none
    std::vector<TextureFrameDef> frames;
    const TextureFrameDef* frame(const std::string& name) const;
};

struct BoneKeyDef {
    int frame = 0;
    engine::Vec2 position;
    float rotation = 0;
    engine::Vec2 scale{1, 1};
    engine::Color4B color{255, 255, 255, 255};
};

struct BoneTimelineDef {
    std::string bone;
    std::vector<BoneKeyDef> keys;   // by frame, at least one
    // The tween of the keys at the frame.
    BoneKeyDef at(float frame) const;
};

struct FrameEventDef {
    std::string bone;
    int frame = 0;
    std::string name;
};

struct MovementDef {
    std::string name;
    int duration = 1;
    bool loop = true;
    std::vector<BoneTimelineDef> boneFrames;
    std::vector<FrameEventDef> frameEvents;   // by frame, then file order
};

struct ArmatureDef {
    static constexpr int kMaxFrames = 1000000;
    static constexpr float kFramesPerSecond = 60.f;
    std::string name;
    ArmatureTextureDef texture;
    std::vector<BoneDef> bones;   // parents before children
    std::vector<MovementDef> movements;
    const MovementDef* movement(const std::string& name) const;
};

enum class MovementEventType { START = 0, COMPLETE = 1, LOOP_COMPLETE = 2 };

class ArmatureAnimation : public engine::Ref {
public:
    using MovementCallback = std::function<void(Armature*, MovementEventType, const std::string&)>;
    using FrameCallback = std::function<void(Bone*, const std::string&, int originFrameIndex, int currentFrameIndex)>;

    static ArmatureAnimation* create(Armature* armature);
    ~ArmatureAnimation() override;

    // Starts the movement from frame 0; an unknown name logs and changes nothing.
    // loop: -1 the movement's own setting, 0 once, anything else looping.
    void play(const std::string& name, int durationTo = -1, int loop = -1);
    // The movement at that place of the armature's list, as play does; out of
    // range logs and changes nothing.
    void playWithIndex(int index, int durationTo = -1, int loop = -1);
    // The movements at those places one after another, each once, from the first
    // again after the last when loop is true (else the last stays complete). An
    // empty list or a place out of range logs and changes nothing; play or
    // playWithIndex ends the list.
    void playWithIndexes(const std::vector<int>& indexes, int durationTo = -1, bool loop = true);
    // Moves the current movement to the frame (clamped to 0..duration) and plays
    // on from there, or stays paused there; without a movement, nothing.
    void gotoAndPlay(int frameIndex);
    void gotoAndPause(int frameIndex);
    // Whether a movement played once has reached its end (false again on play).
    bool isComplete() const { return _complete; }
    void stop();
    void pause() { _paused = true; }
    void resume() { _paused = false; }
    bool isPlaying() const { return _playing && !_paused; }
    const std::string& getCurrentMovementID() const { return _movementID; }
    int getCurrentFrameIndex() const { return static_cast<int>(_frame); }
    // The movements' data records (ArmatureDataManager's, by the armature's name,
    // when it was made); retained, null for none. Playing follows the armature's
    // own movements whatever is set here.
    void setAnimationData(AnimationData* data);
    AnimationData* getAnimationData() const { return _animationData; }
    void setSpeedScale(float scale) { _speedScale = scale >= 0.f ? scale : 0.f; }
    float getSpeedScale() const { return _speedScale; }

    void setMovementEventCallFunc(MovementCallback callback) { _movementCallback = std::move(callback); }
    void setFrameEventCallFunc(FrameCallback callback) { _frameCallback = std::move(callback); }

    // Advances by dt seconds (the armature's update calls it).
    void update(float dt);

private:
    friend class Armature;
    ArmatureAnimation() = default;
    void reportMovement(MovementEventType type);
    // Plays the list's movement at _listPlace, keeping the list.
    void playListPlace();
    // Frame events with frame in (from, to]; from below 0: [0, to].
    void reportFrames(float from, float to);

    Armature* _armature = nullptr;   // owns this animation
    const MovementDef* _movement = nullptr;
    std::string _movementID;
    bool _loop = false;
    bool _playing = false;
    bool _paused = false;
    bool _complete = false;
    float _frame = 0.f;
    float _speedScale = 1.f;
    MovementCallback _movementCallback;
    FrameCallback _frameCallback;
    std::vector<int> _list;   // playWithIndexes' movements, empty when none
    size_t _listPlace = 0;
    bool _listLoop = false;
    unsigned _plays = 0;      // play calls, to tell whether a callback played
    AnimationData* _animationData = nullptr;
};

class Armature : public engine::Node {
public:
    // The armature of that name from ArmatureDataManager, its bones built; an
    // unknown name gives an armature without bones or movements. Autoreleased.
    static Armature* create(const std::string& name);
    static Armature* create() { return create(""); }
    ~Armature() override;

    ArmatureAnimation* getAnimation() const { return _animation; }
    Bone* getBone(const std::string& name) const;
    // Every bone by name.
    engine::Map<std::string, Bone*> getBoneDic() const;
    // The bone whose shown display covers the world point, the one drawn on top
    // when several do; null when none. Hidden bones (or under a hidden bone) and
    // hidden displays cover nothing.
    Bone* getBoneAtPoint(float x, float y) const;
    // Moves a bone of this armature, with the bones under it, under the named
    // bone ("": the armature itself), keeping its own place, turn and scale. A
    // bone of another armature, an unknown name, or a parent under the bone
    // itself logs and changes nothing.
    void changeBoneParent(Bone* bone, const std::string& parentName);
    // Null for an armature whose name the manager did not know.
    const ArmatureDef* getArmatureDef() const { return _known ? &_data : nullptr; }

    // How every bone's displays blend (Bone::setBlendFunc on each).
    void setBlendFunc(const engine::BlendFunc& blendFunc);
    const engine::BlendFunc& getBlendFunc() const { return _blendFunc; }
    // The data records of the armature (ArmatureDataManager's, by the armature's
    // name, when it was made): scripts read them and may put others in their
    // place; the built bones stay as they are. Retained; null for none.
    void setArmatureData(ArmatureData* data);
    ArmatureData* getArmatureData() const { return _armatureData; }
    // The batch node the armature is drawn with by the scene; retained, null for none.
    void setBatchNode(BatchNode* batchNode);
    BatchNode* getBatchNode() const { return _batchNode; }

    // The bone this armature hangs from: set by Bone::setChildArmature (not
    // retained: the bone keeps the armature and clears this when it lets go) or
    // here (retained, so it cannot go while named).
    void setParentBone(Bone* bone);
    Bone* getParentBone() const { return _parentBone; }

    void update(float delta) override;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    Armature() = default;
    bool initWithName(const std::string& name);

private:
    friend class ArmatureAnimation;
    friend class Bone;
    // Every bone in its own place (the movement's start).
    void resetPose();
    // The movement's bone frames at the frame.
    void applyPose(const MovementDef& movement, float frame);
    void makeDisplays();

    ArmatureDef _data;   // a copy: the manager may replace its own
    std::vector<Bone*> _bones;   // in _data.bones order (the armature's children hold them)
    bool _known = false;
    std::unordered_map<std::string, Bone*> _bonesByName;
    ArmatureAnimation* _animation = nullptr;
    engine::BlendFunc _blendFunc = engine::BlendFunc::ALPHA_PREMULTIPLIED;
    Bone* _parentBone = nullptr;
    bool _parentBoneRetained = false;
    ArmatureData* _armatureData = nullptr;
    BatchNode* _batchNode = nullptr;
};

}  // namespace studio
