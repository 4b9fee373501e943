#pragma once
// A node holding a picture of width x height pixels (RGBA, premultiplied,
// transparent at first) in a frame buffer of its own, shown by its sprite (a
// child, anchored at its centre, flipped upright: GL keeps the picture's bottom
// row first) and saved with saveToFile.
//
// Drawing into it: begin() sends what was queued for drawing so far, then queues
// the switch to its frame buffer (a custom command: the frame buffer bound, the
// viewport its size, the projection orthographic over (0, 0) .. (width, height)
// in world points, so a node at (x, y) lands on pixel (x, y)); nodes visited
// until end() queue their drawing as usual; end() queues the switch back (the
// frame buffer, viewport and projection in force before) and sends it all.
// beginWithClear also clears the picture to the colour when the switch runs;
// clear() is beginWithClear then end. Begins nest (one render texture drawn
// while another draws): each end switches back to the one before.
//
// With a GL context (system or recorder) the picture lives in the frame buffer's
// colour texture and reading it (getPixels, newImage, saveToFile) reads the frame
// buffer back; under the recorder that gives its read-back bytes. Without a
// context (the no-op table, headless) the same calls keep a picture in memory
// that only clearing paints: what is drawn between begin and end is lost there.
// The GL objects are made on first use under a context (again after it changed).
// Main thread only.
#include <string>
#include <vector>

#include "engine/base/Mat4.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Image;
class Sprite;
class Texture2D;

class RenderTexture : public Node {
public:
    static constexpr int kMaxSide = 4096;
    // Numbered as scripts pass them.
    enum class FileFormat { JPEG = 0, PNG = 1 };

    // Autoreleased; nullptr for a side that is not 1 .. kMaxSide.
    static RenderTexture* create(int width, int height);
    ~RenderTexture() override;

    Sprite* getSprite() const { return _sprite; }
    // Shows the picture through another sprite: retained and made a child in
    // place of the old one (removed). Null leaves the picture unshown.
    void setSprite(Sprite* sprite);
    // Auto draw: each visit draws the node's other children into the picture
    // (between begin and end, at their world positions, cleared first when the
    // clear flags hold the colour bit), then shows its sprite; the children are
    // not drawn on the frame themselves. Off (the default) it is a plain node.
    void setAutoDraw(bool autoDraw) { _autoDraw = autoDraw; }
    bool isAutoDraw() const { return _autoDraw; }
    // GL clear bits for auto draw. Only GL_COLOR_BUFFER_BIT (0x4000) applies,
    // with the clear colour: the picture has no depth or stencil buffer.
    void setClearFlags(unsigned int flags) { _clearFlags = flags; }
    unsigned int getClearFlags() const { return _clearFlags; }
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    // The picture, top row first, 4 bytes a pixel (read back under a context).
    std::vector<unsigned char> getPixels();

    void clear(float r, float g, float b, float a);
    void setClearColor(const Color4F& color) { _clearColor = color; }
    const Color4F& getClearColor() const { return _clearColor; }
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    // Nothing unless begun.
    void end();
    bool isDrawing() const { return _drawing; }

    // Writes the picture under the writable path, as PNG for a name ending in
    // ".png" and as JPEG (no alpha, quality 90) for ".jpg" or ".jpeg" (either
    // case); false for another name or when the file cannot be written (logged).
    bool saveToFile(const std::string& fileName);
    // The same in the format given, whatever the name's ending.
    bool saveToFile(const std::string& fileName, FileFormat format);
    // A new image of the picture (RGBA8888, premultiplied, top row first),
    // autoreleased.
    Image* newImage();

private:
    RenderTexture() = default;
    bool initWithSize(int width, int height);
    // Run by the queued switches, at render time.
    void switchIn(bool clearFirst, const Color4F& clearColor);
    void switchOut();
    void beginDrawing(bool clearFirst, const Color4F& clearColor);
    // The picture, bottom row first.
    std::vector<unsigned char> readBottomUp();
    // The frame buffer of the current context, made on first use; 0 without one.
    unsigned int frameBuffer();

    int _width = 0, _height = 0;
    // The picture without a context, bottom row first (as GL keeps it).
    std::vector<unsigned char> _pixels;
    Texture2D* _texture = nullptr;   // owned
    Sprite* _sprite = nullptr;       // retained child
    Color4F _clearColor;
    bool _drawing = false;
    bool _autoDraw = false;
    unsigned int _clearFlags = 0;
    unsigned int _fbo = 0;
    uint32_t _fboGeneration = 0;
    CustomCommand _begin;
    CustomCommand _end;
};

}  // namespace engine
