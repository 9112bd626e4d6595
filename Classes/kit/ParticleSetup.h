#pragma once
// A see-through layer that sparkles as a reward. Three bursts:
//
//   tool complete       "ToolCompleteParticle1.plist" at the given point, z 10000,
//                       "particle 1.mp3" (silent through ResetParticle1)
//   level complete      "PhaseCompleteParticle.plist" at design (512, 384) whatever
//                       point was given, z 100000, "particle 2.mp3"
//   task-board twinkle  "try_start.plist" at once at (x, y), z 10000, silent
//
// A layer holds one pending burst: the request is stored and a one-shot
// timer fires it. A second request before the timer fires replaces the kind
// and the point, but the timer keeps the delay of the first. Finished
// systems stay as idle children until the layer goes.
//
// The layer records touch positions only; it never takes a touch.

#include <engine/base/geometry.h>

#include <string>
#include <vector>

#include "kit/GameLayer.h"

namespace engine {
class Touch;
}

class ParticleSetup : public GameLayer<ParticleSetup> {
public:
    bool init() override;

    // phaseDone: the level-complete burst, else the tool-complete burst at p.
    void ResetParticle(bool phaseDone, engine::Point p, float delay);
    // The same, but the tool-complete burst is silent (for pop-ups that play
    // their own sound).
    void ResetParticle1(bool phaseDone, engine::Point p, float delay);
    // The task-board twinkle, now, at (x, y) as given (already in screen units).
    void Treatment_1(int x, int y);

    // The scheduled bursts.
    void ResetTimer();
    void ResetTimer1();

    void ccTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesEnded(const std::vector<engine::Touch*>& touches) override;

    bool burstIsPhase = false;  // kind of the pending burst
    engine::Point burstPoint;   // place of a pending tool-complete burst

    static constexpr const char* ToolCompleteFile = "ToolCompleteParticle1.plist";
    static constexpr const char* PhaseCompleteFile = "PhaseCompleteParticle.plist";
    static constexpr const char* TwinkleFile = "try_start.plist";

private:
    void burst(bool withToolSound);
    void recordTouch(const std::vector<engine::Touch*>& touches);

    engine::Point touchPoint_;
};
