#pragma once
// Intrusive reference counting.
//
// Every engine object derives from Ref. A new object starts with one
// reference owned by whoever called `new`. `autorelease()` hands that
// reference to the per-frame pool, which drops it at the end of the frame:
// a `create()` result therefore lives until the frame ends unless a parent
// node, an action or a container retains it.
//
// WeakPtr<T> observes a Ref without keeping it alive; it reads back null
// once the object is gone, so kept pointers can be checked safely.
//
// Who may hold a node:
// - A node is owned by its parent, and by every RefPtr to it. Nothing else
//   keeps it alive.
// - Anything that refers to a node it does not own and may outlive it holds
//   a WeakPtr and checks it before use: a layer's, pop-up's or kit class's
//   member pointing at a child that someone else can remove, an action's
//   target, a menu item's images, a global that points at a node.
// - A raw node pointer lives only for the length of a call: taken from
//   create() or getChildByTag() and used before returning, never stored.

#include <cstddef>
#include <memory>
#include <utility>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++refs_; }
    void release() {
        if (--refs_ == 0) delete this;
    }
    Ref* autorelease();
    unsigned getReferenceCount() const { return refs_; }

    // Shared flag that turns false when this object is destroyed.
    std::shared_ptr<const bool> aliveFlag() const;

protected:
    Ref() = default;
    virtual ~Ref();

private:
    unsigned refs_ = 1;
    mutable std::shared_ptr<bool> alive_;
};

// Strong intrusive pointer: retains what it holds.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(RefPtr o) noexcept { std::swap(p_, o.p_); return *this; }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset(T* p = nullptr) { *this = RefPtr(p); }

private:
    T* p_ = nullptr;
};

// Weak observer of a Ref-derived object. It reads as the object's pointer
// of the moment (null once the object is gone), so it passes where a T* is
// wanted; the pointer read from it is for the length of the call only.
template <class T>
class WeakPtr {
public:
    WeakPtr() = default;
    WeakPtr(T* p) : p_(p) { if (p) alive_ = p->aliveFlag(); }
    T* get() const { return (alive_ && *alive_) ? p_ : nullptr; }
    T* operator->() const { return get(); }
    operator T*() const { return get(); }
    void reset() { p_ = nullptr; alive_.reset(); }

private:
    T* p_ = nullptr;
    std::shared_ptr<const bool> alive_;
};

// Holds the autoreleased objects of the current frame.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* r);
    // Releases everything added so far (objects added while draining wait
    // for the next drain).
    void drain();
    std::size_t size() const;

private:
    AutoreleasePool();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The usual factory: construct, init(args...), autorelease; null if init fails.
template <class T, class... Args>
T* createWith(Args&&... args) {
    T* p = new T();
    if (p->init(std::forward<Args>(args)...)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

}  // namespace engine
