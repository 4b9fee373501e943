// Any bytes as a Wavefront model: the reader gives meshes whose every index
// names a vertex and whose arrays agree in length, or a refusal with nothing
// appended; a 3D sprite built from the meshes has a box around them. Bytes
// after a line "#mtl" are the model's material library (m.mtl, beside it):
// every mesh's material colours are finite numbers. Never a read past the
// end, a leak or unbounded growth.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/3d/ObjReader.h"
#include "engine/3d/Sprite3D.h"
#include "engine/base/AutoreleasePool.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Builds a sprite from meshes already read, as the model cache does.
class ModelSprite : public engine::Sprite3D {
public:
    bool build(const std::vector<engine::ObjMesh>& meshes) { return initWithModel(meshes); }
};

// The folder the material library is written to, made once and removed at exit.
const std::string& scratch() {
    static const std::string folder = fuzzsupport::makeScratchFolder("vexo-fuzz-obj");
    static const bool removedAtExit = std::atexit([] { std::filesystem::remove_all(folder); }) == 0;
    (void)removedAtExit;
    return folder;
}

bool finite(const float (&values)[3]) {
    return std::isfinite(values[0]) && std::isfinite(values[1]) && std::isfinite(values[2]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t split = text.find("\n#mtl\n");
    std::vector<char> copy(text.begin(), split == std::string::npos ? text.end() : text.begin() + split);
    std::string folder;
    if (split != std::string::npos) {
        folder = scratch();
        const std::string library = text.substr(split + 6);
        FILE* out = std::fopen((folder + "/m.mtl").c_str(), "wb");
        fuzzsupport::check(out != nullptr, "the library is written");
        std::fwrite(library.data(), 1, library.size(), out);
        std::fclose(out);
    }
    std::vector<engine::ObjMesh> meshes;
    std::string error;
    if (!engine::readObjData(copy.data(), copy.size(), folder, meshes, &error)) {
        fuzzsupport::check(meshes.empty() && !error.empty(), "a refusal appends nothing and says why");
        return 0;
    }
    size_t corners = 0;
    for (const engine::ObjMesh& mesh : meshes) {
        const size_t vertices = mesh.positions.size() / 3;
        fuzzsupport::check(mesh.positions.size() == vertices * 3 && vertices > 0, "whole positions");
        fuzzsupport::check(mesh.normals.empty() || mesh.normals.size() == vertices * 3, "a normal per vertex");
        fuzzsupport::check(mesh.texCoords.empty() || mesh.texCoords.size() == vertices * 2, "a coordinate per vertex");
        fuzzsupport::check(!mesh.indices.empty() && mesh.indices.size() % 3 == 0, "whole triangles");
        for (unsigned index : mesh.indices) fuzzsupport::check(index < vertices, "indices name vertices");
        fuzzsupport::check(finite(mesh.colors.ambient) && finite(mesh.colors.diffuse) &&
                               finite(mesh.colors.specular) && std::isfinite(mesh.colors.shininess),
                           "finite material colours");
        corners += mesh.indices.size();
    }
    auto* sprite = new ModelSprite;
    fuzzsupport::check(sprite->build(meshes) && sprite->getMeshCount() == meshes.size(), "a mesh per model mesh");
    size_t indexCount = 0;
    for (engine::Mesh* mesh : sprite->getMeshes()) indexCount += mesh->getIndexCount();
    fuzzsupport::check(indexCount == corners, "every triangle kept");
    const engine::AABB& box = sprite->getAABB();
    for (const engine::ObjMesh& mesh : meshes) {
        for (unsigned index : mesh.indices) {
            const engine::Vec3 p(mesh.positions[index * 3], mesh.positions[index * 3 + 1], mesh.positions[index * 3 + 2]);
            if (p.x == p.x && p.y == p.y && p.z == p.z) fuzzsupport::check(box.containPoint(p), "the box holds the model");
        }
    }
    sprite->release();
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}
