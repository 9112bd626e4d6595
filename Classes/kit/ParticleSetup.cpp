/*
 * Plays particle bursts on a layer, either at once or after a delay. A delayed request is kept in
 * two fields, and a named one-shot timer later hands over to a common routine that reads them. The
 * timer that fires decides only whether the tool burst has a sound; the fields decide which burst
 * is shown and where.
 */
#include "kit/ParticleSetup.h"

#include <engine/audio/audio_engine.h>
#include <engine/base/ref.h>
#include <engine/input/touch.h>
#include <engine/scene/particle_system.h>

#include "kit/demoClass.h"
#include "shell/Globals.h"

using namespace engine;

bool ParticleSetup::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    demoClass::VEYPromotion_ShowHomeScreenPopup(false);
    return true;
}

void ParticleSetup::ResetParticle(bool phaseDone, Point p, float delay) {
    burstIsPhase = phaseDone;
    burstPoint = p;
    // Already pending: the stored request changes, the first delay stands.
    scheduleOnce(
        "ResetTimer", [this](float) { ResetTimer(); }, delay);
}

// Has its own timer name but shares the stored request with ResetParticle. If both timers are
// pending, each shows the request that was stored last.
void ParticleSetup::ResetParticle1(bool phaseDone, Point p, float delay) {
    burstIsPhase = phaseDone;
    burstPoint = p;
    scheduleOnce(
        "ResetTimer1", [this](float) { ResetTimer1(); }, delay);
}

void ParticleSetup::ResetTimer() { burst(true); }
void ParticleSetup::ResetTimer1() { burst(false); }

void ParticleSetup::burst(bool withToolSound) {
    const float fx = designFactorX();
    const float fy = designFactorY();
    if (burstIsPhase) {
        Audio::instance().playEffect("particle 2.mp3");
        ParticleSystem* system = ParticleSystem::create(PhaseCompleteFile);
        system->setScale(fx, fy);
        // A fixed design point, so burstPoint is not read here: factors of 2 give (1024, 768).
        system->setPosition(512 * fx, 384 * fy);
        // Starts by itself when it is added.
        addChild(system, 100000);
        return;
    }
    if (withToolSound) Audio::instance().playEffect("particle 1.mp3");
    ParticleSystem* system = ParticleSystem::create(ToolCompleteFile);
    system->setScale(fx, fy);
    system->setPosition(burstPoint);
    addChild(system, 10000);
    // Restarts the system once it is placed and added, so that it emits from its first moment.
    system->resetSystem();
}

void ParticleSetup::Treatment_1(int x, int y) {
    ParticleSystem* system = ParticleSystem::create(TwinkleFile);
    system->setScale(designFactorX(), designFactorY());
    // Only the size is scaled by the design factors; scaling the point too would move it twice.
    system->setPosition(static_cast<float>(x), static_cast<float>(y));
    addChild(system, 10000);
    system->resetSystem();
}

void ParticleSetup::recordTouch(const std::vector<Touch*>& touches) {
    // An empty list or a null first touch leaves the last point as it was.
    if (!touches.empty() && touches.front()) touchPoint_ = convertToNodeSpace(touches.front()->getLocation());
}

void ParticleSetup::ccTouchesBegan(const std::vector<Touch*>& touches) { recordTouch(touches); }
void ParticleSetup::ccTouchesMoved(const std::vector<Touch*>& touches) { recordTouch(touches); }
void ParticleSetup::ccTouchesEnded(const std::vector<Touch*>& touches) { recordTouch(touches); }
