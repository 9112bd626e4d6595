#pragma once
// Particle systems from particle-designer plist files.
//
// Two emitter modes: gravity (particles fly off at a speed and angle and are
// pulled by gravity, radial and tangential acceleration) and radius
// (particles circle the emitter while their radius goes from maxRadius to
// minRadius). The file's sourcePositionx/y becomes the node's position.
//
// Position types: Free (the default of the files we use) keeps every emitted
// particle where it was emitted in the world, so moving the emitter leaves a
// trail; Relative keeps them where they were emitted in the parent's space;
// Grouped moves them with the emitter.
//
// A system is active on creation and emits until its duration runs out
// (duration -1: forever) or stopSystem(); resetSystem() clears it and starts
// again. A finished system is never removed by itself: it stays as an idle
// child until its parent goes.
//
// Bad input never throws: a malformed or missing plist gives one log line
// and an empty, inactive system; a missing texture gives one log line and a
// system that runs but draws nothing until setTexture().

#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/ref.h"
#include "engine/render/blend_func.h"
#include "engine/render/texture2d.h"
#include "engine/scene/node.h"

namespace engine {

class PlistValue;

// The settings of a particle file, with the designer's key names in comments.
struct ParticleConfig {
    enum class Mode { Gravity = 0, Radius = 1 };
    enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };

    Mode mode = Mode::Gravity;                       // emitterType
    PositionType positionType = PositionType::Free;  // positionType
    unsigned maxParticles = 0;                       // maxParticles
    float duration = -1;                             // duration (-1: forever)
    float emissionRate = 0;                          // emissionRate, else maxParticles / particleLifespan
    float life = 0, lifeVar = 0;                     // particleLifespan(+Variance)
    float angle = 0, angleVar = 0;                   // angle(+Variance), degrees
    Point sourcePosition;                            // sourcePositionx/y: the node's position
    Point sourcePositionVar;                         // sourcePositionVariancex/y
    Color4F startColor{0, 0, 0, 0},
        startColorVar{0, 0, 0, 0};  // startColor{Red,Green,Blue,Alpha}(+Variance...)
    Color4F finishColor{0, 0, 0, 0}, finishColorVar{0, 0, 0, 0};  // finishColor...
    float startSize = 0, startSizeVar = 0;                        // startParticleSize(+Variance)
    float finishSize = -1, finishSizeVar = 0;      // finishParticleSize(+Variance); -1: keep the start size
    float startSpin = 0, startSpinVar = 0;         // rotationStart(+Variance)
    float endSpin = 0, endSpinVar = 0;             // rotationEnd(+Variance)
    BlendFunc blend = BlendFunc::premultiplied();  // blendFuncSource/Destination
    // Gravity mode
    Point gravity;                                      // gravityx/y
    float speed = 0, speedVar = 0;                      // speed(+Variance)
    float radialAccel = 0, radialAccelVar = 0;          // radialAcceleration(+Variance)
    float tangentialAccel = 0, tangentialAccelVar = 0;  // tangentialAcceleration(+Variance)
    // Radius mode
    float startRadius = 0, startRadiusVar = 0;          // maxRadius(+Variance)
    float endRadius = 0, endRadiusVar = 0;              // minRadius(+Variance)
    float rotatePerSecond = 0, rotatePerSecondVar = 0;  // rotatePerSecond(+Variance)
    // Texture: a file name (looked up beside the plist, then in the asset
    // folders) and/or the PNG bytes embedded in the file (already base64
    // decoded and, if they were gzip'd, inflated).
    std::string textureFileName;            // textureFileName
    std::vector<uint8_t> textureImageData;  // textureImageData

    // Reads a parsed plist dictionary. False (with `error` set) when the
    // value is not a particle dictionary.
    bool load(const PlistValue& dict, std::string* error = nullptr);
};

// Base64 text of the designer's textureImageData: gzip or zlib compressed
// PNG, or plain PNG. Returns the PNG bytes, empty when they cannot be read.
std::vector<uint8_t> decodeParticleImageData(const std::string& base64);

class ParticleSystem : public Node {
public:
    using Mode = ParticleConfig::Mode;
    using PositionType = ParticleConfig::PositionType;

    struct Particle {
        Point pos;     // offset from the emission origin, node units
        Point origin;  // Free: world point of emission; Relative: parent point
        Color4F color;
        Color4F deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        // gravity mode
        Point dir;
        float radialAccel = 0, tangentialAccel = 0;
        // radius mode
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };

    // From a particle file found through the asset folders.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithConfig(const ParticleConfig& config);

    bool initWithFile(const std::string& plistFile);
    // `baseDir` is where textureFileName is looked for first ("" for none).
    bool initWithConfig(const ParticleConfig& config, const std::string& baseDir = "");
    ~ParticleSystem() override;

    // Clears the particles and starts emitting again from time 0.
    void resetSystem();
    // Stops emitting; particles already out live their lives.
    void stopSystem();
    bool isActive() const { return active_; }
    bool isFull() const { return particles_.size() >= config_.maxParticles; }
    std::size_t getParticleCount() const { return particles_.size(); }
    unsigned getTotalParticles() const { return config_.maxParticles; }
    // The plist the system was made from ("" for a config).
    const std::string& getFileName() const { return fileName_; }

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    void setBlendFunc(BlendFunc b) { config_.blend = b; }
    BlendFunc getBlendFunc() const { return config_.blend; }
    void setPositionType(PositionType t) { config_.positionType = t; }
    PositionType getPositionType() const { return config_.positionType; }
    Mode getEmitterMode() const { return config_.mode; }
    float getDuration() const { return config_.duration; }
    void setDuration(float d) { config_.duration = d; }
    float getEmissionRate() const { return config_.emissionRate; }
    void setEmissionRate(float r) { config_.emissionRate = r; }
    // Where new particles appear, relative to the node's origin.
    void setSourcePosition(Point p) { sourcePosition_ = p; }
    Point getSourcePosition() const { return sourcePosition_; }
    const ParticleConfig& getConfig() const { return config_; }

    const std::vector<Particle>& particles() const { return particles_; }
    // Where particle i is drawn, in world coordinates.
    Point particleWorldPosition(std::size_t i) const;

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    void addParticle();
    // Position of particle p in this node's space, as drawn.
    Point drawPosition(const Particle& p, const AffineTransform& worldToNode,
                       const AffineTransform& parentToNode) const;

    ParticleConfig config_;
    std::string fileName_;
    Point sourcePosition_;
    RefPtr<Texture2D> texture_;
    std::vector<Particle> particles_;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    bool active_ = false;
};

}  // namespace engine
