#pragma once
// A sound effect as one step of an action sequence or spawn.
//
// Starting the action plays the file once; the action's own stop (its time
// is up, or the sequence it sits in moves past it) stops that play. So the
// duration is both how long the step takes and the longest the sound is
// heard. Removing the action early (stopAllActions, the node leaving the
// scene) does not call stop(): the sound plays on to its natural end.
//
// Each start plays anew and keeps its own id, so two overlapping actions on
// the same file each silence only their own play.

#include <engine/actions/action.h>

#include <string>

class SoundAction : public engine::ActionInterval {
public:
    // Null if the action could not be initialised.
    static SoundAction* create(const std::string& file, float duration);
    bool init(const std::string& file, float duration);

    void startWithTarget(engine::Node* target) override;
    void stop() override;
    // The same sound again (a sound has no backwards).
    SoundAction* reverse() const override;
    SoundAction* clone() const override;

    const std::string& getFileName() const { return fileName_; }
    // The id of the play this action started; 0 until it has started.
    unsigned int getID() const { return effectId_; }

private:
    std::string fileName_;
    unsigned int effectId_ = 0;
};
