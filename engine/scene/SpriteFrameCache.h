#pragma once
// Sprite frames by name. The cache retains each frame it holds; a frame held by
// nothing else (no sprite, no script) is unused and goes with
// removeUnusedSpriteFrames, which also lets the texture cache drop its texture
// (purge frames first, then textures). Main thread only.
#include <map>
#include <string>
#include <vector>

#include "engine/scene/FrameSheet.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Files the frame under name, replacing (and releasing) an earlier one. A null
    // frame or an empty name does nothing.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    SpriteFrame* getSpriteFrame(const std::string& name) const { return getSpriteFrameByName(name); }
    // Files every frame of a frame sheet (engine/scene/FrameSheet.h) under its
    // name, on the sheet's texture: the one the sheet names (beside the sheet),
    // else the sheet's name with ".png" for its extension; or the texture file
    // given. A sheet already added is not read again. An unreadable sheet or
    // texture files nothing and logs.
    void addSpriteFrames(const std::string& sheetFile);
    void addSpriteFrames(const std::string& sheetFile, const std::string& textureFile);
    // Files every frame of the sheet's text on the texture given (the sheet's
    // own texture name is not used). Text that is not a frame sheet or a null
    // texture files nothing and logs.
    void addSpriteFramesWithFileContent(const std::string& sheetText, Texture2D* texture);
    // Loads a loaded sheet's texture file again (decoded anew, the cache's old
    // texture dropped) and puts the sheet's frames on it, replacing them; sprites
    // showing an old frame keep it. False, nothing changed, for a sheet not
    // loaded or a texture that cannot be read.
    bool reloadTexture(const std::string& sheetFile);
    // Drops every frame on the texture.
    void removeSpriteFramesFromTexture(Texture2D* texture);
    // Drops the frames a sheet added (those still filed under its names).
    void removeSpriteFramesFromFile(const std::string& sheetFile);
    bool isSheetLoaded(const std::string& sheetFile) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    // Drops the frames only the cache holds; returns how many went.
    size_t removeUnusedSpriteFrames();
    size_t size() const { return _frames.size(); }

private:
    SpriteFrameCache() = default;
    // Files the sheet's frames on the texture; their names go to names when given.
    void fileSheet(const FrameSheet& sheet, Texture2D* texture, std::vector<std::string>* names);
    ~SpriteFrameCache();

    std::map<std::string, SpriteFrame*> _frames;
    std::map<std::string, std::vector<std::string>> _sheets;   // full path -> frame names
    std::map<std::string, std::string> _sheetTextures;          // full path -> texture file as loaded
};

}  // namespace engine
