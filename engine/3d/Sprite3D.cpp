#include "engine/3d/Sprite3D.h"

#include <memory>

#include "engine/3d/LightShading.h"
#include "engine/3d/Sprite3DCache.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/material/Material.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLFunctions.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {

// Points the program's vertex attributes at the mesh's arrays; answers the
// normal attribute's location to turn off after the draw (-1: none).
GLint bindMeshArrays(GLProgram* program, const Mesh* mesh) {
    const GLFunctions& gl = GL::fn();
    gl.disableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    gl.enableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    gl.vertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, mesh->getPositions().data());
    if (mesh->getTexCoords().empty()) {
        gl.disableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    } else {
        gl.enableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
        gl.vertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0,
                               mesh->getTexCoords().data());
    }
    const VertexAttrib* normal = program->getVertexAttrib("a_normal");
    if (!normal) return -1;
    const GLuint location = normal->index;
    if (mesh->getNormals().empty()) {
        gl.disableVertexAttribArray(location);
        return -1;
    }
    gl.enableVertexAttribArray(location);
    gl.vertexAttribPointer(location, 3, GL_FLOAT, GL_FALSE, 0, mesh->getNormals().data());
    return static_cast<GLint>(location);
}

void drawMeshTriangles(const Mesh* mesh, GLint normalLocation) {
    const GLFunctions& gl = GL::fn();
    const std::vector<unsigned>& indices = mesh->getMeshIndexData()->getIndices();
    gl.drawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, indices.data());
    // An array left on would be read by later draws of other programs.
    if (normalLocation >= 0) gl.disableVertexAttribArray(static_cast<GLuint>(normalLocation));
    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(indices.size());
}

}  // namespace

Sprite3D* Sprite3D::create() { return autoreleased(new Sprite3D, true); }

Sprite3D* Sprite3D::create(const std::string& modelPath) {
    auto* sprite = new Sprite3D;
    return autoreleased(sprite, sprite->initWithFile(modelPath));
}

Sprite3D* Sprite3D::create(const std::string& modelPath, const std::string& texturePath) {
    Sprite3D* sprite = create(modelPath);
    if (sprite) sprite->setTexture(texturePath);
    return sprite;
}

void Sprite3D::createAsync(const std::string& modelPath, const AsyncCallback& callback, void* param) {
    createAsync(modelPath, "", callback, param);
}

void Sprite3D::createAsync(const std::string& modelPath, const std::string& texturePath,
                           const AsyncCallback& callback, void* param) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(modelPath);
    if (fullPath.empty()) log("Sprite3D: no model file %s", modelPath.c_str());
    Sprite3DCache::getInstance()->loadAsync(fullPath, [texturePath, callback, param](Sprite3DCache::ModelData model) {
        Sprite3D* sprite = nullptr;
        if (model) {
            auto* made = new Sprite3D;
            sprite = autoreleased(made, made->initWithModel(*model));
            if (sprite && !texturePath.empty()) sprite->setTexture(texturePath);
        }
        if (callback) callback(sprite, param);
    });
}

Sprite3D::~Sprite3D() = default;

bool Sprite3D::initWithFile(const std::string& modelPath) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(modelPath);
    if (fullPath.empty()) {
        log("Sprite3D: no model file %s", modelPath.c_str());
        return false;
    }
    Sprite3DCache::ModelData model = Sprite3DCache::getInstance()->getModel(fullPath);
    return model && initWithModel(*model);
}

bool Sprite3D::initWithModel(const std::vector<ObjMesh>& model) {
    _meshes.clear();
    for (const ObjMesh& source : model) {
        Mesh* mesh = Mesh::create(source);
        if (!source.diffuseTexture.empty()) mesh->setTexture(source.diffuseTexture);
        _meshes.pushBack(mesh);
    }
    return true;
}

void Sprite3D::setTexture(const std::string& texturePath) {
    if (Texture2D* texture = TextureCache::getInstance()->addImage(texturePath)) setTexture(texture);
}

void Sprite3D::setTexture(Texture2D* texture) {
    if (!texture) return;
    for (Mesh* mesh : _meshes) mesh->setTexture(texture);
}

Mesh* Sprite3D::getMeshByIndex(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _meshes.size()) return nullptr;
    return _meshes.at(static_cast<size_t>(index));
}

Mesh* Sprite3D::getMeshByName(const std::string& name) const {
    for (Mesh* mesh : _meshes) {
        if (mesh->getName() == name) return mesh;
    }
    return nullptr;
}

std::vector<Mesh*> Sprite3D::getMeshArrayByName(const std::string& name) const {
    std::vector<Mesh*> found;
    for (Mesh* mesh : _meshes) {
        if (mesh->getName() == name) found.push_back(mesh);
    }
    return found;
}

const AABB& Sprite3D::getAABB() const {
    AABB box;
    for (Mesh* mesh : _meshes) box.merge(mesh->getAABB());
    box.transform(getNodeToWorldTransform());
    _aabb = box;
    return _aabb;
}

const BlendFunc& Sprite3D::getBlendFunc() const {
    if (_blendFuncSet) return _blendFunc;
    Mesh* first = getMesh();
    return first && first->getTexture() && first->getTexture()->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED
                                                                                         : BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

AttachNode* Sprite3D::getAttachNode(const std::string&) const { return nullptr; }
void Sprite3D::removeAttachNode(const std::string&) {}
void Sprite3D::removeAllAttachNode() {}

void Sprite3D::setMaterial(Material* material, int meshIndex) {
    if (meshIndex < 0) {
        for (Mesh* mesh : _meshes) mesh->setMaterial(material);
        return;
    }
    if (Mesh* mesh = getMeshByIndex(meshIndex)) mesh->setMaterial(material);
}

Material* Sprite3D::getMaterial(int meshIndex) const {
    Mesh* mesh = meshIndex < 0 ? getMesh() : getMeshByIndex(meshIndex);
    return mesh ? mesh->getMaterial() : nullptr;
}

void Sprite3D::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (_meshes.empty() || !GL::fn().hasContext) return;
    _drawnTransform = transform;
    _command.init(getGlobalZOrder());
    if (!_command.func) _command.func = [this] { drawMeshes(); };
    renderer->addCommand(&_command);
}

void Sprite3D::drawMeshes() {
    const Mat4& transform = _drawnTransform;
    const GLFunctions& gl = GL::fn();
    Renderer* renderer = Director::getInstance()->getRenderer();
    const Scene* scene = getScene();
    const BlendFunc& blend = getBlendFunc();
    const Color3B color = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.f;
    // A blend that takes the source as is wants the colour premultiplied too.
    const float scale = blend.src == BlendFunc::ALPHA_PREMULTIPLIED.src ? opacity : 1.f;
    auto setColour = [&](GLProgram* program) {
        const GLint location = program->getUniformLocation("u_color");
        if (location >= 0)
            gl.uniform4f(location, color.r / 255.f * scale, color.g / 255.f * scale, color.b / 255.f * scale, opacity);
    };
    GL::bindVAO(0);
    gl.bindBuffer(GL_ARRAY_BUFFER, 0);
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    GLProgram* own = nullptr;   // the sprite's program, set up once for its meshes
    for (Mesh* mesh : _meshes) {
        if (!mesh->isVisible() || mesh->getIndexCount() == 0) continue;
        Texture2D* texture = mesh->getTexture() ? mesh->getTexture() : renderer->getWhiteTexture();
        const bool hasNormals = !mesh->getNormals().empty();
        Material* material = mesh->getMaterial();
        if (Technique* technique = material ? material->getTechnique() : nullptr) {
            own = nullptr;
            for (Pass* pass : technique->getPasses()) {
                GLProgramState* state = pass->getGLProgramState();
                GLProgram* program = state ? state->getGLProgram() : nullptr;
                if (!program || !program->getProgram()) continue;
                GL::bindTexture2D(texture->getName());   // a level's own texture replaces it
                applyLighting(program, scene, _lightMask, transform);
                pass->bind(transform);
                setColour(program);
                applyMaterialColors(program, mesh->getMaterialColors(), hasNormals);
                drawMeshTriangles(mesh, bindMeshArrays(program, mesh));
                pass->unbind();
            }
            continue;
        }
        if (!own) {
            own = litMeshProgram();
            if (!own || !own->getProgram()) return;
            applyLighting(own, scene, _lightMask, transform);
            own->use();
            own->setUniformsForBuiltins(transform);
            setColour(own);
            GL::blendFunc(blend.src, blend.dst);
            gl.enable(GL_DEPTH_TEST);
            gl.depthMask(GL_TRUE);
            gl.depthFunc(GL_LESS);
            if (_cullFaceEnabled) gl.enable(GL_CULL_FACE);
        }
        GL::bindTexture2D(texture->getName());
        applyMaterialColors(own, mesh->getMaterialColors(), hasNormals);
        drawMeshTriangles(mesh, bindMeshArrays(own, mesh));
    }
    if (own) {
        if (_cullFaceEnabled) gl.disable(GL_CULL_FACE);
        gl.disable(GL_DEPTH_TEST);
    }
}

}  // namespace engine
