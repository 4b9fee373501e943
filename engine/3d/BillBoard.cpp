#include "engine/3d/BillBoard.h"

#include <cmath>

#include "engine/renderer/TextureCache.h"
#include "engine/scene/Camera.h"

namespace engine {

BillBoard* BillBoard::create(Mode mode) {
    auto* board = new BillBoard;
    board->_mode = mode;
    return autoreleased(board, board->initWithTexture(nullptr, Rect(), false));
}

BillBoard* BillBoard::create(const std::string& filename, Mode mode) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    return texture ? createWithTexture(texture, mode) : nullptr;
}

BillBoard* BillBoard::createWithTexture(Texture2D* texture, Mode mode) {
    if (!texture) return nullptr;
    auto* board = new BillBoard;
    board->_mode = mode;
    const Size& size = texture->getContentSize();
    return autoreleased(board, board->initWithTexture(texture, Rect(0, 0, size.width, size.height), false));
}

Mat4 BillBoard::facingTransform(const Mat4& transform) {
    Mat4 facing = Mat4::IDENTITY;
    // Each axis keeps its length (the scale); the directions become the view's own.
    for (int axis = 0; axis < 3; ++axis) {
        const float* column = transform.m + axis * 4;
        facing.m[axis * 5] = std::sqrt(column[0] * column[0] + column[1] * column[1] + column[2] * column[2]);
    }
    facing.m[12] = transform.m[12];
    facing.m[13] = transform.m[13];
    facing.m[14] = transform.m[14];
    return facing;
}

Mat4 BillBoard::facingTransform(const Mat4& transform, const Camera* camera, Mode mode) {
    Mat4 facing = facingTransform(transform);
    if (!camera) return facing;
    const Mat4 view = camera->getViewMatrix();
    // The rows of the view's turn are the camera's axes in the world.
    Vec3 right(view.m[0], view.m[4], view.m[8]);
    Vec3 up(view.m[1], view.m[5], view.m[9]);
    Vec3 back(view.m[2], view.m[6], view.m[10]);
    if (mode == Mode::VIEW_POINT_ORIENTED) {
        const Vec3 toEye = camera->getPosition3D() - Vec3(facing.m[12], facing.m[13], facing.m[14]);
        Vec3 z = toEye, x = up.cross(z);
        const float zLength = z.length(), xLength = x.length();
        if (zLength > 0 && xLength > 0) {
            z = z * (1.f / zLength);
            x = x * (1.f / xLength);
            right = x;
            up = z.cross(x);
            back = z;
        }
    }
    const Vec3 axes[3] = {right, up, back};
    for (int axis = 0; axis < 3; ++axis) {
        const float length = facing.m[axis * 5];
        facing.m[axis * 4] = axes[axis].x * length;
        facing.m[axis * 4 + 1] = axes[axis].y * length;
        facing.m[axis * 4 + 2] = axes[axis].z * length;
    }
    return facing;
}

void BillBoard::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Sprite::draw(renderer, facingTransform(transform, Camera::getVisitingCamera(), _mode), flags);
}

}  // namespace engine
