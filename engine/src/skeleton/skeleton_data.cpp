/*
 * Holds the lookups of a loaded skeleton by name. Skin files its attachments by slot index and
 * then by name, while SkeletonData searches its lists from the front, so the first match wins. A
 * failed search gives -1 or a null pointer, and the pointers returned belong to the skin or the
 * data.
 */
#include "engine/skeleton/skeleton_data.h"

#include "engine/skeleton/animation.h"

namespace engine::skeleton {

// A repeated name in one slot replaces and destroys the earlier attachment, so count_ grows only
// for a new name. Adding to slot 5 of an empty skin makes six maps, five of them empty.
void Skin::add(int slot, const std::string& name, std::unique_ptr<Attachment> attachment) {
    if (slot < 0 || !attachment) return;
    if (bySlot_.size() <= static_cast<std::size_t>(slot)) bySlot_.resize(static_cast<std::size_t>(slot) + 1);
    auto& map = bySlot_[static_cast<std::size_t>(slot)];
    auto [it, inserted] = map.insert_or_assign(name, std::move(attachment));
    (void)it;
    if (inserted) ++count_;
}

const Attachment* Skin::find(int slot, const std::string& name) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= bySlot_.size()) return nullptr;
    const auto& map = bySlot_[static_cast<std::size_t>(slot)];
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second.get();
}

SkeletonData::SkeletonData() = default;
SkeletonData::~SkeletonData() = default;

// Gives the index stored in the bone, not the position reached in the loop.
int SkeletonData::findBone(const std::string& n) const {
    for (const BoneData& b : bones)
        if (b.name == n) return b.index;
    return -1;
}

int SkeletonData::findSlot(const std::string& n) const {
    for (const SlotData& s : slots)
        if (s.name == n) return s.index;
    return -1;
}

int SkeletonData::findIkConstraint(const std::string& n) const {
    for (std::size_t i = 0; i < ikConstraints.size(); ++i)
        if (ikConstraints[i].name == n) return static_cast<int>(i);
    return -1;
}

const Skin* SkeletonData::findSkin(const std::string& n) const {
    for (const auto& s : skins)
        if (s->name() == n) return s.get();
    return nullptr;
}

const EventData* SkeletonData::findEvent(const std::string& n) const {
    for (const EventData& e : events)
        if (e.name == n) return &e;
    return nullptr;
}

const Animation* SkeletonData::findAnimation(const std::string& n) const {
    for (const auto& a : animations)
        if (a->getName() == n) return a.get();
    return nullptr;
}

}  // namespace engine::skeleton
