// Any bytes as a particle file: the reader sets a system up or refuses the text,
// never a crash, a hang or a leak, and never more particles than it allows; a
// system read runs for some frames, moving in its parent, and is drawn headless
// (the no-op GL table) alone and in a particle batch node, each particle one quad.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/renderer/QuadCommand.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/ParticleBatchNode.h"
#include "engine/scene/ParticleFile.h"
#include "engine/scene/ParticleSystem.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Renderer& renderer = *engine::Director::getInstance()->getRenderer();
    engine::ParticleSystem* system = engine::ParticleSystemQuad::create();
    std::string reason;
    // Embedded images are cached under their key: one per input, dropped after it.
    if (engine::readParticleText(system, std::string_view(reinterpret_cast<const char*>(data), size), "",
                                 "fuzz#textureImageData", &reason)) {
        fuzzsupport::check(system->getTotalParticles() <= engine::particlefile::kMaxParticles, "particles bounded");
        engine::Node* parent = engine::Node::create();
        parent->addChild(system);
        for (int frame = 0; frame < 12; ++frame) {
            system->update(frame == 6 ? 1.f : 1.f / 30);
            fuzzsupport::check(system->getParticleCount() <= system->getTotalParticles(), "count within the total");
            parent->setPosition(static_cast<float>(frame), 0.f);
            system->setRotation(static_cast<float>(frame * 10));
        }
        engine::QuadCommand quads;
        system->appendQuads(quads, engine::Mat4(), system->getBlendFunc());
        fuzzsupport::check(quads.getQuadCount() == static_cast<size_t>(system->getParticleCount()), "a quad each");
        parent->visit(&renderer, engine::Mat4(), 0);
        renderer.render();

        engine::ParticleBatchNode* batch = engine::ParticleBatchNode::createWithTexture(system->getTexture());
        system->removeFromParent();
        batch->addChild(system);
        batch->visit(&renderer, engine::Mat4(), 0);
        renderer.render();
    } else {
        fuzzsupport::check(!reason.empty(), "a refusal says why");
    }
    engine::TextureCache::getInstance()->removeTextureForKey("fuzz#textureImageData");
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}
