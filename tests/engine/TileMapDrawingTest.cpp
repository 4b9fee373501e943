// What tile maps send to GL (through the recorder): one draw for a layer of one
// tileset, cells laid out by orientation, flips as texture coordinates, tile
// sprites drawing their tiles instead of the layer, and what the tileset's
// margin, spacing, offset and the layer's opacity and visibility change.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLRecorder.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/tilemap/TMXLayer.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "support/DrawingFixture.h"
#include "support/ImageEncoder.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

using testsupport::Vertex;
using testsupport::vertexOf;

// Every vertex of every draw of the frame, in order.
std::vector<Vertex> drawnVertices(const GLRecorder& gl) {
    std::vector<Vertex> out;
    for (const GLRecordedCall* draw : gl.draws()) {
        // Six indices per quad, four vertices.
        const size_t vertices = draw->args.size() > 1 ? static_cast<size_t>(draw->args[1]) / 6 * 4 : 0;
        for (size_t i = 0; i < vertices; ++i) out.push_back(vertexOf(*draw, i));
    }
    return out;
}

// A map of `width` x `height` cells of 16 x 16 (orientation orthogonal unless
// given), one tileset "tiles.png" of 64 x 32 (tiles 16 x 16, eight of them),
// one layer "ground" of the ids, as CSV.
std::string mapXml(int width, int height, const std::vector<uint32_t>& ids, const std::string& mapAttributes = "",
                   const std::string& tilesetExtra = "", const std::string& layerAttributes = "") {
    std::string csv;
    for (size_t i = 0; i < ids.size(); ++i) csv += std::to_string(ids[i]) + (i + 1 < ids.size() ? "," : "");
    const std::string size = "width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"";
    return "<map version=\"1.0\" " +
           (mapAttributes.empty() ? std::string("orientation=\"orthogonal\"") : mapAttributes) + " " + size +
           " tilewidth=\"16\" tileheight=\"16\">"
           "<tileset firstgid=\"1\" name=\"set\" tilewidth=\"16\" tileheight=\"16\"" + tilesetExtra +
           "><image source=\"tiles.png\" width=\"64\" height=\"32\"/></tileset>"
           "<layer name=\"ground\" " + size + " " + layerAttributes + "><data encoding=\"csv\">" + csv +
           "</data></layer></map>";
}

struct TileMapDrawingTest : testsupport::DrawingFixture {
    TileMapDrawingTest() : DrawingFixture(400, 300) {
        FileUtils::getInstance()->setSearchPaths({_dir.path() + "/"});
        writeImage("maps/tiles.png", 64, 32);
    }
    ~TileMapDrawingTest() override {
        // The scene goes before the caches it draws from.
        Director::destroyInstance();
        TextureCache::destroyInstance();
        FileUtils::destroyInstance();
    }
    // An opaque white RGBA image.
    void writeImage(const std::string& name, int width, int height) {
        testsupport::PngImage image;
        image.width = width;
        image.height = height;
        image.rows.assign(static_cast<size_t>(width * height * 4), 255);
        const std::vector<unsigned char> bytes = testsupport::encodePng(image);
        _dir.write(name, std::string(bytes.begin(), bytes.end()));
    }
    // The map of the text, written beside its tileset image and read as a file.
    TMXTiledMap* loadMap(const std::string& xml) {
        _dir.write("maps/map.tmx", xml);
        return TMXTiledMap::create("maps/map.tmx");
    }
    // Draws a frame of the scene holding `node` (the first time) and keeps the calls of that frame only.
    void drawFrame(Node* node) {
        if (!_scene) {
            _scene = Scene::create();
            _scene->addChild(node);
            Director::getInstance()->runWithScene(_scene);
        }
        gl.clear();
        Director::getInstance()->mainLoop(0);
    }
    testsupport::TempDir _dir;
    Scene* _scene = nullptr;
};

TEST_F(TileMapDrawingTest, AHundredByAHundredMapOfOneTilesetDrawsInOneCall) {
    std::vector<uint32_t> ids(100 * 100);
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = 1 + static_cast<uint32_t>(i % 8) | (i % 3 == 1 ? kTMXTileHorizontalFlag : 0);
    TMXTiledMap* map = loadMap(mapXml(100, 100, ids));
    ASSERT_NE(map, nullptr);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        drawFrame(map);
        ASSERT_EQ(gl.draws().size(), 1u);
        EXPECT_EQ(gl.draws()[0]->args[1], 100 * 100 * 6);
    }
    // The last tile (column 99, row 99: gid 8, the lower-right of the image) at the map's lower-right corner.
    const std::vector<Vertex> vertices = drawnVertices(gl);
    ASSERT_EQ(vertices.size(), 40000u);
    const Vertex& topRight = vertices.back();
    EXPECT_EQ(topRight.x, 1600.f);
    EXPECT_EQ(topRight.y, 16.f);
    EXPECT_EQ(topRight.u, 1.f);
    EXPECT_EQ(topRight.v, 0.5f);

    // A changed tile shows in the next frame, still in one call.
    map->getLayer("ground")->setTileGID(1, Vec2(99, 99));
    drawFrame(map);
    ASSERT_EQ(gl.draws().size(), 1u);
    EXPECT_EQ(drawnVertices(gl).back().u, 0.25f);
}

// The cell's lower-left corner (getPositionAt) and the box of all cells (the
// content size), computed by hand for each layout.
TEST_F(TileMapDrawingTest, PositionsOfCellsFollowTheOrientation) {
    struct Case {
        const char* what;
        std::string attributes;
        int width, height;
        Vec2 cell;
        Vec2 position;
        Size content;
    };
    const std::string iso = "orientation=\"isometric\"";
    const std::string staggeredOdd = "orientation=\"staggered\" staggeraxis=\"y\" staggerindex=\"odd\"";
    const std::string staggeredEven = "orientation=\"staggered\" staggeraxis=\"y\" staggerindex=\"even\"";
    const std::string hexY = "orientation=\"hexagonal\" staggeraxis=\"y\" staggerindex=\"odd\" hexsidelength=\"8\"";
    const std::string hexX = "orientation=\"hexagonal\" staggeraxis=\"x\" staggerindex=\"even\" hexsidelength=\"8\"";
    const Case cases[] = {
        // Orthogonal: rows count from the top.
        {"orthogonal top-left", "", 3, 2, {0, 0}, {0, 16}, {48, 32}},
        {"orthogonal bottom-right", "", 3, 2, {2, 1}, {32, 0}, {48, 32}},
        // Isometric: cell (0, 0) at the top; the box is (columns + rows) half tiles.
        {"isometric top", iso, 3, 2, {0, 0}, {8, 24}, {40, 40}},
        {"isometric right", iso, 3, 2, {2, 0}, {24, 8}, {40, 40}},
        {"isometric left", iso, 3, 2, {0, 1}, {0, 16}, {40, 40}},
        {"isometric bottom", iso, 3, 2, {2, 1}, {16, 0}, {40, 40}},
        {"isometric, fractions dropped", iso, 3, 2, {2.9f, 0.5f}, {24, 8}, {40, 40}},
        // Staggered along y: rows half a tile apart, every other one shifted right.
        {"staggered odd, row 0", staggeredOdd, 3, 3, {0, 0}, {0, 16}, {56, 32}},
        {"staggered odd, row 1 shifted", staggeredOdd, 3, 3, {0, 1}, {8, 8}, {56, 32}},
        {"staggered odd, last", staggeredOdd, 3, 3, {2, 2}, {32, 0}, {56, 32}},
        {"staggered even, row 0 shifted", staggeredEven, 3, 3, {0, 0}, {8, 16}, {56, 32}},
        {"staggered even, row 1", staggeredEven, 3, 3, {1, 1}, {16, 8}, {56, 32}},
        // Hexagonal along y, side 8: rows (16 + 8) / 2 = 12 apart.
        {"hexagonal y, row 1 shifted", hexY, 3, 3, {1, 1}, {24, 12}, {56, 40}},
        {"hexagonal y, row 2", hexY, 3, 3, {0, 2}, {0, 0}, {56, 40}},
        // Hexagonal along x, side 8, even columns lowered: columns 12 apart.
        {"hexagonal x, column 0 lowered", hexX, 3, 2, {0, 0}, {0, 16}, {40, 40}},
        {"hexagonal x, column 1 raised", hexX, 3, 2, {1, 0}, {12, 24}, {40, 40}},
        {"hexagonal x, column 2 lowered", hexX, 3, 2, {2, 1}, {24, 0}, {40, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMXTiledMap* map = loadMap(mapXml(c.width, c.height, std::vector<uint32_t>(c.width * c.height, 1), c.attributes));
        ASSERT_NE(map, nullptr);
        TMXLayer* layer = map->getLayer("ground");
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getPositionAt(c.cell), c.position);
        EXPECT_EQ(layer->getContentSize(), c.content);
        EXPECT_EQ(map->getContentSize(), c.content);
    }
}

// gid 2 is the image's rectangle (16, 0, 16, 16) of 64 x 32: u 0.25 .. 0.5, v 0 (top) .. 0.5.
TEST_F(TileMapDrawingTest, FlipsTurnTheTextureCoordinatesAndTileSpritesShowTheSame) {
    struct UV {
        float u, v;
    };
    struct Case {
        const char* what;
        uint32_t flags;
        UV corners[4];   // bottom-left, bottom-right, top-left, top-right
    };
    const UV tl{0.25f, 0}, tr{0.5f, 0}, bl{0.25f, 0.5f}, br{0.5f, 0.5f};   // the picture's corners
    const Case cases[] = {
        {"none", 0, {bl, br, tl, tr}},
        {"horizontal", kTMXTileHorizontalFlag, {br, bl, tr, tl}},
        {"vertical", kTMXTileVerticalFlag, {tl, tr, bl, br}},
        {"horizontal and vertical", kTMXTileHorizontalFlag | kTMXTileVerticalFlag, {tr, tl, br, bl}},
        // x and y swapped: the top-left and bottom-right corners stay.
        {"diagonal", kTMXTileDiagonalFlag, {tr, br, tl, bl}},
        {"diagonal and horizontal: a quarter turn clockwise", kTMXTileDiagonalFlag | kTMXTileHorizontalFlag,
         {br, tr, bl, tl}},
        {"diagonal and vertical: a quarter turn anticlockwise", kTMXTileDiagonalFlag | kTMXTileVerticalFlag,
         {tl, bl, tr, br}},
        {"all three", kTMXFlipedAll, {bl, tl, br, tr}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _scene = nullptr;
        TMXTiledMap* map = loadMap(mapXml(2, 1, {2 | c.flags, 0}));
        ASSERT_NE(map, nullptr);
        map->setPosition(100, 50);
        drawFrame(map);
        const std::vector<Vertex> quad = drawnVertices(gl);
        ASSERT_EQ(quad.size(), 4u);
        const Vec2 place[4] = {{100, 50}, {116, 50}, {100, 66}, {116, 66}};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Vec2(quad[i].x, quad[i].y), place[i]);
            EXPECT_FLOAT_EQ(quad[i].u, c.corners[i].u);
            EXPECT_FLOAT_EQ(quad[i].v, c.corners[i].v);
        }

        // The tile's sprite shows each texture corner at the same place; the layer draws the tile no more.
        Sprite* sprite = map->getLayer("ground")->getTileAt(Vec2(0, 0));
        ASSERT_NE(sprite, nullptr);
        drawFrame(map);
        const std::vector<Vertex> shown = drawnVertices(gl);
        ASSERT_EQ(shown.size(), 4u);
        for (const Vertex& expected : quad) {
            bool found = false;
            for (const Vertex& got : shown) {
                if (std::fabs(got.x - expected.x) < 1e-3f && std::fabs(got.y - expected.y) < 1e-3f) {
                    found = true;
                    EXPECT_FLOAT_EQ(got.u, expected.u) << expected.x << ", " << expected.y;
                    EXPECT_FLOAT_EQ(got.v, expected.v) << expected.x << ", " << expected.y;
                }
            }
            EXPECT_TRUE(found) << expected.x << ", " << expected.y;
        }
    }
}

TEST_F(TileMapDrawingTest, TileSpritesMoveTintAndRemoveTheirTiles) {
    TMXTiledMap* map = loadMap(mapXml(3, 1, {1, 2, 0}));
    ASSERT_NE(map, nullptr);
    TMXLayer* layer = map->getLayer("ground");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getTileAt(Vec2(2, 0)), nullptr);   // empty
    EXPECT_EQ(layer->getTileAt(Vec2(3, 0)), nullptr);   // outside
    Sprite* sprite = layer->getTileAt(Vec2(1, 0));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(layer->getTileAt(Vec2(1.5f, 0)), sprite);
    EXPECT_EQ(sprite->getParent(), layer);
    EXPECT_EQ(sprite->getPosition(), Vec2(24, 8));

    sprite->setPosition(100, 108);
    sprite->setColor(Color3B{255, 0, 0});
    drawFrame(map);
    std::vector<Vertex> vertices = drawnVertices(gl);
    // The layer's quad of tile 0, then the sprite's (premultiplied image: colours as they are, opacity 255).
    ASSERT_EQ(vertices.size(), 8u);
    EXPECT_EQ(vertices[0].x, 0.f);
    EXPECT_EQ(vertices[4].x, 92.f);
    EXPECT_EQ(vertices[4].y, 100.f);
    EXPECT_EQ(vertices[4].r, 255u);
    EXPECT_EQ(vertices[4].g, 0u);
    EXPECT_EQ(vertices[4].u, 0.25f);

    // A new gid shows in the sprite where the script put it; the layer's opacity reaches it.
    layer->setTileGID(3, Vec2(1, 0), kTMXTileHorizontalFlag);
    EXPECT_EQ(sprite->getTextureRect(), Rect(32, 0, 16, 16));
    EXPECT_TRUE(sprite->isFlippedX());
    EXPECT_EQ(sprite->getPosition(), Vec2(100, 108));
    layer->setOpacity(128);
    EXPECT_EQ(sprite->getDisplayedOpacity(), 128);

    // Taken from the layer, the sprite takes its tile with it.
    sprite->removeFromParent();
    TMXTileFlags flags = kTMXFlipedAll;
    EXPECT_EQ(layer->getTileGIDAt(Vec2(1, 0), &flags), 0u);
    EXPECT_EQ(static_cast<uint32_t>(flags), 0u);
    drawFrame(map);
    EXPECT_EQ(drawnVertices(gl).size(), 4u);
    EXPECT_EQ(layer->getTileAt(Vec2(1, 0)), nullptr);

    // Removing a tile removes its sprite; setting tiles anew removes them all.
    Sprite* first = layer->getTileAt(Vec2(0, 0));
    ASSERT_NE(first, nullptr);
    layer->removeTileAt(Vec2(0, 0));
    EXPECT_EQ(first->getParent(), nullptr);
    layer->setTiles({1, 1, 1});
    Sprite* again = layer->getTileAt(Vec2(2, 0));
    ASSERT_NE(again, nullptr);
    layer->setTiles({1, 1, 1});
    EXPECT_EQ(again->getParent(), nullptr);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(TileMapDrawingTest, TilesetLayoutAndLayerLookChangeTheQuads) {
    writeImage("maps/spaced.png", 40, 20);
    struct Case {
        const char* what;
        std::string xml;
        size_t vertices;
        Vertex bottomLeft, topRight;
    };
    // Margin 1, spacing 2 in a 40 x 20 image: two tiles to a row, gid 2 at (19, 1).
    const std::string spaced =
        "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"16\" tileheight=\"16\">"
        "<tileset firstgid=\"1\" tilewidth=\"16\" tileheight=\"16\" margin=\"1\" spacing=\"2\">"
        "<tileoffset x=\"3\" y=\"4\"/><image source=\"spaced.png\" width=\"40\" height=\"20\"/></tileset>"
        "<layer name=\"ground\" width=\"1\" height=\"1\"><data encoding=\"csv\">2</data></layer></map>";
    const Case cases[] = {
        {"margin, spacing and tile offset (y down in the file)", spaced, 4,
         {3, -4, 19.f / 40, 17.f / 20, 255, 255, 255, 255}, {19, 12, 35.f / 40, 1.f / 20, 255, 255, 255, 255}},
        {"half opacity, premultiplied", mapXml(1, 1, {1}, "", "", "opacity=\"0.5\""), 4,
         {0, 0, 0, 0.5f, 127, 127, 127, 127}, {16, 16, 0.25f, 0, 127, 127, 127, 127}},
        {"hidden", mapXml(1, 1, {1}, "", "", "visible=\"0\""), 0, {}, {}},
        {"a gid past the image's last tile", mapXml(1, 1, {9}), 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _scene = nullptr;
        TMXTiledMap* map = loadMap(c.xml);
        ASSERT_NE(map, nullptr);
        drawFrame(map);
        const std::vector<Vertex> vertices = drawnVertices(gl);
        ASSERT_EQ(vertices.size(), c.vertices);
        if (vertices.empty()) continue;
        for (const auto& [got, expected] : {std::pair{vertices[0], c.bottomLeft}, std::pair{vertices[3], c.topRight}}) {
            EXPECT_FLOAT_EQ(got.x, expected.x);
            EXPECT_FLOAT_EQ(got.y, expected.y);
            EXPECT_FLOAT_EQ(got.u, expected.u);
            EXPECT_FLOAT_EQ(got.v, expected.v);
            EXPECT_EQ(got.r, expected.r);
            EXPECT_EQ(got.a, expected.a);
        }
    }
}

TEST_F(TileMapDrawingTest, ATilesetWhoseImageIsMissingDrawsNothing) {
    testsupport::LogCapture log;
    std::string xml = mapXml(2, 1, {1, 2});
    xml.replace(xml.find("tiles.png"), 9, "gone.png");
    TMXTiledMap* map = loadMap(xml);
    ASSERT_NE(map, nullptr);
    drawFrame(map);
    EXPECT_TRUE(gl.draws().empty());
    EXPECT_EQ(map->getLayer("ground")->getTileAt(Vec2(0, 0)), nullptr);
    EXPECT_EQ(map->getLayer("ground")->getTileGIDAt(Vec2(0, 0)), 1u);
    EXPECT_TRUE(log.contains("the image 'gone.png' of tileset 'set' cannot be read")) << log.text();
}

// The quads all layers keep are bounded together; a layer cut short draws the
// rest once another layer gives its quads up.
TEST(TileLayerBudgetTest, AllLayersTogetherKeepAtMostTheBudget) {
    testsupport::TempDir dir;
    testsupport::PngImage image;
    image.width = 64;
    image.height = 32;
    image.rows.assign(64 * 32 * 4, 255);
    const std::vector<unsigned char> bytes = testsupport::encodePng(image);
    dir.write("tiles.png", std::string(bytes.begin(), bytes.end()));
    FileUtils::getInstance()->setSearchPaths({dir.path() + "/"});
    TMXTilesetData data;
    data.tileSize = Size(16, 16);
    data.sourceImage = "tiles.png";
    Vector<TMXTilesetInfo*> sets;
    sets.pushBack(TMXTilesetInfo::create(data));
    auto layer = [&](const char* name, const Size& size) {
        TMXLayer* made = TMXLayer::create(name, size, Size(16, 16));
        made->setTilesets(sets);
        made->setTiles(std::vector<uint32_t>(static_cast<size_t>(size.width * size.height), 1));
        made->retain();
        return made;
    };
    TMXLayer* big = layer("big", Size(1024, TMXLayer::kMaxDrawnTiles / 1024));
    TMXLayer* small = layer("small", Size(10, 1));
    AutoreleasePool::getInstance()->clear();   // the layers live while retained
    Renderer* renderer = Director::getInstance()->getRenderer();
    auto quadsDrawn = [&](TMXLayer* drawn) {
        renderer->clearDrawStats();
        drawn->visit(renderer, Mat4::IDENTITY, 0);
        renderer->render();
        return renderer->getDrawnVertices() / 4;
    };
    EXPECT_EQ(quadsDrawn(big), TMXLayer::kMaxDrawnTiles);
    {
        testsupport::LogCapture log;
        EXPECT_EQ(quadsDrawn(small), 0u);
        EXPECT_EQ(quadsDrawn(small), 0u);
        EXPECT_EQ(log.lines().size(), 1u) << log.text();
        EXPECT_TRUE(log.contains("TMXLayer small: tile layers hold more than 524288 tiles to draw")) << log.text();
    }
    big->release();
    EXPECT_EQ(quadsDrawn(small), 10u);
    small->release();
    Director::destroyInstance();
    GLProgramCache::destroyInstance();
    TextureCache::destroyInstance();
    FileUtils::destroyInstance();
}

}  // namespace
