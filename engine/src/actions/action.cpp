#include "engine/actions/action.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/type_name.h"
#include "engine/scene/node.h"

namespace engine {

const char* Action::className() const { return typeName(typeid(*this)); }

void Action::startWithTarget(Node* target) {
    originalTarget_ = target;
    target_ = target;
}

void Action::stop() { target_.reset(); }

void Action::step(float) {}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float d) {
    // A negative or NaN duration would never end sensibly: treat it as instant.
    if (!(d >= 0))
        logError("%s: duration %g is not a time; runs as instant", className(), static_cast<double>(d));
    duration_ = d > 0 ? d : 0;
    elapsed_ = 0;
    stepped_ = false;
    done_ = false;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    stepped_ = false;
    done_ = false;
}

float ActionInterval::getOverflow() const {
    if (!doneByTime()) return 0;
    // Leftovers within the epsilon are float dust of the frame times: a next
    // step given them would start a hair past its start value.
    double over = elapsed_ - duration_;
    return over > kTimeEpsilon ? static_cast<float>(over) : 0.0f;
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
    overflow_ = 0;
}

void ActionInstant::step(float dt) {
    overflow_ = dt > 0 ? dt : 0;
    done_ = true;
    update(1.0f);
}

}  // namespace engine
