/*
 * Turns a plist description into a running particle emitter and draws it as textured quads.
 * ParticleConfig::load reads the dictionary into plain values, initWithConfig copies them, finds a
 * texture and schedules updates, and from then on update spawns, moves and retires the particles
 * that draw reads. Each particle's random choices are made once, in addParticle, mostly as a start
 * value and a change per second, so the ageing loop only has to add. A particle's position is an
 * offset from the emitter plus an origin noted at birth, which drawPosition joins according to the
 * position type.
 */
#include "engine/scene/particle_system.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/plist/plist.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/store/file_utils.h"

namespace engine {
namespace {

// Hostile files must not make us allocate without bound.
constexpr unsigned kMaxParticles = 20000;
// 32 MiB. It is checked after each 16 KB chunk, so the output can pass it by less than one chunk
// before inflation is abandoned.
constexpr std::size_t kMaxInflated = 32u << 20;

float rand11() { return randomUnit() * 2.0f - 1.0f; }

// Keeps NaN and infinities out of the configuration, where one bad number would spread through all
// sums made from it.
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

float degToRad(float d) { return d * std::numbers::pi_v<float> / 180.0f; }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The size test has to come first, because std::equal reads eight bytes whatever the length. Only
// the signature is checked, so a damaged PNG still passes and fails later in the decoder.
bool looksLikePng(const std::vector<uint8_t>& b) {
    static constexpr uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return b.size() >= 8 && std::equal(sig, sig + 8, b.begin());
}

// Inflates gzip or zlib data; empty when it is neither.
std::vector<uint8_t> inflateAny(const std::vector<uint8_t>& in) {
    std::vector<uint8_t> out;
    if (in.empty()) return out;
    // Zeroing matters: null allocator fields make zlib use its default allocation functions.
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return out;  // 32: detect gzip or zlib header
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    uint8_t chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        // avail_out is what inflate left unused, so the difference is the number of bytes produced
        // in this pass.
        out.insert(out.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
        if (out.size() > kMaxInflated) {
            rc = Z_MEM_ERROR;
            break;
        }
        // Input used up with room left in the chunk means nothing more can come. A full chunk
        // proves nothing, since zlib may still hold output, so that case goes round again.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            rc = Z_DATA_ERROR;  // truncated stream
            break;
        }
    }
    inflateEnd(&zs);
    // Partial output is dropped, so callers get the whole data or nothing.
    if (rc != Z_STREAM_END) out.clear();
    return out;
}

// Accepts a bare PNG or a PNG inside one layer of compression. Anything else comes back empty,
// which the callers treat as having no embedded image.
std::vector<uint8_t> unpackImageBytes(std::vector<uint8_t> raw) {
    if (looksLikePng(raw)) return raw;
    std::vector<uint8_t> png = inflateAny(raw);
    if (looksLikePng(png)) return png;
    return {};
}

// Keys are the prefix plus a channel, as in "startColorRed". Values are not clamped here, because
// addParticle clamps after adding the variance.
Color4F readColor(const PlistValue& d, const char* prefix) {
    std::string p(prefix);
    return {finiteOr(d[p + "Red"].asFloat(), 0), finiteOr(d[p + "Green"].asFloat(), 0),
            finiteOr(d[p + "Blue"].asFloat(), 0), finiteOr(d[p + "Alpha"].asFloat(), 0)};
}

// Keeps the slash so that a file name can be appended directly: "fx/fire.plist" gives "fx/". A
// bare name gives an empty string, which initWithConfig takes as no base directory.
std::string dirOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The release drops the reference held since creation. On success tex holds its own and becomes
// the sole owner; on failure the release destroys the texture and the result is null.
RefPtr<Texture2D> textureFromImage(const Image& image, const std::string& path) {
    RefPtr<Texture2D> tex;
    auto* t = new Texture2D();
    if (t->initWithImage(image)) {
        t->setPath(path);
        tex.reset(t);
    }
    t->release();
    return tex;
}

}  // namespace

std::vector<uint8_t> decodeParticleImageData(const std::string& base64) {
    std::vector<uint8_t> raw;
    if (!plist::decodeBase64(base64, raw)) return {};
    return unpackImageBytes(std::move(raw));
}

// Both failing checks come before the reset to defaults, so a refused dictionary leaves the object
// as it was. After that point nothing fails: unusable numbers take their fallback.
bool ParticleConfig::load(const PlistValue& d, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (!d.isDict()) return fail("not a dictionary");
    if (!d.has("maxParticles")) return fail("no maxParticles");
    auto f = [&](const char* key, float fallback = 0) {
        return finiteOr(d[key].asFloat(fallback), fallback);
    };

    *this = ParticleConfig();
    // The cap is applied while the value is still a float, because converting a float outside the
    // range of unsigned is undefined. 1e12 becomes 20000 and -5 becomes 0.
    const float maxP = f("maxParticles");
    maxParticles = maxP > 0 ? static_cast<unsigned>(std::min(maxP, static_cast<float>(kMaxParticles))) : 0;
    mode = d["emitterType"].asInt() == 1 ? Mode::Radius : Mode::Gravity;
    const auto pt = d["positionType"].asInt();
    positionType = pt == 1 ? PositionType::Relative : pt == 2 ? PositionType::Grouped : PositionType::Free;
    // -1 means no end; update tests for exactly that value.
    duration = f("duration", -1);
    life = std::max(0.0f, f("particleLifespan"));
    lifeVar = f("particleLifespanVariance");
    // A negative rate becomes 0, which switches emission off in update. Without a rate, 200
    // particles living 4 seconds give 50 per second, and a zero life gives 0 instead of a division
    // by zero.
    if (d.has("emissionRate")) {
        emissionRate = std::max(0.0f, f("emissionRate"));
    } else {
        // No rate in the file: as many as can be alive at once over one life.
        emissionRate = life > 0 ? static_cast<float>(maxParticles) / life : 0;
    }
    angle = f("angle");
    angleVar = f("angleVariance");
    sourcePosition = {f("sourcePositionx"), f("sourcePositiony")};
    sourcePositionVar = {f("sourcePositionVariancex"), f("sourcePositionVariancey")};
    startColor = readColor(d, "startColor");
    startColorVar = readColor(d, "startColorVariance");
    finishColor = readColor(d, "finishColor");
    finishColorVar = readColor(d, "finishColorVariance");
    startSize = f("startParticleSize");
    startSizeVar = f("startParticleSizeVariance");
    // -1 is a marker, not a size: addParticle then leaves the particle at its starting size.
    finishSize = f("finishParticleSize", -1);
    finishSizeVar = f("finishParticleSizeVariance");
    startSpin = f("rotationStart");
    startSpinVar = f("rotationStartVariance");
    endSpin = f("rotationEnd");
    endSpinVar = f("rotationEndVariance");
    const auto src = static_cast<uint32_t>(d["blendFuncSource"].asInt(blend::ONE));
    const auto dst = static_cast<uint32_t>(d["blendFuncDestination"].asInt(blend::ONE_MINUS_SRC_ALPHA));
    // One unknown factor discards the pair, since half of a blend setting has no use on its own.
    blend = blend::isFactor(src) && blend::isFactor(dst) ? BlendFunc{src, dst} : BlendFunc::premultiplied();
    gravity = {f("gravityx"), f("gravityy")};
    speed = f("speed");
    speedVar = f("speedVariance");
    radialAccel = f("radialAcceleration");
    radialAccelVar = f("radialAccelVariance");
    tangentialAccel = f("tangentialAcceleration");
    tangentialAccelVar = f("tangentialAccelVariance");
    // The path runs from the maximum radius to the minimum, so with ordinary values particles
    // spiral inwards.
    startRadius = f("maxRadius");
    startRadiusVar = f("maxRadiusVariance");
    endRadius = f("minRadius");
    endRadiusVar = f("minRadiusVariance");
    rotatePerSecond = f("rotatePerSecond");
    rotatePerSecondVar = f("rotatePerSecondVariance");
    textureFileName = d["textureFileName"].asString();
    const PlistValue& img = d["textureImageData"];
    // A data element already holds bytes and only needs unpacking, while a string is base64 and
    // has to be decoded first.
    if (img.isData()) {
        textureImageData = unpackImageBytes(img.data());
    } else if (img.isString() && !img.asString().empty()) {
        textureImageData = decodeParticleImageData(img.asString());
    }
    return true;
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* p = new ParticleSystem();
    p->initWithFile(plistFile);  // a bad file still gives an (empty) system
    p->autorelease();
    return p;
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config) {
    auto* p = new ParticleSystem();
    p->initWithConfig(config);
    p->autorelease();
    return p;
}

ParticleSystem::~ParticleSystem() = default;

// On failure the object is still usable: it gets a default configuration and is stopped. The stop
// must follow initWithConfig, which sets active_ again. fileName_ is set first because the missing
// texture message uses it.
bool ParticleSystem::initWithFile(const std::string& plistFile) {
    fileName_ = plistFile;
    PlistValue root = plist::parseFile(plistFile);  // logs a missing or malformed file
    ParticleConfig config;
    std::string why;
    if (!root.ok() || !config.load(root, &why)) {
        if (root.ok()) log("ParticleSystem: %s is not a particle file (%s)", plistFile.c_str(), why.c_str());
        initWithConfig(ParticleConfig());
        stopSystem();
        return false;
    }
    return initWithConfig(config, dirOf(plistFile));
}

// May be called again on a live system: particles, texture and timers all start afresh.
bool ParticleSystem::initWithConfig(const ParticleConfig& config, const std::string& baseDir) {
    config_ = config;
    // Capped again because a configuration can be filled in by hand without passing through load.
    config_.maxParticles = std::min(config_.maxParticles, kMaxParticles);
    particles_.clear();
    particles_.reserve(config_.maxParticles);
    // The configured source position moves the node itself. The emission offset inside the node is
    // therefore zeroed, or the position would count twice.
    setPosition(config_.sourcePosition);
    sourcePosition_ = {};
    texture_.reset();

    const FileUtils* files = FileUtils::getInstance();
    bool reported = false;  // the texture cache has already logged a corrupt image
    if (!config_.textureFileName.empty()) {
        std::vector<std::string> names;
        // A texture beside the plist wins over one of the same name found by the general search.
        if (!baseDir.empty()) names.push_back(baseDir + config_.textureFileName);
        names.push_back(config_.textureFileName);
        for (const auto& name : names) {
            if (!files->isNameAllowed(name)) continue;
            std::string path = files->fullPathForFilename(name);
            if (path.empty()) continue;
            // Shared through the cache: every burst of a file uses one texture.
            Texture2D* t = TextureCache::getInstance().addImage(path);
            // A placeholder means this candidate did not load, so the loop moves on to the next
            // name.
            if (t && !t->isPlaceholder()) {
                texture_.reset(t);
                break;
            }
            reported = true;
        }
    }
    // The embedded image is only a fallback for when no named file could be used. It has no path
    // and is not shared through the cache.
    if (!texture_ && !config_.textureImageData.empty()) {
        Image image;
        if (image.initWithPngData(config_.textureImageData.data(), config_.textureImageData.size()))
            texture_ = textureFromImage(image, "");
    }
    if (!texture_ && !reported && config_.maxParticles > 0) {
        const std::string& what = fileName_.empty() ? config_.textureFileName : fileName_;
        log("ParticleSystem: no texture for %s (texture \"%s\")", what.c_str(),
            config_.textureFileName.c_str());
    }
    // Premultiplied textures drawn with straight-alpha blending would come out too dark.
    if (texture_ && texture_->hasPremultipliedAlpha() && config_.blend == BlendFunc::alphaNonPremultiplied())
        config_.blend = BlendFunc::premultiplied();

    elapsed_ = 0;
    emitCounter_ = 0;
    active_ = true;
    scheduleUpdate();
    return true;
}

// Changes the texture alone; the blend function settled in initWithConfig is not worked out again.
// With null, draw shows nothing while update keeps running.
void ParticleSystem::setTexture(Texture2D* texture) { texture_.reset(texture); }

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

// Ends emission only. Living particles stay and age out in update, and the banked emission time is
// dropped.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0;
}

// Does not check the limit itself, so the caller must make sure there is room. End values are
// rolled here too, then turned into rates by dividing by this particle's own life.
void ParticleSystem::addParticle() {
    const ParticleConfig& c = config_;
    Particle p;
    p.timeToLive = std::max(0.0f, c.life + c.lifeVar * rand11());
    p.pos = {sourcePosition_.x + c.sourcePositionVar.x * rand11(),
             sourcePosition_.y + c.sourcePositionVar.y * rand11()};

    Color4F start{clamp01(c.startColor.r + c.startColorVar.r * rand11()),
                  clamp01(c.startColor.g + c.startColorVar.g * rand11()),
                  clamp01(c.startColor.b + c.startColorVar.b * rand11()),
                  clamp01(c.startColor.a + c.startColorVar.a * rand11())};
    Color4F end{clamp01(c.finishColor.r + c.finishColorVar.r * rand11()),
                clamp01(c.finishColor.g + c.finishColorVar.g * rand11()),
                clamp01(c.finishColor.b + c.finishColorVar.b * rand11()),
                clamp01(c.finishColor.a + c.finishColorVar.a * rand11())};
    p.color = start;
    // A particle without life would divide by zero. The 1 never shows, because the ageing loop
    // removes such a particle before using its rates.
    const float life = p.timeToLive > 0 ? p.timeToLive : 1;
    // Alpha going from 1 to 0 over 4 seconds gives -0.25 per second.
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};

    const float startSize = std::max(0.0f, c.startSize + c.startSizeVar * rand11());
    p.size = startSize;
    if (c.finishSize != -1) {
        const float endSize = std::max(0.0f, c.finishSize + c.finishSizeVar * rand11());
        p.deltaSize = (endSize - startSize) / life;
    }
    const float startSpin = c.startSpin + c.startSpinVar * rand11();
    const float endSpin = c.endSpin + c.endSpinVar * rand11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;

    // Notes where the node is at birth, in world or parent space, so later movement of the node
    // does not drag the particle along. Grouped particles need no origin because they follow the
    // node.
    if (c.positionType == PositionType::Free) {
        p.origin = nodeToWorldTransform().apply({0, 0});
    } else if (c.positionType == PositionType::Relative) {
        p.origin = nodeToParentTransform().apply({0, 0});
    }

    // One roll serves both modes: the direction of flight under gravity, the starting angle on the
    // circle in radius mode.
    const float a = degToRad(c.angle + c.angleVar * rand11());
    if (c.mode == Mode::Gravity) {
        const float s = c.speed + c.speedVar * rand11();
        p.dir = {std::cos(a) * s, std::sin(a) * s};
        p.radialAccel = c.radialAccel + c.radialAccelVar * rand11();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * rand11();
    } else {
        const float startRadius = c.startRadius + c.startRadiusVar * rand11();
        const float endRadius = c.endRadius + c.endRadiusVar * rand11();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / life;
        p.angle = a;
        // Despite the field's name this is radians per second, to match p.angle.
        p.degreesPerSecond = degToRad(c.rotatePerSecond + c.rotatePerSecondVar * rand11());
    }
    particles_.push_back(p);
}

// Written as !(dt > 0) so that NaN is refused along with zero and negative steps. Emission comes
// before ageing, so a new particle already lives through the step it was born in.
void ParticleSystem::update(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    const ParticleConfig& c = config_;
    if (active_ && c.emissionRate > 0) {
        // An infinite rate (a zero life) fills the system at once.
        const float rate = std::isfinite(c.emissionRate) ? 1.0f / c.emissionRate : 0.0f;
        if (particles_.size() < c.maxParticles) emitCounter_ += dt;
        // With an interval of 0.02 and a step of 0.05, two particles are born and 0.01 stays
        // banked for the next step, so the average rate does not depend on the frame rate.
        while (particles_.size() < c.maxParticles && emitCounter_ > rate) {
            addParticle();
            emitCounter_ -= rate;
        }
        // When full, at most one interval stays banked. Otherwise the time left from a long step
        // would come out as a burst once places become free.
        if (particles_.size() >= c.maxParticles) emitCounter_ = std::min(emitCounter_, rate);
        elapsed_ += dt;
        if (c.duration != -1 && c.duration < elapsed_) stopSystem();
    }

    std::size_t i = 0;
    // A dead particle is overwritten by the last one and the vector shrinks, which is cheap but
    // changes the drawing order. The index stays put because the particle moved in has not been
    // aged yet.
    while (i < particles_.size()) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (c.mode == Mode::Gravity) {
            Point radial;
            const float len = p.pos.length();
            // At the exact centre there is no outward direction, and dividing by a zero length
            // would give NaN.
            if (len > 0) radial = p.pos / len;
            // The outward direction turned 90 degrees counterclockwise: (1, 0) becomes (0, 1).
            Point tangential{-radial.y, radial.x};
            radial = radial * p.radialAccel;
            tangential = tangential * p.tangentialAccel;
            const Point accel = radial + tangential + c.gravity;
            // Velocity is updated first, and the new velocity then moves the particle.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The position is replaced, not advanced, so the random source offset from addParticle
            // has no effect in this mode. Angle 0 with radius 100 gives (-100, 0).
            p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
}

// Gives the position in the node's present space. Bringing the birth origin back through the
// inverse cancels the node's own movement: born with the node at x 10 and drawn with it at x 30,
// the origin becomes -20 and lands on 10 again.
Point ParticleSystem::drawPosition(const Particle& p, const AffineTransform& worldToNode,
                                   const AffineTransform& parentToNode) const {
    switch (config_.positionType) {
        case PositionType::Free:
            return worldToNode.apply(p.origin) + p.pos;
        case PositionType::Relative:
            return parentToNode.apply(p.origin) + p.pos;
        case PositionType::Grouped:
            break;
    }
    return p.pos;
}

Point ParticleSystem::particleWorldPosition(std::size_t i) const {
    if (i >= particles_.size()) return {};
    const Point local =
        drawPosition(particles_[i], worldToNodeTransform(), nodeToParentTransform().inverse());
    return nodeToWorldTransform().apply(local);
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!texture_ || particles_.empty()) return;
    // The draw transform may lead to a render texture rather than the world;
    // free particles are still placed by their world origin.
    const AffineTransform worldToNode = worldToNodeTransform();
    const AffineTransform parentToNode = nodeToParentTransform().inverse();
    const bool premultiplied = texture_->hasPremultipliedAlpha();
    const float opacity = static_cast<float>(opacity_) / 255.0f;
    for (const Particle& p : particles_) {
        const Point at = drawPosition(p, worldToNode, parentToNode);
        const float a = clamp01(p.color.a) * opacity;
        // Premultiplied textures need the colour scaled by alpha as well. Full red at alpha 0.5
        // gives a red byte of 128, where a straight-alpha texture keeps 255.
        const float k = premultiplied ? a : 1.0f;
        auto byte = [](float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); };
        const Color4B col{byte(clamp01(p.color.r) * k), byte(clamp01(p.color.g) * k),
                          byte(clamp01(p.color.b) * k), byte(a)};
        const float h = p.size / 2;
        // Clockwise degrees, as nodes rotate.
        const float r = -degToRad(p.rotation);
        // Half the size is folded into the sine and cosine, so each corner needs only signs of 1
        // or -1.
        const float cr = std::cos(r) * h, sr = std::sin(r) * h;
        auto corner = [&](float sx, float sy, float u, float v) {
            return Vertex{at.x + sx * cr - sy * sr, at.y + sx * sr + sy * cr, u, v, col};
        };
        // Bottom left, bottom right, top left, top right, the order Sprite::makeQuad also uses. v
        // is 1 at the bottom because images start with their top row.
        const Vertex quad[4] = {corner(-1, -1, 0, 1), corner(1, -1, 1, 1), corner(-1, 1, 0, 0),
                                corner(1, 1, 1, 0)};
        renderer.drawQuad(texture_.get(), quad, config_.blend, transform);
    }
}

}  // namespace engine
