// Any bytes as a TMX map: the reader gives a map or a refusal, never a crash, a
// leak or memory out of proportion; a map that loads is then used as a script
// would use it: every layer walked, every tile's gid and flags read, the tile
// properties of the gids met looked up, the first and last objects of every
// group found by name; then drawn (headless) as a frame would draw it, a few of its tiles taken
// out as sprites and drawn again. The tileset images "terrain.png" and "t.png"
// (the seeds' names) exist as a tiny picture, so tiles of most inputs are drawn.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Sprite.h"
#include "engine/tilemap/TMXLayer.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "fuzz/FuzzSupport.h"

namespace {

// A 2 x 2 RGBA PNG: a red and a half-transparent blue column.
const unsigned char kPicture[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x11, 0x49,
    0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x42, 0x0d, 0x0c, 0x30, 0x06, 0x00, 0x3e, 0x59, 0x06,
    0xfb, 0xbd, 0x0b, 0x61, 0x65, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// The scratch folder holding the pictures, on the search paths; removed at exit.
struct Pictures {
    Pictures() {
        folder = fuzzsupport::makeScratchFolder("tmx_map");
        for (const char* name : {"terrain.png", "t.png"}) {
            std::ofstream(folder + "/" + name, std::ios::binary)
                .write(reinterpret_cast<const char*>(kPicture), sizeof kPicture);
        }
        engine::FileUtils::getInstance()->setSearchPaths({folder + "/"});
        std::atexit([] { std::filesystem::remove_all(pictures().folder); });
    }
    static Pictures& pictures();
    std::string folder;
};

Pictures& Pictures::pictures() {
    static Pictures* made = new Pictures;
    return *made;
}

// The quads a frame of the map draws; every tile at most one.
size_t drawnVertices(engine::TMXTiledMap* map) {
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    renderer->clearDrawStats();
    map->visit(renderer, engine::Mat4::IDENTITY, 0);
    renderer->render();
    return renderer->getDrawnVertices();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Pictures::pictures();
    const std::string xml(reinterpret_cast<const char*>(data), size);
    engine::TMXTiledMap* map = engine::TMXTiledMap::createWithXML(xml);
    if (map) {
        size_t tiles = 0;   // not empty, in every layer
        for (engine::Node* child : map->getChildren()) {
            auto* layer = dynamic_cast<engine::TMXLayer*>(child);
            fuzzsupport::check(layer && map->getLayer(layer->getLayerName()) != nullptr, "a child is a layer found by name");
            const engine::Size& layerSize = layer->getLayerSize();
            const auto width = static_cast<size_t>(layerSize.width);
            const auto height = static_cast<size_t>(layerSize.height);
            fuzzsupport::check(layer->getTiles().size() == width * height, "a layer holds width x height ids");
            for (size_t y = 0; y < height; ++y) {
                for (size_t x = 0; x < width; ++x) {
                    engine::TMXTileFlags flags{};
                    const uint32_t gid = layer->getTileGIDAt(engine::Vec2(static_cast<float>(x), static_cast<float>(y)), &flags);
                    fuzzsupport::check((gid & engine::kTMXFlipedAll) == 0 && (flags & engine::kTMXFlippedMask) == 0,
                                       "gid and flags split");
                    if (gid != 0 && x == y) map->getPropertiesForGID(static_cast<int>(gid));
                    tiles += gid != 0 ? 1 : 0;
                }
            }
        }
        for (engine::TMXObjectGroup* group : map->getObjectGroups()) {
            fuzzsupport::check(map->getObjectGroup(group->getGroupName()) != nullptr, "a group is found by name");
            // A lookup by name walks the group: the first and last 64 objects are
            // looked up, so a group of thousands stays linear in its size.
            const engine::ValueVector& objects = group->getObjects();
            for (size_t i = 0; i < objects.size(); ++i) {
                if (i >= 64 && i + 64 < objects.size()) continue;
                const engine::ValueMap& fields = objects[i].asValueMap();
                fuzzsupport::check(!group->getObject(fields.at("name").asString()).empty(), "an object is found by name");
            }
        }
        const size_t first = drawnVertices(map);
        fuzzsupport::check(first <= 4 * tiles && first <= 4 * engine::TMXLayer::kMaxDrawnTiles,
                           "at most one quad per tile, within the budget");
        // The first tiles of the diagonal as sprites, one moved and one taken away.
        for (engine::Node* child : map->getChildren()) {
            auto* layer = static_cast<engine::TMXLayer*>(child);
            for (float i = 0; i < 3; ++i) {
                engine::Sprite* sprite = layer->getTileAt(engine::Vec2(i, i));
                fuzzsupport::check(!sprite || sprite->getParent() == layer, "a tile sprite is the layer's child");
                if (sprite && i == 1) sprite->setPosition(-5, 7);
                if (sprite && i == 2) sprite->removeFromParent();
            }
        }
        fuzzsupport::check(drawnVertices(map) <= 4 * tiles, "tile sprites and layers: at most one quad per tile");
    }
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}
