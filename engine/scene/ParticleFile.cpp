#include "engine/scene/ParticleFile.h"

#include <cmath>
#include <optional>

#include "engine/base/Base64.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/PropertyList.h"
#include "engine/image/Image.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/zip/Inflate.h"

namespace engine {

namespace {

constexpr GLenumValue kOne = 1, kSrcAlpha = 0x0302;

bool isBlendFactor(double v) {
    return v == 0 || v == 1 || (v >= 0x0300 && v <= 0x0308) || (v >= 0x8001 && v <= 0x8004);
}

// The dict's numbers, each checked once when read.
class Reader {
public:
    explicit Reader(const ValueMap& dict) : _dict(dict) {}

    // The number under key; nullopt when absent (or not a number); a bad one marks the reader.
    std::optional<float> number(const char* key) {
        const auto it = _dict.find(key);
        if (it == _dict.end()) return std::nullopt;
        const Value& v = it->second;
        switch (v.getType()) {
            case Value::Type::BYTE:
            case Value::Type::INTEGER:
            case Value::Type::UNSIGNED:
            case Value::Type::FLOAT:
            case Value::Type::DOUBLE:
            case Value::Type::STRING: break;
            default: return std::nullopt;
        }
        const double d = v.asDouble();
        if (!std::isfinite(d) || std::fabs(d) > particlefile::kMaxMagnitude) {
            if (_bad.empty()) _bad = std::string("\"") + key + "\" is not a number in range";
            return std::nullopt;
        }
        return static_cast<float>(d);
    }
    std::string text(const char* key) const {
        const auto it = _dict.find(key);
        return it != _dict.end() && it->second.getType() == Value::Type::STRING ? it->second.asString() : std::string();
    }
    const std::string& bad() const { return _bad; }

private:
    const ValueMap& _dict;
    std::string _bad;
};

// The settings read, applied only once the whole file is found sound.
struct Settings {
    std::optional<float> maxParticles, duration, emitterType, positionType, angle, angleVar, life, lifeVar;
    std::optional<float> startSize, startSizeVar, endSize, endSizeVar, startSpin, startSpinVar, endSpin, endSpinVar;
    std::optional<float> x, y, posVarX, posVarY, blendSrc, blendDst;
    std::optional<float> gravityX, gravityY, speed, speedVar, radial, radialVar, tangential, tangentialVar;
    std::optional<float> startRadius, startRadiusVar, endRadius, endRadiusVar, rotate, rotateVar;
    std::optional<float> colors[4][4];   // start, start variance, end, end variance; r g b a
};

const char* const kColorKeys[4] = {"startColor", "startColorVariance", "finishColor", "finishColorVariance"};
const char* const kChannels[4] = {"Red", "Green", "Blue", "Alpha"};

Settings readSettings(Reader& r) {
    Settings s;
    s.maxParticles = r.number("maxParticles");
    s.duration = r.number("duration");
    s.emitterType = r.number("emitterType");
    s.positionType = r.number("positionType");
    s.angle = r.number("angle");
    s.angleVar = r.number("angleVariance");
    s.life = r.number("particleLifespan");
    s.lifeVar = r.number("particleLifespanVariance");
    s.startSize = r.number("startParticleSize");
    s.startSizeVar = r.number("startParticleSizeVariance");
    s.endSize = r.number("finishParticleSize");
    s.endSizeVar = r.number("finishParticleSizeVariance");
    s.startSpin = r.number("rotationStart");
    s.startSpinVar = r.number("rotationStartVariance");
    s.endSpin = r.number("rotationEnd");
    s.endSpinVar = r.number("rotationEndVariance");
    s.x = r.number("sourcePositionx");
    s.y = r.number("sourcePositiony");
    s.posVarX = r.number("sourcePositionVariancex");
    s.posVarY = r.number("sourcePositionVariancey");
    s.blendSrc = r.number("blendFuncSource");
    s.blendDst = r.number("blendFuncDestination");
    s.gravityX = r.number("gravityx");
    s.gravityY = r.number("gravityy");
    s.speed = r.number("speed");
    s.speedVar = r.number("speedVariance");
    s.radial = r.number("radialAcceleration");
    s.radialVar = r.number("radialAccelVariance");
    s.tangential = r.number("tangentialAcceleration");
    s.tangentialVar = r.number("tangentialAccelVariance");
    s.startRadius = r.number("maxRadius");
    s.startRadiusVar = r.number("maxRadiusVariance");
    s.endRadius = r.number("minRadius");
    s.endRadiusVar = r.number("minRadiusVariance");
    s.rotate = r.number("rotatePerSecond");
    s.rotateVar = r.number("rotatePerSecondVariance");
    for (int c = 0; c < 4; ++c) {
        for (int k = 0; k < 4; ++k) s.colors[c][k] = r.number((std::string(kColorKeys[c]) + kChannels[k]).c_str());
    }
    return s;
}

std::string refusal(const Settings& s) {
    if (s.maxParticles && (*s.maxParticles < 0 || *s.maxParticles > particlefile::kMaxParticles)) {
        return "maxParticles beyond " + std::to_string(particlefile::kMaxParticles);
    }
    if (s.emitterType && *s.emitterType != 0 && *s.emitterType != 1) return "unknown emitterType";
    if (s.positionType && *s.positionType != 0 && *s.positionType != 1 && *s.positionType != 2) {
        return "unknown positionType";
    }
    if ((s.blendSrc && !isBlendFactor(*s.blendSrc)) || (s.blendDst && !isBlendFactor(*s.blendDst))) {
        return "a blend factor that GL does not have";
    }
    return {};
}

// The texture the file names or carries; nullptr when it has none. A texture it
// carries that does not decode is a refusal.
bool loadTexture(const Reader& r, const std::string& directory, const std::string& key, Texture2D** texture,
                 std::string* reason) {
    *texture = nullptr;
    const std::string name = r.text("textureFileName");
    // A name stays under the file's folder and the resource folders: no absolute
    // path, no "..", so a file cannot have any file of the system read as its image.
    const bool contained = name.empty() || (name[0] != '/' && ("/" + name + "/").find("/../") == std::string::npos);
    if (contained && !name.empty()) {
        FileUtils* files = FileUtils::getInstance();
        for (const std::string& candidate : {directory + name, name}) {
            if (candidate.empty() || !files->isFileExist(candidate)) continue;
            if ((*texture = TextureCache::getInstance()->addImage(candidate))) return true;
        }
    }
    const std::string data = r.text("textureImageData");
    if (data.empty()) return true;   // plain colour
    std::string bytes;
    if (!base64Decode(data, bytes)) {
        *reason = "textureImageData is not base64";
        return false;
    }
    if (looksDeflated(bytes)) {
        std::string inflated;
        if (!inflateBounded(bytes, particlefile::kMaxImageBytes, &inflated)) {
            *reason = "textureImageData does not inflate within " + std::to_string(particlefile::kMaxImageBytes) +
                      " bytes";
            return false;
        }
        bytes.swap(inflated);
    }
    Image image;
    if (bytes.size() > particlefile::kMaxImageBytes ||
        !image.initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())) {
        *reason = "textureImageData is not an image";
        return false;
    }
    *texture = TextureCache::getInstance()->addImage(&image, key);
    if (!*texture) {
        *reason = "textureImageData gives no texture";
        return false;
    }
    return true;
}

void apply(ParticleSystem* p, const Settings& s, Texture2D* texture) {
    auto set = [](const std::optional<float>& v, auto&& setter) {
        if (v) setter(*v);
    };
    if (s.maxParticles) p->setTotalParticles(static_cast<int>(*s.maxParticles));
    set(s.duration, [p](float v) { p->setDuration(v); });
    if (s.emitterType) p->setEmitterMode(*s.emitterType == 1 ? ParticleSystem::Mode::RADIUS : ParticleSystem::Mode::GRAVITY);
    if (s.positionType) p->setPositionType(static_cast<ParticleSystem::PositionType>(static_cast<int>(*s.positionType)));
    set(s.angle, [p](float v) { p->setAngle(v); });
    set(s.angleVar, [p](float v) { p->setAngleVar(v); });
    set(s.life, [p](float v) { p->setLife(v); });
    set(s.lifeVar, [p](float v) { p->setLifeVar(v); });
    set(s.startSize, [p](float v) { p->setStartSize(v); });
    set(s.startSizeVar, [p](float v) { p->setStartSizeVar(v); });
    set(s.endSize, [p](float v) { p->setEndSize(v); });
    set(s.endSizeVar, [p](float v) { p->setEndSizeVar(v); });
    set(s.startSpin, [p](float v) { p->setStartSpin(v); });
    set(s.startSpinVar, [p](float v) { p->setStartSpinVar(v); });
    set(s.endSpin, [p](float v) { p->setEndSpin(v); });
    set(s.endSpinVar, [p](float v) { p->setEndSpinVar(v); });
    if (s.x || s.y) p->setPosition(s.x.value_or(p->getPosition().x), s.y.value_or(p->getPosition().y));
    if (s.posVarX || s.posVarY) p->setPosVar(Vec2(s.posVarX.value_or(p->getPosVar().x), s.posVarY.value_or(p->getPosVar().y)));
    if (s.gravityX || s.gravityY) {
        p->setGravity(Vec2(s.gravityX.value_or(p->getGravity().x), s.gravityY.value_or(p->getGravity().y)));
    }
    set(s.speed, [p](float v) { p->setSpeed(v); });
    set(s.speedVar, [p](float v) { p->setSpeedVar(v); });
    set(s.radial, [p](float v) { p->setRadialAccel(v); });
    set(s.radialVar, [p](float v) { p->setRadialAccelVar(v); });
    set(s.tangential, [p](float v) { p->setTangentialAccel(v); });
    set(s.tangentialVar, [p](float v) { p->setTangentialAccelVar(v); });
    set(s.startRadius, [p](float v) { p->setStartRadius(v); });
    set(s.startRadiusVar, [p](float v) { p->setStartRadiusVar(v); });
    set(s.endRadius, [p](float v) { p->setEndRadius(v); });
    set(s.endRadiusVar, [p](float v) { p->setEndRadiusVar(v); });
    set(s.rotate, [p](float v) { p->setRotatePerSecond(v); });
    set(s.rotateVar, [p](float v) { p->setRotatePerSecondVar(v); });

    Color4F colors[4] = {p->getStartColor(), p->getStartColorVar(), p->getEndColor(), p->getEndColorVar()};
    for (int c = 0; c < 4; ++c) {
        float* channel[4] = {&colors[c].r, &colors[c].g, &colors[c].b, &colors[c].a};
        for (int k = 0; k < 4; ++k) {
            if (s.colors[c][k]) *channel[k] = *s.colors[c][k];
        }
    }
    p->setStartColor(colors[0]);
    p->setStartColorVar(colors[1]);
    p->setEndColor(colors[2]);
    p->setEndColorVar(colors[3]);

    const float life = p->getLife();
    p->setEmissionRate(life > 0.f ? static_cast<float>(p->getTotalParticles()) / life : 0.f);

    p->setTexture(texture);
    BlendFunc blend = p->getBlendFunc();
    if (s.blendSrc) blend.src = static_cast<GLenumValue>(*s.blendSrc);
    if (s.blendDst) blend.dst = static_cast<GLenumValue>(*s.blendDst);
    if (texture && texture->hasPremultipliedAlpha() && blend.src == kSrcAlpha) blend.src = kOne;
    p->setBlendFunc(blend);
    p->resetSystem();
}

}  // namespace

bool readParticleText(ParticleSystem* system, std::string_view text, const std::string& directory,
                      const std::string& textureKey, std::string* reason) {
    Value top;
    if (!parsePropertyList(text, &top) || top.getType() != Value::Type::MAP) {
        *reason = "not a property list of a dict";
        return false;
    }
    Reader reader(top.asValueMap());
    const Settings settings = readSettings(reader);
    if (!reader.bad().empty()) {
        *reason = reader.bad();
        return false;
    }
    if (std::string refused = refusal(settings); !refused.empty()) {
        *reason = refused;
        return false;
    }
    Texture2D* texture = nullptr;
    if (!loadTexture(reader, directory, textureKey, &texture, reason)) return false;
    apply(system, settings, texture);
    return true;
}

bool readParticleFile(ParticleSystem* system, const std::string& file, std::string* reason) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(file);
    if (path.empty()) {
        *reason = "no such file";
        return false;
    }
    const std::string text = files->getStringFromFile(path);
    return readParticleText(system, text, folderOf(path), path + "#textureImageData", reason);
}

}  // namespace engine
