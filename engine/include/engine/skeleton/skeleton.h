#pragma once
// A skeleton instance: the pose of one character over shared SkeletonData.
//
// Bones hold a local pose (what animations write) and a world transform in
// skeleton space (what drawing and the game read): x' = a*x + b*y + worldX,
// y' = c*x + d*y + worldY. Skeleton space is the owning node's own space.
// Slots hold their own colour and current attachment; the draw order is
// per instance too. Nothing here allocates once built, except a deform
// buffer growing to a mesh's size the first time it is deformed.

#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/skeleton/skeleton_data.h"

namespace engine::skeleton {

class Bone {
public:
    Bone(const BoneData& data, Bone* parent) : data_(data), parent_(parent) { setToSetupPose(); }

    const BoneData& data() const { return data_; }
    const std::string& name() const { return data_.name; }
    Bone* parent() const { return parent_; }

    void setToSetupPose();
    // World transform from the local pose and the parent's world transform.
    void updateWorldTransform();
    void updateWorldTransformWith(float x, float y, float rotation, float scaleX, float scaleY, float shearX,
                                  float shearY);

    // Local pose (degrees for angles).
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    // World transform.
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
    // The rotation the world transform was last built with (IK may differ from `rotation`).
    float appliedRotation = 0;

    float getWorldX() const { return worldX; }
    float getWorldY() const { return worldY; }
    float getWorldScaleX() const;
    float getWorldScaleY() const;
    float getWorldRotationX() const;  // degrees, counter-clockwise
    float getRotation() const { return rotation; }
    void worldToLocal(float wx, float wy, float& lx, float& ly) const;
    void localToWorld(float lx, float ly, float& wx, float& wy) const;

private:
    const BoneData& data_;
    Bone* parent_;
};

class Slot {
public:
    Slot(const SlotData& data, Bone& bone) : data_(data), bone_(bone) {}

    const SlotData& data() const { return data_; }
    const std::string& name() const { return data_.name; }
    Bone& bone() const { return bone_; }

    const Attachment* attachment() const { return attachment_; }
    // Changing the attachment drops the deform.
    void setAttachment(const Attachment* a);

    // 0..1 each; multiplied into the drawing. Alpha 0 hides the attachment.
    Color4F color;
    Color4F darkColor{0, 0, 0, 1};
    bool hasDarkColor = false;
    // Mesh vertices written by a deform timeline (empty: none).
    std::vector<float> deform;

private:
    const SlotData& data_;
    Bone& bone_;
    const Attachment* attachment_ = nullptr;
};

class IkConstraint {
public:
    IkConstraint(const IkConstraintData& data, std::vector<Bone*> bones, Bone* target)
        : mix(data.mix), bendDirection(data.bendDirection), data_(data), bones_(std::move(bones)), target_(target) {}

    const IkConstraintData& data() const { return data_; }
    void setToSetupPose() { mix = data_.mix; bendDirection = data_.bendDirection; }
    // Turns the bones towards the target and rebuilds their world transforms.
    void apply();

    float mix;
    int bendDirection;

private:
    const IkConstraintData& data_;
    std::vector<Bone*> bones_;
    Bone* target_;
};

class Skeleton {
public:
    explicit Skeleton(const SkeletonData& data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& data() const { return data_; }

    void updateWorldTransform();
    void setToSetupPose() { setBonesToSetupPose(); setSlotsToSetupPose(); }
    void setBonesToSetupPose();
    // Colours, attachments and the draw order back to setup.
    void setSlotsToSetupPose();

    std::vector<Bone>& bones() { return bones_; }
    const std::vector<Bone>& bones() const { return bones_; }
    std::vector<Slot>& slots() { return slots_; }
    const std::vector<Slot>& slots() const { return slots_; }
    std::vector<IkConstraint>& ikConstraints() { return ik_; }
    // Slots in drawing order (back to front).
    std::vector<Slot*>& drawOrder() { return drawOrder_; }
    const std::vector<Slot*>& drawOrder() const { return drawOrder_; }

    Bone* findBone(const std::string& name);
    Slot* findSlot(const std::string& name);
    const Bone* findBone(const std::string& name) const;
    const Slot* findSlot(const std::string& name) const;

    // From the current skin, else the default skin; null if neither has it.
    const Attachment* getAttachment(int slot, const std::string& name) const;
    // Shows `attachmentName` on the slot (empty: nothing). False if unknown.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);
    // Switches skins; null or an unknown name keeps only the default skin.
    bool setSkin(const std::string& name);
    const Skin* skin() const { return skin_; }

    // Multiplied into every slot's colour when drawn.
    Color4F color;

private:
    void buildUpdateOrder();

    const SkeletonData& data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::vector<IkConstraint> ik_;
    std::vector<Slot*> drawOrder_;
    const Skin* skin_ = nullptr;
    // Bones (index >= 0) and IK constraints (~index) in update order.
    std::vector<int> updateOrder_;
};

}  // namespace engine::skeleton
