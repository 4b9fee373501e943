// Armatures drawn: bones posed by their frames' tweens, displays cut from the
// armature's texture and drawn in z order through their bones (the recorder).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/GLView.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLRecorder.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/studio/ArmatureDataManager.h"
#include "engine/studio/ArmatureParts.h"
#include "support/ImageEncoder.h"
#include "support/TestSupport.h"

namespace {

using engine::Vec2;

struct View : engine::GLView {
    View() { setFrameSize(200, 100); }
};

class ArmatureDrawingTest : public ::testing::Test {
protected:
    ArmatureDrawingTest() {
        auto* view = new View;
        engine::Director::getInstance()->setOpenGLView(view);
        view->release();
        // An 8 x 4 opaque image: frame "a" its left half, "b" its right half.
        testsupport::PngImage png;
        png.width = 8;
        png.height = 4;
        png.colorType = 6;
        png.rows.assign(8 * 4 * 4, 255);
        const std::vector<unsigned char> bytes = testsupport::encodePng(png);
        _image = _dir.write("parts.png", std::string(bytes.begin(), bytes.end()));
    }
    ~ArmatureDrawingTest() override {
        studio::ArmatureDataManager::getInstance()->removeArmatureFileInfo("test.json");
        engine::AutoreleasePool::getInstance()->clear();
        engine::Director::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::GLProgramCache::destroyInstance();
    }
    // An armature "hero": bone "root" at (100, 50) showing "a", its child "hand"
    // at (10, 0) showing "b", with the z orders given; movement "wave" moves the hand.
    studio::Armature* hero(int rootZ, int handZ, const std::string& image) {
        const std::string text = R"({"armatures": [{"name": "hero",
            "texture": {"image": ")" + image + R"(", "frames": [{"name": "a", "rect": [0, 0, 4, 4]},
                                                               {"name": "b", "rect": [4, 0, 4, 4]}]},
            "bones": [{"name": "root", "position": [100, 50], "display": "a", "z": )" +
                                 std::to_string(rootZ) + R"(},
                      {"name": "hand", "parent": "root", "position": [10, 0], "display": "b", "z": )" +
                                 std::to_string(handZ) + R"(}],
            "movements": [{"name": "wave", "duration": 20, "bones": [{"bone": "hand", "frames": [
                {"frame": 10, "color": [255, 255, 255, 255]},
                {"frame": 20, "position": [20, 10], "rotation": 90, "scale": [2, 0.5],
                 "color": [255, 0, 0, 55]}]}]}]}]})";
        EXPECT_TRUE(studio::ArmatureDataManager::getInstance()->addArmatureFromJsonText(text, "test.json"));
        return studio::Armature::create("hero");
    }
    void drawFrame(engine::Node* node) {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(node);
        engine::Director::getInstance()->runWithScene(scene);
        engine::Director::getInstance()->mainLoop(0);
    }
    // The quads one frame of node draws, each as "<left x> <left u>" of its first
    // vertex, in drawing order.
    std::vector<std::string> drawnQuads(engine::Node* node) {
        _gl.clear();
        drawFrame(node);
        std::vector<std::string> quads;
        for (const engine::GLRecordedCall* draw : _gl.draws()) {
            const engine::GLRecordedArray* position = draw->array(0);
            const engine::GLRecordedArray* uv = draw->array(2);
            for (size_t v = 0; v < position->vertexCount(); v += 4) {
                char text[64];
                std::snprintf(text, sizeof text, "%g %g", position->floatAt(v, 0), uv->floatAt(v, 0));
                quads.push_back(text);
            }
        }
        return quads;
    }

    testsupport::TempDir _dir;
    std::string _image;
    engine::GLRecorder _gl;
};

// Displays draw after the plain drawing, in z order (equal z: bone order),
// each centred on its bone; a hidden bone hides its display and those under it.
TEST_F(ArmatureDrawingTest, DisplaysDrawInZOrderThroughTheirBones) {
    struct Case {
        const char* what;
        int rootZ, handZ;
        bool hideRoot;
        bool missingImage;
        std::vector<std::string> quads;   // "left x, u" of each drawn quad in order
    };
    const Case cases[] = {
        {"z before the tree's order", 2, 1, false, false, {"108 0.5", "98 0"}},
        {"equal z: bone order", 0, 0, false, false, {"98 0", "108 0.5"}},
        {"a hidden parent hides both", 0, 0, true, false, {}},
        {"an unreadable image: no displays", 0, 0, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::LogCapture log;
        studio::Armature* armature = hero(c.rootZ, c.handZ, c.missingImage ? _dir.file("none.png") : _image);
        armature->getBone("root")->setVisible(!c.hideRoot);
        EXPECT_EQ(drawnQuads(armature), c.quads);
        if (!c.quads.empty()) EXPECT_EQ(_gl.draws().size(), 1u) << "one texture: one call";
        if (c.missingImage) EXPECT_TRUE(log.contains("cannot read its texture")) << log.text();
    }
}

// The bone at a point is the one whose shown display covers it, the top one
// in drawing order where displays overlap.
TEST_F(ArmatureDrawingTest, TheBoneAtAPointIsTheTopDisplayCoveringIt) {
    struct Case {
        const char* what;
        int rootZ, handZ;
        engine::Vec2 point;
        bool hideHand;
        const char* bone;   // "" for none
    };
    const Case cases[] = {
        {"the root's display", 0, 0, {99, 49}, false, "root"},
        {"the hand's display, carried by the root", 0, 0, {111, 51}, false, "hand"},
        {"the display's edge", 0, 0, {98, 48}, false, "root"},
        {"between the displays", 0, 0, {105, 50}, false, ""},
        {"beside the armature", 0, 0, {0, 0}, false, ""},
        {"a hidden bone covers nothing", 0, 0, {111, 51}, true, ""},
        // The hand's display moved over the root's: z decides
        {"overlapping, hand on top by bone order", 0, 0, {101, 50}, false, "hand"},
        {"overlapping, root on top by z", 1, 0, {101, 50}, false, "root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        studio::Armature* armature = hero(c.rootZ, c.handZ, _image);
        studio::Bone* hand = armature->getBone("hand");
        if (std::string(c.what).rfind("overlapping", 0) == 0) hand->setPosition(2, 0);
        hand->setVisible(!c.hideHand);
        studio::Bone* found = armature->getBoneAtPoint(c.point.x, c.point.y);
        EXPECT_EQ(found ? found->getName() : std::string(), c.bone);
    }
}

// A bone moved under another bone (or the armature) is carried by its new
// parent when drawn; moves that would put a bone under itself, or name no bone
// of the armature, change nothing.
TEST_F(ArmatureDrawingTest, BonesChangeTheirParent) {
    struct Case {
        const char* what;
        std::function<void(studio::Armature*, studio::Armature*)> move;
        const char* handParent;
        const char* rootParent;
        std::vector<std::string> quads;   // "left x, u" of each drawn quad in order
    };
    const Case cases[] = {
        {"hand up to the armature", [](auto* a, auto*) { a->changeBoneParent(a->getBone("hand"), ""); }, "hero",
         "hero", {"98 0", "8 0.5"}},
        {"root under the hand, once the hand is up",
         [](auto* a, auto*) {
             a->changeBoneParent(a->getBone("hand"), "");
             a->changeBoneParent(a->getBone("root"), "hand");
         },
         "hero", "hand", {"8 0.5", "108 0"}},
        {"through the bone", [](auto* a, auto*) { a->getBone("root")->addChildBone(a->getBone("hand")); }, "root",
         "hero", {"98 0", "108 0.5"}},
        {"root under its own child", [](auto* a, auto*) { a->changeBoneParent(a->getBone("root"), "hand"); }, "root",
         "hero", {"98 0", "108 0.5"}},
        {"an unknown parent", [](auto* a, auto*) { a->changeBoneParent(a->getBone("hand"), "tail"); }, "root", "hero",
         {"98 0", "108 0.5"}},
        {"a bone of another armature",
         [](auto* a, auto* other) { a->changeBoneParent(other->getBone("hand"), ""); }, "root", "hero",
         {"98 0", "108 0.5"}},
        {"a bone of another armature, through the bone",
         [](auto* a, auto* other) { a->getBone("root")->addChildBone(other->getBone("hand")); }, "root", "hero",
         {"98 0", "108 0.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::LogCapture log;
        studio::Armature* armature = hero(0, 0, _image);
        armature->setName("hero");
        studio::Armature* other = studio::Armature::create("hero");
        c.move(armature, other);
        EXPECT_EQ(armature->getBone("hand")->getParent()->getName(), c.handParent);
        EXPECT_EQ(armature->getBone("root")->getParent()->getName(), c.rootParent);
        EXPECT_EQ(other->getBone("hand")->getParent(), other->getBone("root"));
        EXPECT_EQ(drawnQuads(armature), c.quads);
    }
}

// A bone with frames takes the tween of the keys around the frame: before the
// first key its values, after the last the last's, between them each value
// linear (colours rounded); a bone without frames keeps its own place, and one
// that ignores movement data keeps what the script gave it.
TEST_F(ArmatureDrawingTest, BonesTakeTheTweenOfTheirKeys) {
    struct Case {
        const char* what;
        float frame;
        bool ignore;
        Vec2 position;
        float rotation;
        Vec2 scale;
        engine::Color3B color;
        uint8_t opacity;
    };
    const Case cases[] = {
        {"before the first key", 4.f, false, {10, 0}, 0.f, {1, 1}, {255, 255, 255}, 255},
        {"halfway", 15.f, false, {15, 5}, 45.f, {1.5f, 0.75f}, {255, 128, 128}, 155},
        {"at the last key (played once: held at the end)", 25.f, false, {20, 10}, 90.f, {2, 0.5f}, {255, 0, 0}, 55},
        {"ignoring movement data", 15.f, true, {-3, -4}, 0.f, {1, 1}, {255, 255, 255}, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        studio::Armature* armature = hero(0, 0, _image);
        studio::Bone* hand = armature->getBone("hand");
        studio::Bone* root = armature->getBone("root");
        hand->setIgnoreMovementBoneData(c.ignore);
        hand->setPosition(Vec2(-3, -4));
        armature->getAnimation()->play("wave", -1, 0);
        armature->getAnimation()->update(c.frame / studio::ArmatureDef::kFramesPerSecond);
        EXPECT_NEAR(hand->getPosition().x, c.position.x, 1e-3);
        EXPECT_NEAR(hand->getPosition().y, c.position.y, 1e-3);
        EXPECT_NEAR(hand->getRotation(), c.rotation, 1e-3);
        EXPECT_NEAR(hand->getScaleX(), c.scale.x, 1e-4);
        EXPECT_NEAR(hand->getScaleY(), c.scale.y, 1e-4);
        engine::Node* display = hand->getDisplayManager()->getDisplayRenderNode();
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(display->getColor(), c.color);
        EXPECT_EQ(display->getOpacity(), c.opacity);
        EXPECT_EQ(root->getPosition(), Vec2(100, 50)) << "no frames: its own place";
    }
}

}  // namespace
