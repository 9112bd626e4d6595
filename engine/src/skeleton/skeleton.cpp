/*
 * Poses a bone hierarchy: local bone values become world matrices, and IK constraints bend one or
 * two bones toward a target. The Skeleton constructor builds bones, slots and constraints from the
 * data, then works out one update order that mixes bones with constraints, and
 * updateWorldTransform replays it. Local values are the input and matrices the output; IK writes
 * only the output, so solving again starts from the same pose. Slots hold what is shown, looked up
 * by name in the current skin and then in the default one.
 */
#include "engine/skeleton/skeleton.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"

namespace engine::skeleton {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegRad = kPi / 180.0f;
constexpr float kRadDeg = 180.0f / kPi;

// Into [-180, 180]; cheap for the usual case of an angle already there.
float wrapDegrees(float d) {
    if (d >= -180 && d <= 180) return d;
    // Example: 270 gives 270 - 360 * floor(450 / 360) = -90.
    return d - 360 * std::floor((d + 180) / 360);
}

}  // namespace

// ---------------------------------------------------------------- bone

void Bone::setToSetupPose() {
    x = data_.x;
    y = data_.y;
    rotation = data_.rotation;
    scaleX = data_.scaleX;
    scaleY = data_.scaleY;
    shearX = data_.shearX;
    shearY = data_.shearY;
}

void Bone::updateWorldTransform() { updateWorldTransformWith(x, y, rotation, scaleX, scaleY, shearX, shearY); }

// Takes the local values as arguments so that IK can pass a blended rotation without writing it to
// the bone's own fields. The parent's matrix is read as it stands, so it must already be current.
// Columns (a, c) and (b, d) are the world directions of the local x and y axes.
void Bone::updateWorldTransformWith(float lx, float ly, float rot, float sx, float sy, float shx, float shy) {
    appliedRotation = rot;
    float la, lb, lc, ld;
    if (shx == 0 && shy == 0) {
        // The common case: one sine and cosine.
        float r = rot * kDegRad, cs = std::cos(r), sn = std::sin(r);
        la = cs * sx;
        lb = -sn * sy;
        lc = sn * sx;
        ld = cs * sy;
    } else {
        float rx = (rot + shx) * kDegRad, ry = (rot + 90 + shy) * kDegRad;
        la = std::cos(rx) * sx;
        lb = std::cos(ry) * sy;
        lc = std::sin(rx) * sx;
        ld = std::sin(ry) * sy;
    }
    if (!parent_) {
        a = la; b = lb; c = lc; d = ld;
        worldX = lx;
        worldY = ly;
        return;
    }
    const Bone& p = *parent_;
    float pa = p.a, pb = p.b, pc = p.c, pd = p.d;
    worldX = pa * lx + pb * ly + p.worldX;
    worldY = pc * lx + pd * ly + p.worldY;
    switch (data_.transformMode) {
        case TransformMode::Normal:
            a = pa * la + pb * lc;
            b = pa * lb + pb * ld;
            c = pc * la + pd * lc;
            d = pc * lb + pd * ld;
            return;
        case TransformMode::OnlyTranslation:
            // The position above still went through the parent; only the axes ignore it.
            a = la; b = lb; c = lc; d = ld;
            return;
        case TransformMode::NoRotationOrReflection: {
            // Keep the parent's scale (and shear), drop its rotation.
            float s = pa * pa + pc * pc, prx;
            if (s > 0.0001f) {
                // Rebuilds the parent's y axis at right angles to its x axis, with length |det| /
                // |x axis|; fabs is what drops a reflection. For a parent turned 90 degrees at
                // scale 2, s is 1 and prx is 90, so an unrotated child of scale 1 ends with a = 2
                // and c = 0: scale kept, rotation gone.
                s = std::fabs(pa * pd - pb * pc) / s;
                pb = pc * s;
                pd = pa * s;
                prx = std::atan2(pc, pa) * kRadDeg;
            } else {
                pa = 0;
                pc = 0;
                // With a collapsed x axis, the parent's angle has to come from its y axis.
                prx = 90 - std::atan2(pd, pb) * kRadDeg;
            }
            float rx = (rot + shx - prx) * kDegRad, ry = (rot + shy - prx + 90) * kDegRad;
            float ka = std::cos(rx) * sx, kb = std::cos(ry) * sy, kc = std::sin(rx) * sx, kd = std::sin(ry) * sy;
            a = pa * ka - pb * kc;
            b = pa * kb - pb * kd;
            c = pc * ka + pd * kc;
            d = pc * kb + pd * kd;
            return;
        }
        case TransformMode::NoScale:
        case TransformMode::NoScaleOrReflection: {
            // Keep the parent's rotation, drop its scale.
            float cs = std::cos(rot * kDegRad), sn = std::sin(rot * kDegRad);
            // This is the bone's x direction seen through the parent's matrix. Bringing it to unit
            // length removes the parent's scale; a length near zero is not inverted, which avoids
            // dividing by zero.
            float za = pa * cs + pb * sn, zc = pc * cs + pd * sn;
            float s = std::sqrt(za * za + zc * zc);
            if (s > 0.00001f) s = 1 / s;
            za *= s;
            zc *= s;
            s = std::sqrt(za * za + zc * zc);
            // A negative determinant means the parent mirrors. NoScale keeps that by pointing the
            // y axis the other way; NoScaleOrReflection does not.
            if (data_.transformMode == TransformMode::NoScale && (pa * pd - pb * pc < 0)) s = -s;
            float r = kPi / 2 + std::atan2(zc, za);
            float zb = std::cos(r) * s, zd = std::sin(r) * s;
            float ka = std::cos(shx * kDegRad) * sx, kb = std::cos((90 + shy) * kDegRad) * sy;
            float kc = std::sin(shx * kDegRad) * sx, kd = std::sin((90 + shy) * kDegRad) * sy;
            a = za * ka + zb * kc;
            b = za * kb + zb * kd;
            c = zc * ka + zd * kc;
            d = zc * kb + zd * kd;
            return;
        }
    }
}

float Bone::getWorldScaleX() const { return std::sqrt(a * a + c * c); }
float Bone::getWorldScaleY() const { return std::sqrt(b * b + d * d); }
float Bone::getWorldRotationX() const { return std::atan2(c, a) * kRadDeg; }

void Bone::worldToLocal(float wx, float wy, float& lx, float& ly) const {
    float det = a * d - b * c;
    // A matrix this flat has no usable inverse, so the answer falls back to the local origin.
    if (std::fabs(det) < 1e-12f) {
        lx = ly = 0;
        return;
    }
    float inv = 1 / det, dx = wx - worldX, dy = wy - worldY;
    lx = (dx * d - dy * b) * inv;
    ly = (dy * a - dx * c) * inv;
}

void Bone::localToWorld(float lx, float ly, float& wx, float& wy) const {
    wx = a * lx + b * ly + worldX;
    wy = c * lx + d * ly + worldY;
}

// ---------------------------------------------------------------- slot

void Slot::setAttachment(const Attachment* att) {
    // Setting the same attachment again keeps the current deform. A different one clears it,
    // because those values belong to the old attachment's vertices.
    if (att == attachment_) return;
    attachment_ = att;
    deform.clear();
}

// ---------------------------------------------------------------- IK

namespace {

// The parent's world transform, or identity for a root bone.
struct ParentFrame {
    float a = 1, b = 0, c = 0, d = 1, x = 0, y = 0;
    explicit ParentFrame(const Bone* p) {
        if (p) { a = p->a; b = p->b; c = p->c; d = p->d; x = p->worldX; y = p->worldY; }
    }
    // World point into the parent's local space.
    bool toLocal(float wx, float wy, float& lx, float& ly) const {
        float det = a * d - b * c;
        if (std::fabs(det) < 1e-12f) return false;
        float inv = 1 / det, dx = wx - x, dy = wy - y;
        lx = (dx * d - dy * b) * inv;
        ly = (dy * a - dx * c) * inv;
        return true;
    }
};

void ikOneBone(Bone& bone, float tx, float ty, float alpha) {
    ParentFrame pf(bone.parent());
    float lx, ly;
    if (!pf.toLocal(tx, ty, lx, ly)) return;
    // The x axis points along rotation + shearX, so shear is taken off to get the rotation that
    // aims it. A negative scaleX reverses the axis, hence the half turn below.
    float aim = std::atan2(ly - bone.y, lx - bone.x) * kRadDeg - bone.shearX;
    if (bone.scaleX < 0) aim += 180;
    // Wrapping the difference turns the bone the short way: from 170 to -170 the step is 20, not
    // -340, so alpha 0.5 gives 180.
    float rot = bone.rotation + wrapDegrees(aim - bone.rotation) * alpha;
    bone.updateWorldTransformWith(bone.x, bone.y, rot, bone.scaleX, bone.scaleY, bone.shearX, bone.shearY);
}

// Two bones, the child hanging off the parent: the law of cosines in the
// parent's parent space. Non-uniform scale is taken as uniform (its x part).
void ikTwoBones(Bone& parent, Bone& child, float tx, float ty, int bendDir, float alpha) {
    ParentFrame pf(parent.parent());
    float lx, ly;
    if (!pf.toLocal(tx, ty, lx, ly)) return;
    float psx = parent.scaleX, csx = child.scaleX;
    float ox = child.x * psx, oy = child.y * parent.scaleY;
    float l1 = std::sqrt(ox * ox + oy * oy);
    float l2 = child.data().length * std::fabs(csx) * std::fabs(psx);
    float dx = lx - parent.x, dy = ly - parent.y;
    float dd = std::sqrt(dx * dx + dy * dy);
    // With a length or the distance near zero there is no usable triangle, and l1 and l2 are
    // divisors below. The parent then aims alone, and the child is refreshed because its parent
    // moved.
    if (l1 < 1e-4f || l2 < 1e-4f || dd < 1e-4f) {
        ikOneBone(parent, tx, ty, alpha);
        child.updateWorldTransform();
        return;
    }
    // bend is the turn from the first bone to the second, 0 when straight. With l1 3, l2 4 and
    // distance 5 the cosine is (25 - 9 - 16) / 24 = 0, a bend of 90 degrees.
    float cosBend = (dd * dd - l1 * l1 - l2 * l2) / (2 * l1 * l2);
    // A target out of reach gives a cosine outside -1 to 1, where acos has no value. Too far
    // clamps to a straight chain, too near to a folded one.
    cosBend = cosBend < -1 ? -1 : (cosBend > 1 ? 1 : cosBend);
    float bend = std::acos(cosBend) * (bendDir < 0 ? -1.0f : 1.0f);
    // The direction to the target, less the angle by which the bent second bone pulls the tip off
    // the first bone's line; for lengths 3, 4 and 5 that is atan2(4, 3), about 53 degrees.
    float line = std::atan2(dy, dx) - std::atan2(l2 * std::sin(bend), l1 + l2 * std::cos(bend));
    float offsetAngle = std::atan2(oy, ox);
    // The child's origin may lie off the parent's x axis, so its angle is removed to get from the
    // line between the joints to the axis itself.
    float parentRot = (line - offsetAngle) * kRadDeg - parent.shearX;
    float childWorld = (line + bend) * kRadDeg;
    float childRot = childWorld - (parentRot + parent.shearX) - child.shearX;
    float pr = parent.rotation + wrapDegrees(parentRot - parent.rotation) * alpha;
    float cr = child.rotation + wrapDegrees(childRot - child.rotation) * alpha;
    // The parent goes first, since the child's update reads the matrix written here.
    parent.updateWorldTransformWith(parent.x, parent.y, pr, parent.scaleX, parent.scaleY, parent.shearX,
                                    parent.shearY);
    child.updateWorldTransformWith(child.x, child.y, cr, child.scaleX, child.scaleY, child.shearX, child.shearY);
}

}  // namespace

void IkConstraint::apply() {
    if (!target_ || bones_.empty() || mix == 0) return;
    if (bones_.size() == 1) ikOneBone(*bones_[0], target_->worldX, target_->worldY, mix);
    else ikTwoBones(*bones_[0], *bones_[1], target_->worldX, target_->worldY, bendDirection, mix);
}

// ---------------------------------------------------------------- skeleton

Skeleton::Skeleton(const SkeletonData& data) : data_(data) {
    // bones_ needs its full capacity before the loop: children are given their parent's address,
    // and a reallocation would leave those pointers dangling.
    bones_.reserve(data.bones.size());
    for (const BoneData& bd : data.bones) {
        // A parent counts only if it is already built, so it has the lower index; otherwise the
        // bone becomes a root. buildUpdateOrder relies on this.
        Bone* parent = (bd.parent >= 0 && static_cast<std::size_t>(bd.parent) < bones_.size())
                           ? &bones_[static_cast<std::size_t>(bd.parent)]
                           : nullptr;
        bones_.emplace_back(bd, parent);
    }
    slots_.reserve(data.slots.size());
    for (const SlotData& sd : data.slots) slots_.emplace_back(sd, bones_[static_cast<std::size_t>(sd.bone)]);
    drawOrder_.reserve(slots_.size());
    for (Slot& s : slots_) drawOrder_.push_back(&s);
    ik_.reserve(data.ikConstraints.size());
    for (const IkConstraintData& d : data.ikConstraints) {
        std::vector<Bone*> bs;
        for (int b : d.bones) bs.push_back(&bones_[static_cast<std::size_t>(b)]);
        ik_.emplace_back(d, std::move(bs), &bones_[static_cast<std::size_t>(d.target)]);
    }
    buildUpdateOrder();
    setToSetupPose();
    updateWorldTransform();
}

// Entries from 0 up are bone indices; constraint k is stored as ~k, so constraint 0 becomes -1 and
// cannot be mistaken for bone 0. Example: a constraint on bones 0 and 1, with bone 2 below them
// and an unparented target 3, gives 3, 0, -1, 2.
void Skeleton::buildUpdateOrder() {
    // Parents before children; an IK constraint after its target and the
    // parent of its first bone, and before every bone below its bones.
    const std::size_t n = bones_.size();
    std::vector<char> sorted(n, 0);
    updateOrder_.clear();
    auto indexOf = [&](const Bone* b) { return static_cast<std::size_t>(b - bones_.data()); };
    std::vector<std::size_t> chain;
    chain.reserve(n);
    auto sortBone = [&](std::size_t i) {
        chain.clear();
        // Climbs to a root or to a bone already placed; the loop after it emits the collected
        // chain backwards, ancestors first.
        for (std::size_t k = i;;) {
            if (sorted[k]) break;
            chain.push_back(k);
            const Bone* p = bones_[k].parent();
            if (!p) break;
            k = indexOf(p);
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            updateOrder_.push_back(static_cast<int>(*it));
            sorted[*it] = 1;
        }
    };
    std::vector<std::size_t> order(ik_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return ik_[x].data().order < ik_[y].data().order; });
    std::vector<char> below(n, 0);
    for (std::size_t k : order) {
        const IkConstraintData& d = ik_[k].data();
        sortBone(static_cast<std::size_t>(d.target));
        std::size_t first = static_cast<std::size_t>(d.bones.front());
        sortBone(first);
        updateOrder_.push_back(~static_cast<int>(k));
        // Everything below the constrained bones is updated again afterwards
        // (parents come before their children in the bone list).
        std::fill(below.begin(), below.end(), 0);
        for (std::size_t i = first + 1; i < n; ++i) {
            const Bone* p = bones_[i].parent();
            if (p && (indexOf(p) == first || below[indexOf(p)])) {
                below[i] = 1;
                // Clearing the flag lets a bone queued earlier be queued again, so a bone can
                // appear in the order more than once.
                sorted[i] = 0;
            }
        }
        // Marked done so that no plain update is queued after the constraint; that would overwrite
        // the solved rotation with the local one.
        sorted[static_cast<std::size_t>(d.bones.back())] = 1;
    }
    for (std::size_t i = 0; i < n; ++i) sortBone(i);
}

void Skeleton::updateWorldTransform() {
    for (int item : updateOrder_) {
        if (item >= 0) bones_[static_cast<std::size_t>(item)].updateWorldTransform();
        else ik_[static_cast<std::size_t>(~item)].apply();
    }
}

void Skeleton::setBonesToSetupPose() {
    for (Bone& b : bones_) b.setToSetupPose();
    for (IkConstraint& k : ik_) k.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        drawOrder_[i] = &s;
        s.color = s.data().color;
        s.darkColor = s.data().darkColor;
        s.hasDarkColor = s.data().hasDarkColor;
        s.setAttachment(s.data().attachmentName.empty()
                            ? nullptr
                            : getAttachment(static_cast<int>(i), s.data().attachmentName));
        // Needed as well as the clear in setAttachment, which returns early when the setup
        // attachment is already shown and would leave the old deform in place.
        s.deform.clear();
    }
}

Bone* Skeleton::findBone(const std::string& name) {
    for (Bone& b : bones_)
        if (b.name() == name) return &b;
    return nullptr;
}

Slot* Skeleton::findSlot(const std::string& name) {
    for (Slot& s : slots_)
        if (s.name() == name) return &s;
    return nullptr;
}

const Bone* Skeleton::findBone(const std::string& name) const { return const_cast<Skeleton*>(this)->findBone(name); }
const Slot* Skeleton::findSlot(const std::string& name) const { return const_cast<Skeleton*>(this)->findSlot(name); }

// The current skin wins and the default skin fills its gaps, so a skin need only hold what
// differs. Null means neither gave an attachment.
const Attachment* Skeleton::getAttachment(int slot, const std::string& name) const {
    if (skin_)
        if (const Attachment* a = skin_->find(slot, name)) return a;
    return data_.defaultSkin ? data_.defaultSkin->find(slot, name) : nullptr;
}

// An empty attachment name empties the slot and succeeds. An unknown slot or attachment returns
// false and leaves the slot as it was.
bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    Slot* slot = findSlot(slotName);
    if (!slot) return false;
    if (attachmentName.empty()) {
        slot->setAttachment(nullptr);
        return true;
    }
    const Attachment* a = getAttachment(slot->data().index, attachmentName);
    if (!a) return false;
    slot->setAttachment(a);
    return true;
}

bool Skeleton::setSkin(const std::string& name) {
    const Skin* skin = data_.findSkin(name);
    // Set before the loop because getAttachment reads it. When no skin is found it becomes null
    // and lookups use the default skin alone; the slots are still refreshed, and the result tells
    // the caller.
    skin_ = skin;
    // Slots showing their setup attachment take the new skin's one.
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const std::string& setup = slots_[i].data().attachmentName;
        if (!setup.empty()) slots_[i].setAttachment(getAttachment(static_cast<int>(i), setup));
    }
    return skin != nullptr;
}

}  // namespace engine::skeleton
