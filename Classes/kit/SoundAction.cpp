/*
 * Plays a sound file for as long as a timed action runs: starting it stores the id of the new
 * play, and stopping it ends that one play through the id.
 */
#include "kit/SoundAction.h"

#include <engine/audio/audio_engine.h>
#include <engine/base/ref.h>

SoundAction* SoundAction::create(const std::string& file, float duration) {
    return engine::createWith<SoundAction>(file, duration);
}

bool SoundAction::init(const std::string& file, float duration) {
    // The base class takes the duration first; if it refuses, fileName_ stays unset and init
    // reports failure.
    if (!initWithDuration(duration)) return false;
    fileName_ = file;
    return true;
}

void SoundAction::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    effectId_ = engine::Audio::instance().playEffect(fileName_);
}

void SoundAction::stop() {
    ActionInterval::stop();
    // Only the play this action started: another action may be playing the same file.
    if (effectId_ != 0) engine::Audio::instance().stopEffect(effectId_);
}

SoundAction* SoundAction::reverse() const { return create(fileName_, duration_); }

SoundAction* SoundAction::clone() const { return create(fileName_, duration_); }
