// Any bytes as an armature file: the manager takes its armatures or nothing (with
// a log line), never a crash or a leak; each armature taken is built, plays each
// of its movements for a few steps with both callbacks set, and is drawn after
// each step (headless: its displays queue their quads). A texture named
// "parts.png" is found (a 16 x 16 image in the target's scratch folder), so
// displays are made from it; every bone showing a frame then has one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Mat4.h"
#include "engine/files/FileUtils.h"
#include "engine/image/PngWriter.h"
#include "engine/renderer/Renderer.h"
#include "engine/studio/ArmatureDataManager.h"
#include "engine/studio/ArmatureParts.h"
#include "fuzz/FuzzSupport.h"

namespace {
void prepareTexture() {
    static bool done = false;
    if (done) return;
    done = true;
    static const std::string folder = fuzzsupport::makeScratchFolder("vexo-fuzz-armature");
    std::atexit([] { std::filesystem::remove_all(folder); });
    const std::vector<unsigned char> pixels(16 * 16 * 4, 200);
    fuzzsupport::check(engine::writePngBottomUp(folder + "/parts.png", pixels.data(), 16, 16), "the texture written");
    engine::FileUtils::getInstance()->addSearchPath(folder, true);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepareTexture();
    std::vector<studio::ArmatureDef> armatures;
    std::string why;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (studio::ArmatureDataManager::parseArmatures(text, &armatures, &why)) {
        auto* manager = studio::ArmatureDataManager::getInstance();
        manager->addArmatureFromJsonText(text, "fuzz.json");
        engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
        int events = 0;
        for (const studio::ArmatureDef& data : armatures) {
            studio::Armature* armature = studio::Armature::create(data.name);
            fuzzsupport::check(armature->getBoneDic().size() == data.bones.size(), "every bone built");
            if (data.texture.image == "parts.png") {
                for (const studio::BoneDef& bone : data.bones) {
                    const bool shown = armature->getBone(bone.name)->getDisplayManager()->getDisplayRenderNode();
                    fuzzsupport::check(shown == !bone.display.empty(), "a bone showing a frame has its display");
                }
            }
            studio::ArmatureAnimation* animation = armature->getAnimation();
            animation->setMovementEventCallFunc([&events](studio::Armature*, studio::MovementEventType,
                                                          const std::string&) { ++events; });
            animation->setFrameEventCallFunc([&events](studio::Bone*, const std::string&, int, int) { ++events; });
            for (const studio::MovementDef& movement : data.movements) {
                animation->play(movement.name);
                for (int i = 0; i < 3; ++i) {
                    animation->update(0.4f);
                    armature->visit(renderer, engine::Mat4::IDENTITY, 0);
                    renderer->render();
                }
            }
            manager->removeArmatureData(data.name);
        }
    }
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}
