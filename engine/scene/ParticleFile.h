#pragma once
// Particle files: a property list (engine/files/PropertyList.h) whose top dict
// holds a particle system's settings under the usual particle designer keys:
//   maxParticles, duration, emitterType (0 gravity, 1 radius), positionType
//   (0 free, 1 relative, 2 grouped), angle[Variance], particleLifespan[Variance],
//   start/finishParticleSize[Variance], start/finishColor{Red,Green,Blue,Alpha}
//   and their ...Variance... twins (startColorVarianceRed...),
//   rotationStart/End[Variance], sourcePosition{x,y}, sourcePositionVariance{x,y},
//   blendFuncSource, blendFuncDestination (GL enum values);
//   gravity mode: gravity{x,y}, speed[Variance], radialAcceleration,
//   radialAccelVariance, tangentialAcceleration, tangentialAccelVariance;
//   radius mode: maxRadius[Variance] (the start radius), minRadius[Variance] (the
//   end radius), rotatePerSecond[Variance];
//   the texture: textureFileName, an image file found beside the particle file
//   or by name through FileUtils (a name that is absolute or holds ".." is not
//   looked for: a file does not reach outside the resources); when it does not
//   load, textureImageData: the image's bytes (PNG or JPEG), gzip- or
//   zlib-packed or not, in base64.
// A missing key keeps the system's value (maxParticles 0 emits nothing). The
// emission rate is maxParticles / particleLifespan (0 when the life is not
// positive); sourcePosition places the system (its node position). A file
// without a texture draws plain colour. The engine's images have premultiplied
// alpha: with one, a source factor of source alpha becomes one (the colour is
// then premultiplied instead, ParticleSystem.h), so the file's look is kept
// without dark fringes or doubled alpha.
// Untrusted input: text that is not a property list or not a dict, a number that
// is not finite or beyond +-kMaxMagnitude, maxParticles beyond kMaxParticles,
// blend factors that are not GL blend factors, or embedded image data that does
// not decode (kMaxImageBytes at most once inflated; the image budget of
// engine/image/Image.h) is refused: false, with the reason, and the system as it
// was. Main thread only (textures).
#include <string>
#include <string_view>

#include "engine/base/Value.h"

namespace engine {

class ParticleSystem;

namespace particlefile {
constexpr int kMaxParticles = 10000;
constexpr double kMaxMagnitude = 1e7;
constexpr size_t kMaxImageBytes = 16u << 20;
}  // namespace particlefile

// Sets the system up from the file (found through FileUtils).
bool readParticleFile(ParticleSystem* system, const std::string& file, std::string* reason);
// Sets it up from a particle file's text; named textures are looked for in
// `directory` first ("" or ending in "/"), embedded ones are cached under `textureKey`.
bool readParticleText(ParticleSystem* system, std::string_view text, const std::string& directory,
                      const std::string& textureKey, std::string* reason);

}  // namespace engine
