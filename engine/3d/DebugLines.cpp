#include "engine/3d/DebugLines.h"

#include <cstddef>

#include "engine/base/Director.h"
#include "engine/renderer/GLFunctions.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/RetainedProgram.h"
#include "engine/renderer/Renderer.h"

namespace engine {

namespace {

const char* const kLineVertex = R"(#version 120
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_viewProjection;
varying vec4 v_color;
void main() {
    gl_Position = u_viewProjection * a_position;
    v_color = a_color;
}
)";

const char* const kLineFragment = R"(#version 120
varying vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

GLProgram* lineProgram() {
    static GLProgram* program = retainedProgram(kLineVertex, kLineFragment);
    return program;
}

}  // namespace

void DebugLines::add(const Vec3& from, const Vec3& to, const Color4F& colour) {
    _vertices.push_back({from.x, from.y, from.z, colour.r, colour.g, colour.b, colour.a});
    _vertices.push_back({to.x, to.y, to.z, colour.r, colour.g, colour.b, colour.a});
}

void DebugLines::draw(const Mat4& viewProjection) {
    const GLFunctions& gl = GL::fn();
    if (_vertices.empty() || !gl.hasContext) return;
    GLProgram* program = lineProgram();
    if (!program || !program->getProgram()) return;
    program->use();
    const GLint location = program->getUniformLocation("u_viewProjection");
    if (location >= 0) gl.uniformMatrix4fv(location, 1, GL_FALSE, viewProjection.m);
    GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GL::bindVAO(0);
    gl.bindBuffer(GL_ARRAY_BUFFER, 0);
    gl.enable(GL_DEPTH_TEST);
    gl.depthFunc(GL_LEQUAL);
    gl.depthMask(GL_FALSE);
    gl.enableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    gl.enableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    gl.disableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    const auto* base = reinterpret_cast<const char*>(_vertices.data());
    gl.vertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                           base + offsetof(Vertex, x));
    gl.vertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                           base + offsetof(Vertex, r));
    gl.drawArrays(GL_LINES, 0, static_cast<GLsizei>(_vertices.size()));
    gl.depthMask(GL_TRUE);
    gl.depthFunc(GL_LESS);
    gl.disable(GL_DEPTH_TEST);
    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(_vertices.size());
}

}  // namespace engine
