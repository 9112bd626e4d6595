/*
 * Lets reference-counted objects postpone a release until the pool is drained, and lets observers
 * learn that an object has died.
 */
#include "engine/base/ref.h"

#include <vector>

namespace engine {

Ref::~Ref() {
    if (alive_) *alive_ = false;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

std::shared_ptr<const bool> Ref::aliveFlag() const {
    // Made only on request. The flag is shared, so it outlives the object and then reads false.
    if (!alive_) alive_ = std::make_shared<bool>(true);
    return alive_;
}

struct AutoreleasePool::Impl {
    std::vector<Ref*> objects;
    std::vector<Ref*> draining;
};

AutoreleasePool::AutoreleasePool() : impl_(std::make_unique<Impl>()) {
    impl_->objects.reserve(1024);
    impl_->draining.reserve(1024);
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* r) { impl_->objects.push_back(r); }

void AutoreleasePool::drain() {
    // Objects added while others are being released land in the emptied list and wait for the next
    // drain, so the loop never runs over a growing vector.
    impl_->draining.swap(impl_->objects);
    for (Ref* r : impl_->draining) r->release();
    impl_->draining.clear();
}

std::size_t AutoreleasePool::size() const { return impl_->objects.size(); }

}  // namespace engine
