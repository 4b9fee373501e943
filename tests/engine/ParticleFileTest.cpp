// Particle files: the settings a property list gives a system, its texture named
// or carried inside (base64 of a packed image), and the files refused whole.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Base64.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/ParticleFile.h"
#include "engine/scene/ParticleSystem.h"
#include "support/ImageEncoder.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// gzip (window 15 + 16) or zlib (15) packing.
std::string packed(const std::string& bytes, int windowBits) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&stream, bytes.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}
std::string gzip(const std::string& bytes) { return packed(bytes, 15 + 16); }

// A width x height opaque red PNG.
std::string redPng(int width, int height) {
    testsupport::PngImage image;
    image.width = width;
    image.height = height;
    image.colorType = 2;
    for (int i = 0; i < width * height; ++i) image.rows.insert(image.rows.end(), {255, 0, 0});
    const std::vector<unsigned char> bytes = testsupport::encodePng(image);
    return std::string(bytes.begin(), bytes.end());
}

// A particle file holding `entries` (key/value pairs already in XML).
std::string plist(const std::string& entries) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + entries + "</dict></plist>";
}
std::string real(const char* key, const std::string& value) {
    return std::string("<key>") + key + "</key><real>" + value + "</real>";
}
std::string text(const char* key, const std::string& value) {
    return std::string("<key>") + key + "</key><string>" + value + "</string>";
}

// The settings of a small fire in gravity mode, spinning, coloured, additive.
const std::string kFire = real("maxParticles", "40") + real("particleLifespan", "2") +
                          real("particleLifespanVariance", "0.5") + real("angle", "90") + real("speed", "60") +
                          real("gravityx", "0") + real("gravityy", "-30") + real("startParticleSize", "12") +
                          real("finishParticleSize", "4") + real("rotationStart", "10") + real("rotationEnd", "370") +
                          real("startColorRed", "1") + real("startColorGreen", "0.5") + real("startColorBlue", "0") +
                          real("startColorAlpha", "1") + real("startColorVarianceAlpha", "0.1") +
                          real("finishColorAlpha", "0") + real("blendFuncSource", "770") +
                          real("blendFuncDestination", "1") + real("emitterType", "0") +
                          real("positionType", "2") + real("sourcePositionx", "50") + real("sourcePositiony", "60") +
                          real("duration", "-1");

struct ParticleFileTest : ::testing::Test {
    ~ParticleFileTest() override { AutoreleasePool::getInstance()->clear(); }
    testsupport::TempDir dir;
};

TEST_F(ParticleFileTest, SettingsAndTextureComeFromTheFile) {
    const std::string png = redPng(4, 2);
    dir.write("fx/fire.png", png);
    const std::string above = dir.write("above.png", png);   // outside the file's folder
    struct Case {
        const char* what;
        std::string entries;
        int textureWidth;   // 0: no texture
    };
    const Case cases[] = {
        {"no texture: plain colour", kFire, 0},
        {"embedded, gzip'ed", kFire + text("textureImageData", base64Encode(gzip(png))), 4},
        {"embedded, zlib-packed", kFire + text("textureImageData", base64Encode(packed(png, 15))), 4},
        {"embedded, not packed", kFire + text("textureImageData", base64Encode(png)), 4},
        {"named beside the file", kFire + text("textureFileName", "fire.png"), 4},
        {"named but missing: the embedded one",
         kFire + text("textureFileName", "gone.png") + text("textureImageData", base64Encode(gzip(redPng(8, 8)))), 8},
        // Names that would reach outside the resources are not looked for.
        {"named by a full path", kFire + text("textureFileName", above), 0},
        {"named through \"..\"", kFire + text("textureFileName", "../above.png"), 0},
        {"named through \"..\" inside", kFire + text("textureFileName", "x/../../above.png"), 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleSystem* system = ParticleSystemQuad::create();
        std::string reason;
        ASSERT_TRUE(readParticleText(system, plist(c.entries), dir.path() + "/fx/",
                                     "case" + std::to_string(n++), &reason))
            << reason;
        EXPECT_EQ(system->getTotalParticles(), 40);
        EXPECT_FLOAT_EQ(system->getEmissionRate(), 20.f) << "maxParticles / life";
        EXPECT_FLOAT_EQ(system->getLifeVar(), 0.5f);
        EXPECT_EQ(system->getGravity(), Vec2(0, -30));
        EXPECT_FLOAT_EQ(system->getEndSize(), 4.f);
        EXPECT_FLOAT_EQ(system->getEndSpin(), 370.f);
        EXPECT_FLOAT_EQ(system->getStartColor().g, 0.5f);
        EXPECT_FLOAT_EQ(system->getStartColorVar().a, 0.1f);
        EXPECT_FLOAT_EQ(system->getEndColor().a, 0.f);
        EXPECT_FLOAT_EQ(system->getEndColor().r, 1.f) << "an absent key keeps its value";
        EXPECT_EQ(system->getPositionType(), ParticleSystem::PositionType::GROUPED);
        EXPECT_EQ(system->getPosition(), Vec2(50, 60));
        EXPECT_TRUE(system->isActive());
        if (c.textureWidth == 0) {
            EXPECT_EQ(system->getTexture(), nullptr);
        } else {
            ASSERT_NE(system->getTexture(), nullptr);
            EXPECT_EQ(system->getTexture()->getPixelsWide(), c.textureWidth);
        }
        // An opaque image has no premultiplied alpha: the file's additive blend stays.
        EXPECT_TRUE(system->isBlendAdditive());
    }
}

TEST_F(ParticleFileTest, RadiusModeAndPremultipliedTextures) {
    testsupport::PngImage image;
    image.width = image.height = 2;
    image.colorType = 6;
    image.rows.assign(16, 128);
    const std::vector<unsigned char> bytes = testsupport::encodePng(image);
    const std::string entries = real("maxParticles", "5") + real("emitterType", "1") + real("maxRadius", "80") +
                                real("maxRadiusVariance", "3") + real("minRadius", "10") +
                                real("rotatePerSecond", "45") + real("rotatePerSecondVariance", "5") +
                                real("blendFuncSource", "770") + real("blendFuncDestination", "771") +
                                text("textureImageData", base64Encode(gzip(std::string(bytes.begin(), bytes.end()))));
    ParticleSystem* system = ParticleSystemQuad::create();
    std::string reason;
    ASSERT_TRUE(readParticleText(system, plist(entries), "", "radius", &reason)) << reason;
    EXPECT_EQ(system->getEmitterMode(), ParticleSystem::Mode::RADIUS);
    EXPECT_FLOAT_EQ(system->getStartRadius(), 80.f);
    EXPECT_FLOAT_EQ(system->getStartRadiusVar(), 3.f);
    EXPECT_FLOAT_EQ(system->getEndRadius(), 10.f);
    EXPECT_FLOAT_EQ(system->getRotatePerSecondVar(), 5.f);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 5.f) << "life 1 kept";
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_TRUE(system->getTexture()->hasPremultipliedAlpha());
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED)
        << "source alpha becomes one over a premultiplied image";
}

TEST_F(ParticleFileTest, HostileFilesAreRefusedWhole) {
    // A system set up before: a refused file leaves it as it was.
    std::string bomb(17u << 20, '\0');
    std::string huge = redPng(4, 4);
    huge[16] = huge[20] = 1;   // IHDR width and height past 16 M pixels
    const struct Case {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        // Not a particle file.
        {"not XML", "<plist><dict>", "not a property list of a dict"},
        {"an array on top", "<plist><array><real>1</real></array></plist>", "not a property list of a dict"},
        {"empty", "", "not a property list of a dict"},
        // Numbers out of reach.
        {"too many particles", plist(real("maxParticles", "10001")), "maxParticles beyond 10000"},
        {"a count past the magnitude", plist(real("maxParticles", "1e9")), "\"maxParticles\" is not a number in range"},
        {"negative particles", plist(real("maxParticles", "-1")), "maxParticles beyond 10000"},
        {"an infinite life", plist(real("particleLifespan", "1e400")), "\"particleLifespan\" is not a number in range"},
        {"a size not a number", plist(real("startParticleSize", "nan")),
         "\"startParticleSize\" is not a number in range"},
        {"a speed past the magnitude", plist(real("speed", "-2e7")), "\"speed\" is not a number in range"},
        {"an unknown emitter", plist(real("emitterType", "7")), "unknown emitterType"},
        {"an unknown position type", plist(real("positionType", "0.5")), "unknown positionType"},
        {"a blend factor GL lacks", plist(real("blendFuncSource", "12345")), "a blend factor that GL does not have"},
        // Textures that do not decode.
        {"image data not base64", plist(text("textureImageData", "!!!")), "textureImageData is not base64"},
        {"image data not an image", plist(text("textureImageData", base64Encode("not a png"))),
         "textureImageData is not an image"},
        {"a gzip bomb", plist(text("textureImageData", base64Encode(gzip(bomb)))),
         "textureImageData does not inflate within 16777216 bytes"},
        {"a cut gzip stream", plist(text("textureImageData", base64Encode(gzip(redPng(4, 4)).substr(0, 30)))),
         "textureImageData does not inflate within 16777216 bytes"},
        {"an image of a hostile size", plist(text("textureImageData", base64Encode(gzip(huge)))),
         "textureImageData is not an image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleSystem* system = ParticleSystemQuad::createWithTotalParticles(3);
        system->setLife(7.f);
        std::string reason;
        EXPECT_FALSE(readParticleText(system, c.text, "", "hostile", &reason));
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(system->getTotalParticles(), 3);
        EXPECT_FLOAT_EQ(system->getLife(), 7.f);
        EXPECT_EQ(system->getTexture(), nullptr);
    }
}

// create(file) keeps the name; a missing or refused file gives an empty system.
TEST_F(ParticleFileTest, CreateFromAFile) {
    const std::string good = dir.write("fx/spark.plist", plist(kFire + text("textureFileName", "spark.png")));
    dir.write("fx/spark.png", redPng(2, 2));
    const std::string bad = dir.write("bad.plist", plist(real("maxParticles", "1e6")));
    testsupport::LogCapture log;
    struct Case {
        const char* what;
        std::string file;
        int total;
        bool textured;
    } cases[] = {
        {"read, texture beside it", good, 40, true},
        {"refused", bad, 0, false},
        {"missing", dir.file("none.plist"), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleSystemQuad* system = ParticleSystemQuad::create(c.file);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->getFile(), c.file);
        EXPECT_EQ(system->getTotalParticles(), c.total);
        EXPECT_EQ(system->getTexture() != nullptr, c.textured);
    }
    EXPECT_TRUE(log.contains("bad.plist not read: maxParticles beyond 10000")) << log.text();
}

}  // namespace
