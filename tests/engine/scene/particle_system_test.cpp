/*
 * Checks that particle files are read correctly and that the particles then move, age and draw as
 * the files say. Each test writes its own file into a temporary directory, made from a set of calm
 * default values plus the few keys it is about, and adds the system to a running scene. Time is
 * advanced in frames or seconds, and the particles are examined by count and world position.
 * Embedded textures are built here as well, by packing a small PNG with gzip and base64. Broken
 * input must leave a log line and a system that can still be used.
 */
#include "engine/scene/particle_system.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/base/log.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/store/file_utils.h"
#include "support/engine/engine_fixture.h"
#include "support/gl.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Packs three bytes into 24 bits and writes them as four characters of 6 bits each. Missing bytes
// at the end count as zero and their characters become '=': the single byte 1 gives "AQ==".
std::string base64(const std::vector<uint8_t>& in) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        uint32_t v = in[i] << 16;
        if (i + 1 < in.size()) v |= in[i + 1] << 8;
        if (i + 2 < in.size()) v |= in[i + 2];
        out += t[(v >> 18) & 63];
        out += t[(v >> 12) & 63];
        out += i + 1 < in.size() ? t[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? t[v & 63] : '=';
    }
    return out;
}

std::vector<uint8_t> gzip(const std::vector<uint8_t>& in) {
    z_stream zs{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // format.
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // The buffer is sized for the worst case up front, so a single deflate() call with Z_FINISH
    // can write everything. It is cut down to the bytes really written afterwards.
    std::vector<uint8_t> out(deflateBound(&zs, in.size()) + 32);
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

std::vector<uint8_t> tinyPng(unsigned w, unsigned h) { return Image(w, h, 0xff8040ffu).encodePng(); }

// A particle file in the designer's layout; `keys` override or add entries.
std::string particlePlist(std::map<std::string, std::string> keys) {
    // With no speed, gravity or variance, particles stay where they are born, at (100, 200), so
    // any movement in a test comes from the keys it sets. Duration -1 keeps the emitter running.
    // There is no emission rate here, so the system works it out as 50 particles / 1 second = 50 a
    // second.
    std::map<std::string, std::string> base = {
        {"maxParticles", "<real>50</real>"},
        {"duration", "<real>-1</real>"},
        {"particleLifespan", "<real>1</real>"},
        {"particleLifespanVariance", "<real>0</real>"},
        {"emitterType", "<real>0</real>"},
        {"angle", "<real>90</real>"},
        {"angleVariance", "<real>0</real>"},
        {"speed", "<real>0</real>"},
        {"speedVariance", "<real>0</real>"},
        {"gravityx", "<real>0</real>"},
        {"gravityy", "<real>0</real>"},
        {"sourcePositionx", "<real>100</real>"},
        {"sourcePositiony", "<real>200</real>"},
        {"sourcePositionVariancex", "<real>0</real>"},
        {"sourcePositionVariancey", "<real>0</real>"},
        {"startParticleSize", "<real>16</real>"},
        {"finishParticleSize", "<real>4</real>"},
        {"startColorRed", "<real>1</real>"},
        {"startColorGreen", "<real>0.5</real>"},
        {"startColorBlue", "<real>0.25</real>"},
        {"startColorAlpha", "<real>1</real>"},
        {"finishColorAlpha", "<real>0</real>"},
        {"blendFuncSource", "<integer>770</integer>"},
        {"blendFuncDestination", "<integer>1</integer>"},
        {"positionType", "<integer>0</integer>"},
    };
    for (auto& [k, v] : keys) base[k] = v;
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    // An entry with an empty value is left out of the file altogether, so a test can also drop a
    // default.
    for (auto& [k, v] : base)
        if (!v.empty()) xml += "  <key>" + k + "</key>" + v + "\n";
    return xml + "</dict>\n</plist>\n";
}

class ParticleSystemTest : public mvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir_ = mvtest::makeTempDir();
        saved_ = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({dir_});
        scene_ = Scene::create();
        runScene(scene_);
        // Cleared last, so that lines logged while the scene was set up do not count in the tests.
        logbook::clear();
    }
    // The search paths belong to a shared object, so they are put back for the tests that follow.
    void TearDown() override {
        FileUtils::getInstance()->setSearchPaths(saved_);
        EngineTest::TearDown();
    }
    void write(const std::string& name, const std::string& text) {
        fs::create_directories(fs::path(dir_ + "/" + name).parent_path());
        std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
    }
    // Unlike write(), this does not create directories, so a test that uses a subdirectory has to
    // make it first.
    void writeBytes(const std::string& name, const std::vector<uint8_t>& b) {
        std::ofstream(dir_ + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    // The scene takes the new system as a child, which keeps it alive over the steps that follow.
    ParticleSystem* add(const std::string& file) {
        ParticleSystem* p = ParticleSystem::create(file);
        scene_->addChild(p);
        return p;
    }
    std::string dir_;
    std::vector<std::string> saved_;
    Scene* scene_ = nullptr;
};

TEST_F(ParticleSystemTest, ReadsTheDesignerKeysAndEmbeddedGzipTexture) {
    // Both texture sources are given, but the named file does not exist. The 3 by 5 size can only
    // come from the embedded image, and the empty log shows that the missing file raised no
    // complaint.
    write("burst.plist",
          particlePlist({{"textureImageData", "<string>" + base64(gzip(tinyPng(3, 5))) + "</string>"},
                         {"textureFileName", "<string>missing_star.png</string>"},
                         {"tangentialAcceleration", "<real>12</real>"},
                         {"radialAccelVariance", "<real>3</real>"}}));
    ParticleSystem* p = add("burst.plist");
    const ParticleConfig& c = p->getConfig();
    EXPECT_EQ(c.maxParticles, 50u);
    EXPECT_EQ(c.duration, -1);
    EXPECT_FLOAT_EQ(c.emissionRate, 50.0f);  // no emissionRate key: max / life
    EXPECT_EQ(c.mode, ParticleConfig::Mode::Gravity);
    EXPECT_EQ(c.positionType, ParticleConfig::PositionType::Free);
    EXPECT_FLOAT_EQ(c.startSize, 16);
    EXPECT_FLOAT_EQ(c.finishSize, 4);
    EXPECT_FLOAT_EQ(c.startColor.g, 0.5f);
    EXPECT_FLOAT_EQ(c.tangentialAccel, 12);
    EXPECT_FLOAT_EQ(c.radialAccelVar, 3);
    EXPECT_EQ(p->getBlendFunc(), BlendFunc::additive());
    EXPECT_EQ(p->getPosition(), Point(100, 200));
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_EQ(p->getTexture()->getPixelsWide(), 3u);
    EXPECT_EQ(p->getTexture()->getPixelsHigh(), 5u);
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(logCount("ParticleSystem"), 0u);

    // At 50 a second, half a second gives about 25 particles. Later, births and deaths balance
    // near the limit of 50, as each particle lives for one second. The margins allow for emission
    // falling on whole frames.
    runFor(0.5);
    EXPECT_NEAR(static_cast<double>(p->getParticleCount()), 25.0, 2.0);
    runFor(2.0);
    EXPECT_LE(p->getParticleCount(), 50u);
    EXPECT_GE(p->getParticleCount(), 48u);
}

TEST_F(ParticleSystemTest, TextureComesFromAFileBesideThePlistOrPlainEmbeddedPng) {
    fs::create_directories(dir_ + "/fx");
    writeBytes("fx/star.png", tinyPng(7, 7));
    // The texture is named without its directory and exists only in fx, so it is found only if the
    // name is looked up beside the particle file.
    write("fx/stars.plist", particlePlist({{"textureFileName", "<string>star.png</string>"}}));
    ParticleSystem* beside = add("fx/stars.plist");
    ASSERT_NE(beside->getTexture(), nullptr);
    EXPECT_EQ(beside->getTexture()->getPixelsWide(), 7u);

    // This image is base64 without gzip around it, so the reader has to accept a plain PNG too.
    write("plain.plist",
          particlePlist({{"textureImageData", "<string>" + base64(tinyPng(4, 2)) + "</string>"}}));
    ParticleSystem* plain = add("plain.plist");
    ASSERT_NE(plain->getTexture(), nullptr);
    EXPECT_EQ(plain->getTexture()->getPixelsHigh(), 2u);
    EXPECT_EQ(logCount("ParticleSystem"), 0u);
}

TEST_F(ParticleSystemTest, BadFilesGiveOneLogLineAndAnEmptySystem) {
    struct Case {
        const char* name;
        std::string text;
        const char* logged;
    };
    // The cases are a file cut off before its closing tags, a list where a dictionary belongs, a
    // dictionary without maxParticles, and a file that is never written, marked by its empty text.
    const std::vector<Case> cases = {
        {"broken.plist", "<plist><dict><key>maxParticles</key><real>5</real>", "broken.plist"},
        {"array.plist", "<plist><array><string>x</string></array></plist>", "not a particle file"},
        {"nokeys.plist", "<plist><dict><key>duration</key><real>1</real></dict></plist>",
         "not a particle file"},
        {"absent.plist", "", "absent.plist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.text.empty()) write(c.name, c.text);
        // Cleared for each case, because the check below expects exactly one line from this load.
        logbook::clear();
        ParticleSystem* p = add(c.name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(logbook::lines().size(), 1u);
        EXPECT_TRUE(logContains(c.logged));
        EXPECT_FALSE(p->isActive());
        step(10);
        EXPECT_EQ(p->getParticleCount(), 0u);
        // A restart must not bring an empty system to life: there is still nothing to emit.
        p->resetSystem();  // still safe to drive
        step(10);
        EXPECT_EQ(p->getParticleCount(), 0u);
    }
}

TEST_F(ParticleSystemTest, MissingTextureIsLoggedAndTheSystemStillRuns) {
    // Both sources fail here, one because the file is missing and one because the text is not
    // base64. The two failures together give a single line naming the particle file.
    write("notex.plist", particlePlist({{"textureFileName", "<string>gone.png</string>"},
                                        {"textureImageData", "<string>!!notbase64!!</string>"}}));
    ParticleSystem* p = add("notex.plist");
    EXPECT_EQ(p->getTexture(), nullptr);
    EXPECT_EQ(logCount("ParticleSystem: no texture for notex.plist"), 1u);
    // Particles are still born and counted without a texture, so one can be supplied later, as
    // below.
    step(30);
    EXPECT_GT(p->getParticleCount(), 0u);
    auto* tex = new Texture2D();
    ASSERT_TRUE(tex->initWithData(nullptr, Texture2D::PixelFormat::RGBA8888, 2, 2, {2, 2}));
    p->setTexture(tex);
    // The test gives up its own reference from new once the system has been given the texture.
    // Only the pointer is compared afterwards.
    tex->release();
    EXPECT_EQ(p->getTexture(), tex);
}

TEST_F(ParticleSystemTest, FreeParticlesStayInTheWorldWhenTheEmitterMoves) {
    write("still.plist", particlePlist({}));
    write("grouped.plist", particlePlist({{"positionType", "<integer>2</integer>"}}));
    ParticleSystem* free = add("still.plist");
    ParticleSystem* grouped = add("grouped.plist");
    step(3);
    ASSERT_GT(free->getParticleCount(), 0u);
    ASSERT_GT(grouped->getParticleCount(), 0u);
    const Point freeBefore = free->particleWorldPosition(0);
    const Point groupedBefore = grouped->particleWorldPosition(0);
    EXPECT_NEAR(freeBefore.x, 100, 1e-3);
    EXPECT_NEAR(freeBefore.y, 200, 1e-3);

    // No frame runs between the move and the next reading, so index 0 is still the same particle
    // and the emitter's move is the only change. Grouped particles shift by 400 - 100 = 300 and 50
    // - 200 = -150, while free ones stay put.
    free->setPosition(400, 50);
    grouped->setPosition(400, 50);
    const Point freeAfter = free->particleWorldPosition(0);
    const Point groupedAfter = grouped->particleWorldPosition(0);
    EXPECT_NEAR(freeAfter.x, freeBefore.x, 1e-3);
    EXPECT_NEAR(freeAfter.y, freeBefore.y, 1e-3);
    EXPECT_NEAR(groupedAfter.x, groupedBefore.x + 300, 1e-3);
    EXPECT_NEAR(groupedAfter.y, groupedBefore.y - 150, 1e-3);
    // New free particles start at the new place.
    runFor(0.5);
    bool anyAtNewPlace = false;
    // Particles born before the move may still be alive at the old place, so it is enough that one
    // stands at the new one.
    for (std::size_t i = 0; i < free->getParticleCount(); ++i)
        anyAtNewPlace |= free->particleWorldPosition(i).distance({400, 50}) < 1e-3;
    EXPECT_TRUE(anyAtNewPlace);
}

TEST_F(ParticleSystemTest, GravityModeMovesParticlesAlongTheirAngle) {
    // The high rate fills the single place almost at once, and a life of 5 seconds keeps that same
    // particle at index 0 for the whole test.
    write("up.plist", particlePlist({{"speed", "<real>100</real>"},
                                     {"gravityx", "<real>-50</real>"},
                                     {"maxParticles", "<real>1</real>"},
                                     {"particleLifespan", "<real>5</real>"},
                                     {"emissionRate", "<real>1000</real>"}}));
    ParticleSystem* p = add("up.plist");
    runFor(1.0);
    ASSERT_EQ(p->getParticleCount(), 1u);
    const Point at = p->particleWorldPosition(0);
    EXPECT_NEAR(at.y, 200 + 100, 5.0);  // angle 90: straight up at 100 a second
    // After about one second, gravity has moved it by half of 50, some 25 to the left, to around x
    // 75. The limit of 85 leaves room for the frame steps.
    EXPECT_LT(at.x, 100 - 15);          // pulled left by gravity
}

TEST_F(ParticleSystemTest, RadiusModeShrinksTheOrbit) {
    write("orbit.plist", particlePlist({{"emitterType", "<real>1</real>"},
                                        {"maxRadius", "<real>80</real>"},
                                        {"minRadius", "<real>0</real>"},
                                        {"rotatePerSecond", "<real>180</real>"},
                                        {"maxParticles", "<real>1</real>"},
                                        {"particleLifespan", "<real>2</real>"},
                                        {"emissionRate", "<real>1000</real>"}}));
    ParticleSystem* p = add("orbit.plist");
    EXPECT_EQ(p->getEmitterMode(), ParticleConfig::Mode::Radius);
    step(2);
    ASSERT_EQ(p->getParticleCount(), 1u);
    // The particle circles while its radius shrinks, so the test measures distance from the centre
    // and ignores the angle. The radius goes from 80 to 0 over 2 seconds, which leaves about 40
    // after one.
    EXPECT_NEAR(p->particleWorldPosition(0).distance({100, 200}), 80, 2.0);
    runFor(1.0);
    ASSERT_EQ(p->getParticleCount(), 1u);
    EXPECT_NEAR(p->particleWorldPosition(0).distance({100, 200}), 40, 2.0);
}

TEST_F(ParticleSystemTest, DurationStopsEmissionButTheSystemStaysAndCanRestart) {
    write("once.plist", particlePlist({{"duration", "<real>0.2</real>"},
                                       {"particleLifespan", "<real>0.5</real>"},
                                       {"emissionRate", "<real>100</real>"}}));
    ParticleSystem* p = add("once.plist");
    EXPECT_TRUE(p->isActive());
    // Emission runs for 0.2 seconds at 100 a second, so about 20 particles are born. At 0.3
    // seconds none has reached its life of 0.5, which is why the count can be checked after
    // emission has ended.
    runFor(0.3);
    EXPECT_FALSE(p->isActive());
    const std::size_t emitted = p->getParticleCount();
    EXPECT_GT(emitted, 15u);
    runFor(1.0);
    EXPECT_EQ(p->getParticleCount(), 0u);
    EXPECT_TRUE(scene_->hasChild(p));  // never removed by itself

    // A reset starts the duration afresh, so a system that had run out emits again.
    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    runFor(0.1);
    EXPECT_GT(p->getParticleCount(), 0u);
    // Stopping ends the emission only. Living particles run out their time, so the count may fall
    // but must not grow.
    p->stopSystem();
    EXPECT_FALSE(p->isActive());
    const std::size_t left = p->getParticleCount();
    step(1);
    EXPECT_LE(p->getParticleCount(), left);
}

// This needs no scene or files, as it checks the decoder by itself. Good input gives back the
// exact PNG bytes. A gzip stream cut in half, bytes that are no image and text that is not base64
// all give an empty result, never a partial one.
TEST(ParticleImageData, DecodesGzipZlibAndPlainAndRejectsJunk) {
    const std::vector<uint8_t> png = tinyPng(2, 2);
    EXPECT_EQ(decodeParticleImageData(base64(gzip(png))), png);
    EXPECT_EQ(decodeParticleImageData(base64(png)), png);
    std::vector<uint8_t> truncated = gzip(png);
    truncated.resize(truncated.size() / 2);
    EXPECT_TRUE(decodeParticleImageData(base64(truncated)).empty());
    EXPECT_TRUE(decodeParticleImageData(base64({1, 2, 3, 4, 5})).empty());
    EXPECT_TRUE(decodeParticleImageData("@@@").empty());
}

}  // namespace

namespace {
TEST_F(ParticleSystemTest, DrawsTintedQuadsAroundTheEmitter) {
    // Without a GL context there is nothing to draw on, so the test is skipped, not failed.
    auto renderer = Renderer::createHeadless(64, 64);
    if (!renderer) MV_SKIP_WITHOUT_GL();
    renderer->setDesignSize({64, 64});
    // The texture is plain white, so the colour on screen comes from the particle's tint alone.
    // Start and finish size are both 10, so the quad does not shrink as the particle ages.
    Image white(4, 4, 0xffffffffu);
    write("dot.plist",
          particlePlist({{"textureImageData", "<string>" + base64(gzip(white.encodePng())) + "</string>"},
                         {"sourcePositionx", "<real>20</real>"},
                         {"sourcePositiony", "<real>40</real>"},
                         {"startParticleSize", "<real>10</real>"},
                         {"finishParticleSize", "<real>10</real>"},
                         {"startColorGreen", "<real>0</real>"},
                         {"startColorBlue", "<real>0</real>"},
                         {"finishColorRed", "<real>1</real>"},
                         {"finishColorAlpha", "<real>1</real>"},
                         {"blendFuncSource", "<integer>1</integer>"},
                         {"blendFuncDestination", "<integer>771</integer>"}}));
    ParticleSystem* p = add("dot.plist");
    step(3);
    ASSERT_GT(p->getParticleCount(), 0u);
    renderer->beginFrame();
    scene_->visit(*renderer, AffineTransform::identity());
    renderer->endFrame();
    Image shot = renderer->readFramebuffer();
    // Design y 40 is image row 64 - 40 = 24.
    EXPECT_GT(shot.pixel(20, 24) >> 24, 200u);
    EXPECT_EQ((shot.pixel(20, 24) >> 16) & 0xff, 0u);
    // The quad reaches 5 to each side of (20, 24). This point is 20 to its right and the next one
    // 26 below, so both must show the black background. The shift leaves alpha out of the
    // comparison.
    EXPECT_EQ(shot.pixel(40, 24) >> 8, 0u);
    EXPECT_EQ(shot.pixel(20, 50) >> 8, 0u);
}
}  // namespace
