#pragma once
// The shared, immutable description of a skeleton read from its JSON file:
// bones, slots, skins with their attachments, IK constraints, events and
// animations. Many skeleton instances (one per node) read one of these.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/color.h"
#include "engine/skeleton/attachment.h"

namespace engine::skeleton {

class Animation;

enum class BlendMode { Normal, Additive, Multiply, Screen };

// How a bone takes its parent's transform.
enum class TransformMode { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };

struct BoneData {
    int index = 0;
    std::string name;
    int parent = -1;  // index of an earlier bone, or -1
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    TransformMode transformMode = TransformMode::Normal;
};

struct SlotData {
    int index = 0;
    std::string name;
    int bone = 0;
    Color4F color;
    bool hasDarkColor = false;
    Color4F darkColor{0, 0, 0, 1};
    std::string attachmentName;  // empty: nothing shown at setup
    BlendMode blendMode = BlendMode::Normal;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct IkConstraintData {
    std::string name;
    int order = 0;
    std::vector<int> bones;  // one or two, the second a child of the first
    int target = 0;
    float mix = 1;
    int bendDirection = 1;
};

// Attachments by slot and name.
class Skin {
public:
    explicit Skin(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    // Replaces an attachment of the same slot and name.
    void add(int slot, const std::string& name, std::unique_ptr<Attachment> attachment);
    const Attachment* find(int slot, const std::string& name) const;
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    // Calls fn(slot, name, attachment) for every entry.
    template <class F>
    void forEach(F&& fn) const {
        for (std::size_t s = 0; s < bySlot_.size(); ++s)
            for (const auto& [n, a] : bySlot_[s]) fn(static_cast<int>(s), n, *a);
    }

private:
    std::string name_;
    std::vector<std::unordered_map<std::string, std::unique_ptr<Attachment>>> bySlot_;
    std::size_t count_ = 0;
};

class SkeletonData {
public:
    SkeletonData();
    ~SkeletonData();
    SkeletonData(const SkeletonData&) = delete;
    SkeletonData& operator=(const SkeletonData&) = delete;

    std::string name;     // file name it was read from, for log lines
    std::string version;  // exporter version, "" if the file did not say
    std::string hash;
    float width = 0, height = 0;

    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    const Skin* defaultSkin = nullptr;
    std::vector<EventData> events;
    std::vector<std::unique_ptr<Animation>> animations;
    std::vector<IkConstraintData> ikConstraints;

    int findBone(const std::string& n) const;
    int findSlot(const std::string& n) const;
    int findIkConstraint(const std::string& n) const;
    const Skin* findSkin(const std::string& n) const;
    const EventData* findEvent(const std::string& n) const;
    const Animation* findAnimation(const std::string& n) const;
};

}  // namespace engine::skeleton
