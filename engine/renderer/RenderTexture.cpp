#include "engine/renderer/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "engine/app/GLView.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/image/Image.h"
#include "engine/image/ImageFileKind.h"
#include "engine/image/JpegWriter.h"
#include "engine/image/PngWriter.h"
#include "engine/renderer/GLFunctions.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {
uint8_t byteOf(float value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.f, 1.f) * 255.f)); }

// The frame buffers switched to, innermost last: the one bound (0 without a
// context), its size, and the frame buffer and viewport to go back to. Empty:
// drawing goes to the window.
struct Target {
    unsigned int fbo;
    int width, height;
    unsigned int backFbo;
    int backViewport[4];
};
std::vector<Target>& targets() {
    static std::vector<Target> stack;
    return stack;
}

unsigned int currentFbo() { return targets().empty() ? 0 : targets().back().fbo; }
}  // namespace

RenderTexture* RenderTexture::create(int width, int height) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return nullptr;
    auto* texture = new RenderTexture;
    return autoreleased(texture, texture->initWithSize(width, height));
}

RenderTexture::~RenderTexture() {
    // Its switches may be queued: send them while this lives.
    if (_drawing) end();
    const GLFunctions& gl = GL::fn();
    if (_fbo != 0 && _fboGeneration == GL::contextGeneration()) gl.deleteFramebuffers(1, &_fbo);
    if (_sprite) _sprite->release();
    if (_texture) _texture->release();
}

bool RenderTexture::initWithSize(int width, int height) {
    if (!init()) return false;
    _width = width;
    _height = height;
    _pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    _texture = Texture2D::createWithData(_pixels, width, height, Texture2D::PixelFormat::RGBA8888, true);
    if (!_texture) return false;
    _sprite = Sprite::createWithTexture(_texture);
    _sprite->retain();
    _sprite->setFlippedY(true);
    addChild(_sprite);
    return true;
}

unsigned int RenderTexture::frameBuffer() {
    const GLFunctions& gl = GL::fn();
    if (!gl.hasContext) return 0;
    if (_fbo != 0 && _fboGeneration == GL::contextGeneration()) return _fbo;
    _fboGeneration = GL::contextGeneration();
    _fbo = 0;
    const GLuint texture = _texture->getName();
    gl.genFramebuffers(1, &_fbo);
    gl.bindFramebuffer(GL_FRAMEBUFFER, _fbo);
    gl.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (gl.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log("RenderTexture: the frame buffer of %d x %d is not complete", _width, _height);
    }
    gl.bindFramebuffer(GL_FRAMEBUFFER, currentFbo());
    return _fbo;
}

void RenderTexture::switchIn(bool clearFirst, const Color4F& clearColor) {
    Director* director = Director::getInstance();
    Target target{frameBuffer(), _width, _height, currentFbo(), {0, 0, 0, 0}};
    if (!targets().empty()) {
        target.backViewport[2] = targets().back().width;
        target.backViewport[3] = targets().back().height;
    } else if (GLView* view = director->getOpenGLView()) {
        const Rect& port = view->getLastViewPort();
        target.backViewport[0] = static_cast<int>(port.origin.x);
        target.backViewport[1] = static_cast<int>(port.origin.y);
        target.backViewport[2] = static_cast<int>(port.size.width);
        target.backViewport[3] = static_cast<int>(port.size.height);
    }
    targets().push_back(target);
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    Mat4 projection;
    Mat4::createOrthographicOffCenter(0, static_cast<float>(_width), 0, static_cast<float>(_height), -1024, 1024,
                                      &projection);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, projection);
    const GLFunctions& gl = GL::fn();
    if (!gl.hasContext) return;
    gl.bindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    gl.viewport(0, 0, _width, _height);
    if (clearFirst) {
        gl.clearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
        gl.clear(GL_COLOR_BUFFER_BIT);
    }
}

void RenderTexture::switchOut() {
    if (targets().empty()) return;
    const Target target = targets().back();
    targets().pop_back();
    Director::getInstance()->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    const GLFunctions& gl = GL::fn();
    if (!gl.hasContext) return;
    gl.bindFramebuffer(GL_FRAMEBUFFER, target.backFbo);
    const int* port = target.backViewport;
    if (port[2] > 0 && port[3] > 0) gl.viewport(port[0], port[1], port[2], port[3]);
}

void RenderTexture::setSprite(Sprite* sprite) {
    if (sprite == _sprite) return;
    if (_sprite) {
        removeChild(_sprite, true);
        _sprite->release();
    }
    _sprite = sprite;
    if (!_sprite) return;
    _sprite->retain();
    if (_sprite->getParent() != this) {
        if (_sprite->getParent()) _sprite->removeFromParentAndCleanup(false);
        addChild(_sprite);
    }
}

void RenderTexture::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_autoDraw || !isVisible()) {
        Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    const Mat4 transform = parentTransform * getNodeToParentTransform();
    if (_clearFlags & GL_COLOR_BUFFER_BIT) beginWithClear(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    else begin();
    // A copy: a child's visit may change the list.
    const std::vector<Node*> children = getChildren();
    for (Node* child : children) {
        if (child != _sprite) child->visit(renderer, transform, parentFlags);
    }
    end();
    if (_sprite) _sprite->visit(renderer, transform, parentFlags);
}

void RenderTexture::begin() { beginDrawing(false, _clearColor); }

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    if (!GL::fn().hasContext) {
        const unsigned char pixel[4] = {byteOf(r), byteOf(g), byteOf(b), byteOf(a)};
        for (size_t i = 0; i < _pixels.size(); i += 4) {
            std::copy_n(pixel, 4, _pixels.begin() + static_cast<ptrdiff_t>(i));
        }
        // The shown texture is made again from the picture (no GL texture to write).
        Texture2D* texture =
            Texture2D::createWithData(_pixels, _width, _height, Texture2D::PixelFormat::RGBA8888, true);
        if (texture) {
            if (_sprite) _sprite->setTexture(texture);
            _texture->release();
            _texture = texture;
        }
    }
    beginDrawing(true, Color4F{r, g, b, a});
}

void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

void RenderTexture::end() {
    if (!_drawing) return;
    _drawing = false;
    Renderer* renderer = Director::getInstance()->getRenderer();
    _end.init(std::numeric_limits<float>::max());
    _end.func = [this] { switchOut(); };
    renderer->addCommand(&_end);
    renderer->render();
}

std::vector<unsigned char> RenderTexture::readBottomUp() {
    const GLFunctions& gl = GL::fn();
    if (!gl.hasContext) return _pixels;
    std::vector<unsigned char> read(_pixels.size());
    gl.bindFramebuffer(GL_FRAMEBUFFER, frameBuffer());
    gl.pixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.readPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
    gl.bindFramebuffer(GL_FRAMEBUFFER, currentFbo());
    return read;
}

std::vector<unsigned char> RenderTexture::getPixels() {
    std::vector<unsigned char> bottomUp = readBottomUp();
    std::vector<unsigned char> topDown(bottomUp.size());
    const size_t row = static_cast<size_t>(_width) * 4;
    for (int y = 0; y < _height; ++y) {
        std::copy_n(bottomUp.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(y) * row), row,
                    topDown.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(_height - 1 - y) * row));
    }
    return topDown;
}

Image* RenderTexture::newImage() {
    auto* image = new Image;
    image->initWithRawData(getPixels(), _width, _height, true);
    image->autorelease();
    return image;
}

bool RenderTexture::saveToFile(const std::string& fileName) {
    switch (imageFileKindOf(fileName)) {
    case ImageFileKind::Png: return saveToFile(fileName, FileFormat::PNG);
    case ImageFileKind::Jpeg: return saveToFile(fileName, FileFormat::JPEG);
    case ImageFileKind::None: break;
    }
    log("RenderTexture: %s: only .png, .jpg and .jpeg files are written", fileName.c_str());
    return false;
}

bool RenderTexture::saveToFile(const std::string& fileName, FileFormat format) {
    const std::string path = FileUtils::getInstance()->getWritablePath() + fileName;
    const std::vector<unsigned char> picture = readBottomUp();
    if (format == FileFormat::JPEG) return writeJpegBottomUp(path, picture.data(), _width, _height, 90);
    return writePngBottomUp(path, picture.data(), _width, _height);
}

void RenderTexture::beginDrawing(bool clearFirst, const Color4F& clearColor) {
    if (_drawing) return;
    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->render();
    _drawing = true;
    _begin.init(std::numeric_limits<float>::lowest());
    _begin.func = [this, clearFirst, clearColor] { switchIn(clearFirst, clearColor); };
    renderer->addCommand(&_begin);
}

}  // namespace engine
