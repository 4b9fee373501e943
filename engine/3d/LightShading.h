#pragma once
// Per-pixel lighting of 3D sprites and terrain, in GLSL 1.20.
//
// The lights are those of the node's scene (engine/scene/Scene.h keeps the
// running lights of its tree) that are enabled and whose light flag shares a
// bit with the node's light mask. Each light's colour is scaled by its
// intensity. Ambient lights add up; of the others at most
// kMaxDirectionalLights, kMaxPointLights and kMaxSpotLights (4 of each kind)
// count, in the order they entered the scene; the rest are left out.
//
// A pixel's colour, for a base colour (texel times the node's colour):
//   base * (ambient sum * Ka + diffuse sum * Kd) + specular sum * Ks
// where diffuse is colour * max(N.L, 0) * attenuation and specular (only for a
// shininess above 0) colour * max(N.H, 0)^shininess * attenuation, with H the
// half vector towards the camera's eye. Point and spot lights fade as
// 1 - (distance / range)^2 down to 0 at their range (a range of 0 or less
// lights nothing); a spot light also fades from its inner to its outer
// angle. A scene with no enabled light at all draws unlit: base * Kd.
// Ka, Kd, Ks and shininess are the mesh's material colours (ObjReader.h).
// Meshes without normals are shaded with their faces' own normals.
//
// Main thread only: uniforms are set on the program in use.
#include <cstdint>

#include "engine/3d/ObjReader.h"
#include "engine/base/Mat4.h"

namespace engine {

class GLProgram;
class Scene;

inline constexpr int kMaxDirectionalLights = 4;
inline constexpr int kMaxPointLights = 4;
inline constexpr int kMaxSpotLights = 4;

// The vertex shader of lit drawing: a_position (moved by u_MVPMatrix and by
// u_model into the world), a_normal (turned by u_normalMatrix) and a_texCoord,
// handed on as v_worldPosition, v_normal and v_texCoord.
extern const char* const kLitVertexShader;
// The lighting uniforms and `vec3 lightColour(vec3 base, vec3 worldPosition,
// vec3 normal)` for a fragment shader; begins with the #version line.
extern const char* const kLitFragmentHeader;

// A lit program of kLitVertexShader and kLitFragmentHeader followed by
// fragmentMain (a main() that calls lightColour), retained for its maker, which
// keeps it for the process. Null when it cannot be made.
GLProgram* retainedLitProgram(const char* fragmentMain);

// The program 3D sprites draw their meshes with: kLitVertexShader and a
// fragment shader giving lightColour(texel (u_texture) * u_color); made on
// first use and kept for the process. Null when it cannot be made.
GLProgram* litMeshProgram();

// Sets the lighting uniforms of the program in use for a node of lightMask in
// scene (null: unlit) drawn with model (its world transform): the lights, the
// model and normal matrices and the eye of the camera pass under way.
// Uniforms the program lacks are skipped.
void applyLighting(GLProgram* program, const Scene* scene, uint32_t lightMask, const Mat4& model);
// Sets a mesh's material colours, and whether it gives normals, on the program in use.
void applyMaterialColors(GLProgram* program, const ObjMaterialColors& colors, bool hasNormals);

}  // namespace engine
