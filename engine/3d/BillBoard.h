#pragma once
// A sprite that always faces the viewer: it is drawn with its position and scale
// but none of the turns of its own or its parents' transforms, turned instead
// towards the camera of the scene's pass drawing it. Modes as scripts number
// them: VIEW_POINT_ORIENTED (0) faces the camera's eye (its up as near the
// camera's up as facing the eye allows), VIEW_PLANE_ORIENTED (1) lies parallel
// to the camera's view plane. Outside a camera pass, and for the default
// camera, which looks straight down the z axis, both come to the same upright
// sprite. Main thread only.
#include <string>

#include "engine/scene/Sprite.h"

namespace engine {

class Camera;

class BillBoard : public Sprite {
public:
    enum class Mode { VIEW_POINT_ORIENTED = 0, VIEW_PLANE_ORIENTED = 1 };

    // Autoreleased; nullptr for a file that does not load (logged by the cache).
    static BillBoard* create(Mode mode = Mode::VIEW_POINT_ORIENTED);
    static BillBoard* create(const std::string& filename, Mode mode = Mode::VIEW_POINT_ORIENTED);
    static BillBoard* createWithTexture(Texture2D* texture, Mode mode = Mode::VIEW_POINT_ORIENTED);

    void setMode(Mode mode) { _mode = mode; }
    Mode getMode() const { return _mode; }
    // The transform it is drawn with: the given one without its turns.
    static Mat4 facingTransform(const Mat4& transform);
    // The same turned to face camera in mode (null: no turn). A board on the
    // eye, or seen straight along the camera's up, faces as the view plane does.
    static Mat4 facingTransform(const Mat4& transform, const Camera* camera, Mode mode);
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    BillBoard() = default;
    Mode _mode = Mode::VIEW_POINT_ORIENTED;
};

}  // namespace engine
