#include "engine/renderer/GLProgramCache.h"

#include <vector>

namespace engine {
namespace {

const char* const kPositionTextureColorVertex = R"(#version 110
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const kPositionTextureColorFragment = R"(#version 110
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);
}
)";

const char* const kPositionTextureAlphaTestFragment = R"(#version 110
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_alphaValue;
void main() {
    vec4 color = v_fragmentColor * texture2D(u_texture, v_texCoord);
    if (color.a <= u_alphaValue) discard;
    gl_FragColor = color;
}
)";

const char* const kGrayScaleFragment = R"(#version 110
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    vec4 color = v_fragmentColor * texture2D(u_texture, v_texCoord);
    float grey = dot(color.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(grey, grey, grey, color.a);
}
)";

const char* const kPositionUColorVertex = R"(#version 110
attribute vec4 a_position;
uniform mat4 u_MVPMatrix;
uniform float u_pointSize;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
}
)";

const char* const kPositionUColorFragment = R"(#version 110
uniform vec4 u_color;
void main() {
    gl_FragColor = u_color;
}
)";

GLProgramCache* g_cache = nullptr;

}  // namespace

GLProgramCache* GLProgramCache::getInstance() {
    if (!g_cache) g_cache = new GLProgramCache;
    return g_cache;
}

void GLProgramCache::destroyInstance() {
    delete g_cache;
    g_cache = nullptr;
}

GLProgramCache::GLProgramCache() {
    addGLProgram(GLProgram::createWithByteArrays(kPositionTextureColorVertex, kPositionTextureColorFragment),
                 GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    addGLProgram(GLProgram::createWithByteArrays(kPositionUColorVertex, kPositionUColorFragment),
                 GLProgram::SHADER_NAME_POSITION_U_COLOR);
    addGLProgram(GLProgram::createWithByteArrays(kPositionTextureColorVertex, kPositionTextureAlphaTestFragment),
                 GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST);
    addGLProgram(GLProgram::createWithByteArrays(kPositionTextureColorVertex, kGrayScaleFragment),
                 GLProgram::SHADER_NAME_POSITION_GRAYSCALE);
}

GLProgramCache::~GLProgramCache() {
    ++_generation;
    for (GLProgramState* state : _states) state->release();
    for (auto& [name, program] : _programs) program->release();
}

GLProgram* GLProgramCache::getGLProgram(const std::string& name) const {
    auto it = _programs.find(name);
    return it == _programs.end() ? nullptr : it->second;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& name) {
    if (!program) return;
    ++_generation;
    program->retain();
    auto [it, inserted] = _programs.emplace(name, program);
    if (!inserted) {
        it->second->release();
        it->second = program;
    }
}

GLProgramState::GLProgramState(GLProgram* program) : _program(program) { _program->retain(); }

GLProgramState::~GLProgramState() {
    for (UniformValue& u : _uniformValues) {
        if (u.texture) u.texture->release();
    }
    _program->release();
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) {
    if (!program) return nullptr;
    auto& all = GLProgramCache::getInstance()->_states;
    for (GLProgramState* state : all) {
        if (state->_program == program) return state;
    }
    // Kept by the cache (nodes retain what they use).
    auto* state = new GLProgramState(program);
    all.push_back(state);
    return state;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& name) {
    return getOrCreateWithGLProgram(GLProgramCache::getInstance()->getGLProgram(name));
}

void GLProgramState::apply(const Mat4& modelView) {
    _program->use();
    _program->setUniformsForBuiltins(modelView);
    for (const AttribPointer& a : _attribPointers) {
        const VertexAttrib* attrib = _program->getVertexAttrib(a.name);
        if (!attrib) continue;
        GL::fn().enableVertexAttribArray(attrib->index);
        GL::fn().vertexAttribPointer(attrib->index, a.size, a.type, a.normalized, a.stride, a.pointer);
    }
    GLint unit = 1;
    for (const UniformValue& u : _uniformValues) {
        const GLint location = _program->getUniformLocation(u.name);
        if (u.kind == UniformValue::Kind::TEXTURE) {
            const GLint textureUnit = unit++;
            if (location < 0) continue;
            const GLuint name = u.texture->getName();
            const GLFunctions& gl = GL::fn();
            gl.activeTexture(GL_TEXTURE0 + static_cast<GLenum>(textureUnit));
            gl.bindTexture(GL_TEXTURE_2D, name);
            gl.activeTexture(GL_TEXTURE0);
            _program->setUniformLocationWith1i(location, textureUnit);
            continue;
        }
        if (location < 0) continue;
        if (u.kind == UniformValue::Kind::INT) _program->setUniformLocationWith1i(location, u.intValue);
        else _program->setUniformLocationWith4f(location, u.vec4Value.x, u.vec4Value.y, u.vec4Value.z, u.vec4Value.w);
    }
}

GLProgramState::UniformValue& GLProgramState::uniformNamed(const std::string& name) {
    for (UniformValue& u : _uniformValues) {
        if (u.name == name) return u;
    }
    UniformValue& added = _uniformValues.emplace_back();
    added.name = name;
    return added;
}

void GLProgramState::setUniformInt(const std::string& name, int value) {
    UniformValue& u = uniformNamed(name);
    assignRetained(u.texture, static_cast<Texture2D*>(nullptr));
    u.kind = UniformValue::Kind::INT;
    u.intValue = value;
}

void GLProgramState::setUniformVec4(const std::string& name, const Vec4& value) {
    UniformValue& u = uniformNamed(name);
    assignRetained(u.texture, static_cast<Texture2D*>(nullptr));
    u.kind = UniformValue::Kind::VEC4;
    u.vec4Value = value;
}

void GLProgramState::setUniformTexture(const std::string& name, Texture2D* texture) {
    if (!texture) {
        for (auto it = _uniformValues.begin(); it != _uniformValues.end(); ++it) {
            if (it->name != name) continue;
            if (it->texture) it->texture->release();
            _uniformValues.erase(it);
            return;
        }
        return;
    }
    UniformValue& u = uniformNamed(name);
    assignRetained(u.texture, texture);
    u.kind = UniformValue::Kind::TEXTURE;
}

void GLProgramState::setVertexAttribPointer(const std::string& name, GLint size, GLenum type, GLboolean normalized,
                                            GLsizei stride, const GLvoid* pointer) {
    for (AttribPointer& a : _attribPointers) {
        if (a.name == name) {
            a = AttribPointer{name, size, type, normalized, stride, pointer};
            return;
        }
    }
    _attribPointers.push_back(AttribPointer{name, size, type, normalized, stride, pointer});
}

}  // namespace engine
