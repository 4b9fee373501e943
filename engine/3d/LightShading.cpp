#include "engine/3d/LightShading.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/3d/Light3D.h"
#include "engine/renderer/GLFunctions.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/RetainedProgram.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"

namespace engine {

const char* const kLitVertexShader = R"(#version 120
attribute vec4 a_position;
attribute vec3 a_normal;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
varying vec3 v_worldPosition;
varying vec3 v_normal;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_worldPosition = (u_model * a_position).xyz;
    v_normal = u_normalMatrix * a_normal;
    v_texCoord = a_texCoord;
}
)";

const char* const kLitFragmentHeader = R"(#version 120
uniform float u_lit;
uniform float u_hasNormals;
uniform vec3 u_eyePosition;
uniform vec3 u_ambientMaterial;
uniform vec3 u_diffuseMaterial;
uniform vec3 u_specularMaterial;
uniform float u_shininess;
uniform vec3 u_ambientLight;
uniform int u_directionalCount;
uniform vec3 u_directionalDirection[4];
uniform vec3 u_directionalColour[4];
uniform int u_pointCount;
uniform vec3 u_pointPosition[4];
uniform vec3 u_pointColour[4];
uniform float u_pointRange[4];
uniform int u_spotCount;
uniform vec3 u_spotPosition[4];
uniform vec3 u_spotDirection[4];
uniform vec3 u_spotColour[4];
uniform float u_spotRange[4];
uniform float u_spotCosInner[4];
uniform float u_spotCosOuter[4];

float fade(float distance, float range) {
    if (range <= 0.0) return 0.0;
    float f = distance / range;
    return clamp(1.0 - f * f, 0.0, 1.0);
}

void addLight(vec3 towardsLight, vec3 colour, float amount, vec3 normal, vec3 towardsEye,
              inout vec3 diffuse, inout vec3 specular) {
    float facing = max(dot(normal, towardsLight), 0.0);
    diffuse += colour * facing * amount;
    if (u_shininess > 0.0 && facing > 0.0) {
        vec3 halfway = normalize(towardsLight + towardsEye);
        specular += colour * pow(max(dot(normal, halfway), 0.0), u_shininess) * amount;
    }
}

vec3 lightColour(vec3 base, vec3 worldPosition, vec3 normal) {
    if (u_lit < 0.5) return base * u_diffuseMaterial;
    vec3 n = u_hasNormals > 0.5 ? normal : cross(dFdx(worldPosition), dFdy(worldPosition));
    n = length(n) > 0.0 ? normalize(n) : vec3(0.0, 0.0, 1.0);
    vec3 towardsEye = normalize(u_eyePosition - worldPosition);
    vec3 diffuse = vec3(0.0);
    vec3 specular = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        if (i >= u_directionalCount) break;
        addLight(normalize(-u_directionalDirection[i]), u_directionalColour[i], 1.0, n, towardsEye, diffuse, specular);
    }
    for (int i = 0; i < 4; ++i) {
        if (i >= u_pointCount) break;
        vec3 offset = u_pointPosition[i] - worldPosition;
        float distance = length(offset);
        if (distance <= 0.0) continue;
        addLight(offset / distance, u_pointColour[i], fade(distance, u_pointRange[i]), n, towardsEye, diffuse, specular);
    }
    for (int i = 0; i < 4; ++i) {
        if (i >= u_spotCount) break;
        vec3 offset = u_spotPosition[i] - worldPosition;
        float distance = length(offset);
        if (distance <= 0.0) continue;
        vec3 towardsLight = offset / distance;
        float cone = smoothstep(u_spotCosOuter[i], max(u_spotCosInner[i], u_spotCosOuter[i] + 0.0001),
                                dot(-towardsLight, normalize(u_spotDirection[i])));
        addLight(towardsLight, u_spotColour[i], fade(distance, u_spotRange[i]) * cone, n, towardsEye, diffuse, specular);
    }
    return base * (u_ambientLight * u_ambientMaterial + diffuse * u_diffuseMaterial) + specular * u_specularMaterial;
}
)";

namespace {

const char* const kMeshFragmentMain = R"(
uniform sampler2D u_texture;
uniform vec4 u_color;
varying vec3 v_worldPosition;
varying vec3 v_normal;
varying vec2 v_texCoord;
void main() {
    vec4 base = texture2D(u_texture, v_texCoord) * u_color;
    gl_FragColor = vec4(lightColour(base.rgb, v_worldPosition, v_normal), base.a);
}
)";

// The locations of the lighting uniforms of one linked program.
struct Locations {
    GLint lit, hasNormals, eye, model, normalMatrix, ambientMaterial, diffuseMaterial, specularMaterial, shininess,
        ambientLight, directionalCount, directionalDirection, directionalColour, pointCount, pointPosition,
        pointColour, pointRange, spotCount, spotPosition, spotDirection, spotColour, spotRange, spotCosInner,
        spotCosOuter;
};

// Asked of the program each time: it keeps the locations of the names asked
// for, and forgets them when it is linked again.
Locations locationsOf(GLProgram* program) {
    auto at = [program](const char* uniform) { return program->getUniformLocation(uniform); };
    Locations l{at("u_lit"), at("u_hasNormals"), at("u_eyePosition"), at("u_model"), at("u_normalMatrix"),
                at("u_ambientMaterial"), at("u_diffuseMaterial"), at("u_specularMaterial"), at("u_shininess"),
                at("u_ambientLight"), at("u_directionalCount"), at("u_directionalDirection"),
                at("u_directionalColour"), at("u_pointCount"), at("u_pointPosition"), at("u_pointColour"),
                at("u_pointRange"), at("u_spotCount"), at("u_spotPosition"), at("u_spotDirection"),
                at("u_spotColour"), at("u_spotRange"), at("u_spotCosInner"), at("u_spotCosOuter")};
    return l;
}

Vec3 colourOf(const BaseLight* light) {
    const Color3B& c = light->getColor();
    const float k = light->getIntensity() / 255.f;
    return Vec3(c.r * k, c.g * k, c.b * k);
}

Vec3 worldPositionOf(const Node* node) {
    const Mat4 world = node->getNodeToWorldTransform();
    return Vec3(world.m[12], world.m[13], world.m[14]);
}

Vec3 normalised(const Vec3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0 ? Vec3(v.x / length, v.y / length, v.z / length) : Vec3(0, 0, -1);
}

// The inverse transpose of the model's turning part, column-major; the identity
// when it cannot be inverted.
void normalMatrixOf(const Mat4& model, float out[9]) {
    const float* m = model.m;
    const float a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    if (det == 0.f || !std::isfinite(det)) {
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::copy(identity, identity + 9, out);
        return;
    }
    const float k = 1.f / det;
    // (M^-1)^T = cofactor matrix / det; written column by column.
    out[0] = (e * i - f * h) * k;
    out[1] = -(b * i - c * h) * k;
    out[2] = (b * f - c * e) * k;
    out[3] = -(d * i - f * g) * k;
    out[4] = (a * i - c * g) * k;
    out[5] = -(a * f - c * d) * k;
    out[6] = (d * h - e * g) * k;
    out[7] = -(a * h - b * g) * k;
    out[8] = (a * e - b * d) * k;
}

}  // namespace

GLProgram* retainedLitProgram(const char* fragmentMain) {
    const std::string fragment = std::string(kLitFragmentHeader) + fragmentMain;
    return retainedProgram(kLitVertexShader, fragment.c_str());
}

GLProgram* litMeshProgram() {
    static GLProgram* program = retainedLitProgram(kMeshFragmentMain);
    return program;
}

void applyMaterialColors(GLProgram* program, const ObjMaterialColors& colors, bool hasNormals) {
    if (!program || !program->getProgram()) return;
    // Only the five uniforms it sets are looked up (not every lighting one).
    const GLFunctions& gl = GL::fn();
    auto set3 = [&](const char* uniform, const float* v) {
        const GLint location = program->getUniformLocation(uniform);
        if (location >= 0) gl.uniform3f(location, v[0], v[1], v[2]);
    };
    auto set1 = [&](const char* uniform, float v) {
        const GLint location = program->getUniformLocation(uniform);
        if (location >= 0) gl.uniform1f(location, v);
    };
    set3("u_ambientMaterial", colors.ambient);
    set3("u_diffuseMaterial", colors.diffuse);
    set3("u_specularMaterial", colors.specular);
    set1("u_shininess", colors.shininess);
    set1("u_hasNormals", hasNormals ? 1.f : 0.f);
}

void applyLighting(GLProgram* program, const Scene* scene, uint32_t lightMask, const Mat4& model) {
    if (!program || !program->getProgram()) return;
    program->use();
    const Locations l = locationsOf(program);
    const GLFunctions& gl = GL::fn();
    if (l.model >= 0) gl.uniformMatrix4fv(l.model, 1, GL_FALSE, model.m);
    if (l.normalMatrix >= 0) {
        float normalMatrix[9];
        normalMatrixOf(model, normalMatrix);
        gl.uniformMatrix3fv(l.normalMatrix, 1, GL_FALSE, normalMatrix);
    }
    if (const Camera* camera = Camera::getVisitingCamera(); camera && l.eye >= 0) {
        const Vec3 eye = camera->getPosition3D();
        gl.uniform3f(l.eye, eye.x, eye.y, eye.z);
    }

    bool anyLight = false;
    Vec3 ambient;
    float directionalDirection[kMaxDirectionalLights * 3], directionalColour[kMaxDirectionalLights * 3];
    float pointPosition[kMaxPointLights * 3], pointColour[kMaxPointLights * 3], pointRange[kMaxPointLights];
    float spotPosition[kMaxSpotLights * 3], spotDirection[kMaxSpotLights * 3], spotColour[kMaxSpotLights * 3],
        spotRange[kMaxSpotLights], spotCosInner[kMaxSpotLights], spotCosOuter[kMaxSpotLights];
    int directional = 0, point = 0, spot = 0;
    auto put = [](float* array, int index, const Vec3& v) {
        array[index * 3] = v.x;
        array[index * 3 + 1] = v.y;
        array[index * 3 + 2] = v.z;
    };
    if (scene) {
        for (const BaseLight* light : scene->getLights()) {
            if (!light->isEnabled()) continue;
            anyLight = true;
            if (!(light->getLightFlag() & lightMask)) continue;
            switch (light->getLightType()) {
            case LightType::AMBIENT: ambient = ambient + colourOf(light); break;
            case LightType::DIRECTIONAL:
                if (directional == kMaxDirectionalLights) break;
                put(directionalDirection, directional,
                    normalised(static_cast<const DirectionLight*>(light)->getDirectionInWorld()));
                put(directionalColour, directional++, colourOf(light));
                break;
            case LightType::POINT:
                if (point == kMaxPointLights) break;
                put(pointPosition, point, worldPositionOf(light));
                put(pointColour, point, colourOf(light));
                pointRange[point++] = static_cast<const PointLight*>(light)->getRange();
                break;
            case LightType::SPOT: {
                if (spot == kMaxSpotLights) break;
                const auto* s = static_cast<const SpotLight*>(light);
                put(spotPosition, spot, worldPositionOf(light));
                put(spotDirection, spot, normalised(s->getDirectionInWorld()));
                put(spotColour, spot, colourOf(light));
                spotRange[spot] = s->getRange();
                spotCosInner[spot] = s->getCosInnerAngle();
                spotCosOuter[spot++] = s->getCosOuterAngle();
                break;
            }
            }
        }
    }
    if (l.lit >= 0) gl.uniform1f(l.lit, anyLight ? 1.f : 0.f);
    if (!anyLight) return;
    if (l.ambientLight >= 0) gl.uniform3f(l.ambientLight, ambient.x, ambient.y, ambient.z);
    auto setCount = [&gl](GLint location, int count) {
        if (location >= 0) gl.uniform1i(location, count);
    };
    auto set3v = [&gl](GLint location, int count, const float* v) {
        if (location >= 0 && count > 0) gl.uniform3fv(location, count, v);
    };
    auto set1v = [&gl](GLint location, int count, const float* v) {
        if (location >= 0 && count > 0) gl.uniform1fv(location, count, v);
    };
    setCount(l.directionalCount, directional);
    set3v(l.directionalDirection, directional, directionalDirection);
    set3v(l.directionalColour, directional, directionalColour);
    setCount(l.pointCount, point);
    set3v(l.pointPosition, point, pointPosition);
    set3v(l.pointColour, point, pointColour);
    set1v(l.pointRange, point, pointRange);
    setCount(l.spotCount, spot);
    set3v(l.spotPosition, spot, spotPosition);
    set3v(l.spotDirection, spot, spotDirection);
    set3v(l.spotColour, spot, spotColour);
    set1v(l.spotRange, spot, spotRange);
    set1v(l.spotCosInner, spot, spotCosInner);
    set1v(l.spotCosOuter, spot, spotCosOuter);
}

}  // namespace engine
