#include "kit/ZorderChangeAction.h"

#include <engine/base/ref.h>
#include <engine/scene/node.h>

ZorderChangeAction* ZorderChangeAction::create(const int& z) {
    return engine::createWith<ZorderChangeAction>(z);
}

bool ZorderChangeAction::init(const int& z) {
    zOrder_ = z;
    return initWithDuration(0);
}

void ZorderChangeAction::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    // setZOrder re-sorts the node under its parent, or just records it when it has none.
    if (target) target->setZOrder(zOrder_);
}

ZorderChangeAction* ZorderChangeAction::clone() const { return create(zOrder_); }

ZorderChangeAction* ZorderChangeAction::reverse() const { return create(zOrder_); }
