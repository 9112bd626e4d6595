/*
 * Plays back keyed skeleton animation: given a time, a timeline finds the keys around it, blends
 * or steps between them and writes the result into the skeleton. Timelines are filled key by key
 * and then handed to an Animation, whose constructor copies bone keys into one packed array and
 * keeps the other timelines as they are. Animation::apply() runs the packed bone tracks first,
 * helped by an optional cursor that remembers the last key found, then the rest in their given
 * order. A time before the first key leaves the timeline's target untouched, and a time past the
 * last key holds its values.
 */
#include "engine/skeleton/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/skeleton.h"

namespace engine::skeleton {
namespace {

// Into [-180, 180]; cheap for the usual case of an angle already there.
float wrapDegrees(float d) {
    if (d >= -180 && d <= 180) return d;
    // Shifts by whole turns: 270 gives 270 - 360 * floor(450 / 360) = -90.
    return d - 360 * std::floor((d + 180) / 360);
}

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Index of the last time <= t in a sorted list (t >= times[0]).
std::size_t lastAtOrBefore(const std::vector<float>& times, float t) {
    // upper_bound gives the first time after t, so with equal times the last of them wins. A t
    // before times[0] would make the subtraction wrap around, which is why callers test for it
    // first.
    auto it = std::upper_bound(times.begin(), times.end(), t);
    return static_cast<std::size_t>(it - times.begin()) - 1;
}

}  // namespace

// ---------------------------------------------------------------- curves

void Curves::setBezier(std::size_t frame, float cx1, float cy1, float cx2, float cy2) {
    if (frame >= kind_.size()) return;
    // Control x values inside 0..1 keep the curve's x from running backwards, which the forward
    // scan in percent() relies on. The y values stay unclamped so that a curve can overshoot.
    cx1 = clamp01(std::isfinite(cx1) ? cx1 : 0);
    cx2 = clamp01(std::isfinite(cx2) ? cx2 : 1);
    if (!std::isfinite(cy1)) cy1 = 0;
    if (!std::isfinite(cy2)) cy2 = 1;
    // Each curve owns one block of kSamples (x, y) pairs at the end of samples_. The block's index
    // is stored in kind_ as an offset from kBezier, which percent() subtracts again to find the
    // samples.
    std::size_t block = samples_.size() / (kSamples * 2);
    for (int k = 1; k <= kSamples; ++k) {
        float t = static_cast<float>(k) / kSamples, u = 1 - t;
        float b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
        samples_.push_back(b1 * cx1 + b2 * cx2 + b3);
        samples_.push_back(b1 * cy1 + b2 * cy2 + b3);
    }
    kind_[frame] = kBezier + static_cast<uint32_t>(block);
}

float Curves::percent(std::size_t frame, float p) const {
    p = clamp01(p);
    if (frame >= kind_.size()) return p;
    uint32_t k = kind_[frame];
    if (k == kLinear) return p;
    if (k == kStepped) return 0;
    const float* s = samples_.data() + static_cast<std::size_t>(k - kBezier) * kSamples * 2;
    // The start point (0, 0) is not among the samples, so the walk begins there. Between samples
    // (0.2, 0.1) and (0.4, 0.5), p = 0.3 gives 0.1 + 0.4 * 0.1 / 0.2 = 0.3.
    float px = 0, py = 0;
    for (int i = 0; i < kSamples; ++i) {
        float x = s[i * 2], y = s[i * 2 + 1];
        if (x >= p) {
            float span = x - px;
            return span > 0 ? py + (y - py) * (p - px) / span : y;
        }
        px = x;
        py = y;
    }
    return py;
}

// ---------------------------------------------------------------- curve timelines

CurveTimeline::CurveTimeline(std::size_t frameCount, int valuesPerKey)
    : frameCount_(frameCount), stride_(valuesPerKey + 1), frames_(frameCount * static_cast<std::size_t>(valuesPerKey + 1)) {
    curves_.resize(frameCount);
}

void CurveTimeline::setFrame(std::size_t frame, float time, const float* values) {
    if (frame >= frameCount_) return;
    // Keys lie flat in one array, time first and then the values: with two values per key the
    // stride is 3 and key 2 starts at index 6.
    float* f = frames_.data() + frame * static_cast<std::size_t>(stride_);
    f[0] = time;
    for (int i = 1; i < stride_; ++i) f[i] = values[i - 1];
}

float CurveTimeline::duration() const {
    return frameCount_ == 0 ? 0 : frames_[(frameCount_ - 1) * static_cast<std::size_t>(stride_)];
}

namespace {
// Frame index i with time_i <= t < time_{i+1}, for a strided frame list.
std::size_t strideSearch(const std::vector<float>& frames, std::size_t count, int stride, float t) {
    // Needs a t from the first key's time up to, but not including, the last one's, so callers
    // deal with both ends first; the result then has a key after it.
    std::size_t lo = 0, hi = count - 1;  // time_lo <= t < time_hi holds
    while (hi - lo > 1) {
        std::size_t mid = (lo + hi) / 2;
        if (frames[mid * static_cast<std::size_t>(stride)] <= t) lo = mid;
        else hi = mid;
    }
    return lo;
}
}  // namespace

bool CurveTimeline::sample(float time, float* out) const {
    // Written as a negated >= so that a NaN time is refused along with one before the first key.
    if (frameCount_ == 0 || !(time >= frames_[0])) return false;
    const std::size_t st = static_cast<std::size_t>(stride_);
    const float* last = frames_.data() + (frameCount_ - 1) * st;
    if (time >= last[0]) {
        for (int i = 1; i < stride_; ++i) out[i - 1] = last[i];
        return true;
    }
    std::size_t i = strideSearch(frames_, frameCount_, stride_, time);
    const float* f0 = frames_.data() + i * st;
    const float* f1 = f0 + st;
    float span = f1[0] - f0[0];
    float pct = curves_.percent(i, span > 0 ? (time - f0[0]) / span : 1);
    for (int k = 1; k < stride_; ++k) out[k - 1] = f0[k] + (f1[k] - f0[k]) * pct;
    return true;
}

bool CurveTimeline::sampleAngle(float time, float& out) const {
    if (frameCount_ == 0 || !(time >= frames_[0])) return false;
    const float* last = frames_.data() + (frameCount_ - 1) * 2;
    if (time >= last[0]) {
        out = last[1];
        return true;
    }
    std::size_t i = strideSearch(frames_, frameCount_, 2, time);
    const float* f0 = frames_.data() + i * 2;
    float span = f0[2] - f0[0];
    float pct = curves_.percent(i, span > 0 ? (time - f0[0]) / span : 1);
    // Turns the short way round: from 170 to -170 the difference of -340 wraps to 20, so halfway
    // gives 180.
    out = f0[1] + wrapDegrees(f0[3] - f0[1]) * pct;
    return true;
}

void RotateTimeline::apply(Skeleton& skeleton, float time) const {
    float r;
    if (!sampleAngle(time, r)) return;
    Bone& bone = skeleton.bones()[static_cast<std::size_t>(bone_)];
    // The key is an offset from the rotation in the bone's data, not from the current one, so
    // applying the same time twice gives the same result.
    bone.rotation = bone.data().rotation + r;
}

void BoneVectorTimeline::apply(Skeleton& skeleton, float time) const {
    float v[2];
    if (!sample(time, v)) return;
    Bone& bone = skeleton.bones()[static_cast<std::size_t>(bone_)];
    const BoneData& s = bone.data();
    switch (kind_) {
        case Kind::Translate: bone.x = s.x + v[0]; bone.y = s.y + v[1]; break;
        case Kind::Scale: bone.scaleX = s.scaleX * v[0]; bone.scaleY = s.scaleY * v[1]; break;
        case Kind::Shear: bone.shearX = s.shearX + v[0]; bone.shearY = s.shearY + v[1]; break;
    }
}

void ColorTimeline::apply(Skeleton& skeleton, float time) const {
    float v[7];
    if (!sample(time, v)) return;
    Slot& slot = skeleton.slots()[static_cast<std::size_t>(slot_)];
    slot.color = {clamp01(v[0]), clamp01(v[1]), clamp01(v[2]), clamp01(v[3])};
    if (twoColor_) slot.darkColor = {clamp01(v[4]), clamp01(v[5]), clamp01(v[6]), 1};
}

void IkTimeline::apply(Skeleton& skeleton, float time) const {
    float v[2];
    if (!sample(time, v)) return;
    IkConstraint& ik = skeleton.ikConstraints()[static_cast<std::size_t>(constraint_)];
    ik.mix = v[0];
    // The bend direction does not blend: the key at or before `time` decides.
    std::size_t i = time >= duration() ? frameCount_ - 1 : strideSearch(frames_, frameCount_, stride_, time);
    ik.bendDirection = frames_[i * static_cast<std::size_t>(stride_) + 2] < 0 ? -1 : 1;
}

// ---------------------------------------------------------------- keyed timelines

void AttachmentTimeline::addFrame(float time, std::string name, bool hasName) {
    // Keys must be added in time order, since apply() searches times_ by bisection; the three
    // lists share one index.
    times_.push_back(time);
    names_.push_back(std::move(name));
    hasName_.push_back(hasName);
}

void AttachmentTimeline::apply(Skeleton& skeleton, float time) const {
    if (times_.empty() || !(time >= times_[0])) return;
    std::size_t i = lastAtOrBefore(times_, time);
    Slot& slot = skeleton.slots()[static_cast<std::size_t>(slot_)];
    slot.setAttachment(hasName_[i] ? skeleton.getAttachment(slot_, names_[i]) : nullptr);
}

void DrawOrderTimeline::addFrame(float time, std::vector<int> order) {
    times_.push_back(time);
    orders_.push_back(std::move(order));
}

void DrawOrderTimeline::apply(Skeleton& skeleton, float time) const {
    if (times_.empty() || !(time >= times_[0])) return;
    const std::vector<int>& order = orders_[lastAtOrBefore(times_, time)];
    auto& draw = skeleton.drawOrder();
    auto& slots = skeleton.slots();
    // An order of another length, such as an empty one, means the slots' own order. Otherwise
    // order[k] is the index of the slot drawn at place k and must be a valid slot index.
    if (order.size() != draw.size()) {
        for (std::size_t k = 0; k < draw.size(); ++k) draw[k] = &slots[k];
        return;
    }
    for (std::size_t k = 0; k < draw.size(); ++k) draw[k] = &slots[static_cast<std::size_t>(order[k])];
}

void DeformTimeline::addFrame(float time, std::vector<float> vertices) {
    times_.push_back(time);
    frames_.push_back(std::move(vertices));
}

void DeformTimeline::apply(Skeleton& skeleton, float time) const {
    Slot& slot = skeleton.slots()[static_cast<std::size_t>(slot_)];
    // Deform keys fit one attachment only, so nothing is written while the slot shows another. An
    // attachment change in the same pass counts here only if its timeline was applied earlier.
    if (slot.attachment() != attachment_ || times_.empty() || !(time >= times_[0])) return;
    const std::size_t n = attachment_->deformLength();
    // Each key must hold n floats: the blend below reads n from both neighbours, and the copy
    // writes a whole key into a buffer of n.
    slot.deform.resize(n);
    if (time >= times_.back()) {
        std::copy(frames_.back().begin(), frames_.back().end(), slot.deform.begin());
        return;
    }
    std::size_t i = lastAtOrBefore(times_, time);
    float span = times_[i + 1] - times_[i];
    float pct = curves_.percent(i, span > 0 ? (time - times_[i]) / span : 1);
    const float* a = frames_[i].data();
    const float* b = frames_[i + 1].data();
    for (std::size_t k = 0; k < n; ++k) slot.deform[k] = a[k] + (b[k] - a[k]) * pct;
}

void EventTimeline::addEvent(Event e) {
    // Inserting after equal times keeps events of the same time in the order they were added.
    auto at = std::upper_bound(events_.begin(), events_.end(), e.time,
                               [](float t, const Event& x) { return t < x.time; });
    events_.insert(at, std::move(e));
}

// ---------------------------------------------------------------- animation

Animation::Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines,
                     std::unique_ptr<EventTimeline> events, float duration)
    : name_(std::move(name)), events_(std::move(events)), duration_(duration) {
    // Bone timelines are copied, not kept, so their keys and curves must be complete by now.
    // Sorting them by type once here spares apply() a virtual call for each of them.
    for (auto& t : timelines) {
        if (auto* r = dynamic_cast<const RotateTimeline*>(t.get())) {
            flatten(*r, kRotate, r->bone_);
        } else if (auto* v = dynamic_cast<const BoneVectorTimeline*>(t.get())) {
            BoneKind kind = v->kind_ == BoneVectorTimeline::Kind::Translate ? kTranslate
                            : v->kind_ == BoneVectorTimeline::Kind::Scale   ? kScale
                                                                            : kShear;
            flatten(*v, kind, v->bone_);
        } else {
            timelines_.push_back(std::move(t));
        }
    }
}

void Animation::flatten(const CurveTimeline& t, BoneKind kind, int bone) {
    BoneTrack track{bone, static_cast<uint32_t>(keys_.size()), static_cast<uint32_t>(t.frameCount_),
                    static_cast<uint32_t>(boneTimelines_++), true};
    const std::size_t stride = static_cast<std::size_t>(t.stride_);
    for (std::size_t i = 0; i < t.frameCount_; ++i) {
        const float* f = t.frames_.data() + i * stride;
        Key k{};
        k.time = f[0];
        k.value[0] = f[1];
        k.value[1] = stride > 2 ? f[2] : 0;
        uint32_t c = t.curves_.kind_[i];
        // The samples travel inside the key, so the block number is no longer needed and every
        // sampled curve gets the same code.
        k.curve = c < Curves::kBezier ? c : Curves::kBezier;
        if (c >= Curves::kBezier)
            std::copy_n(t.curves_.samples_.data() + static_cast<std::size_t>(c - Curves::kBezier) * Curves::kSamples * 2,
                        Curves::kSamples * 2, k.samples);
        // One key out of order, or a NaN time, turns off the cursor for this track: with unsorted
        // keys the hint and the bisection could settle on different keys.
        if (i > 0 && !(k.time >= keys_.back().time)) track.sorted = false;
        keys_.push_back(k);
    }
    bones_[kind].push_back(track);
}

namespace {

// The same mix as Curves::percent, from the samples beside the key.
inline float keyPercent(uint32_t curve, const float* s, float p) {
    p = clamp01(p);
    // 0 and 1 must stay equal to Curves::kLinear and Curves::kStepped, because flatten() copies
    // those codes as they are.
    if (curve == 0) return p;
    if (curve == 1) return 0;
    float px = 0, py = 0;
    for (int i = 0; i < Curves::kSamples; ++i) {
        float x = s[i * 2], y = s[i * 2 + 1];
        if (x >= p) {
            float span = x - px;
            return span > 0 ? py + (y - py) * (p - px) / span : y;
        }
        px = x;
        py = y;
    }
    return py;
}

}  // namespace

template <Animation::BoneKind kKind>
void Animation::applyBones(Skeleton& skeleton, float time, AnimationCursor* cursor) const {
    auto& bones = skeleton.bones();
    for (const BoneTrack& track : bones_[kKind]) {
        const Key* k = keys_.data() + track.firstKey;
        const uint32_t n = track.keyCount;
        if (n == 0 || !(time >= k[0].time)) continue;
        float v0, v1;
        const Key& last = k[n - 1];
        if (time >= last.time) {
            v0 = last.value[0];
            v1 = last.value[1];
        } else {
            // Key i with time_i <= time < time_i+1: where the last lookup
            // ended, or the one after it, or else a binary search.
            uint32_t i;
            // A cursor only speeds up the lookup, and the tests below guard against a stale hint.
            // With keys at 0, 1, 2 and 3 and a hint of 1, time 1.5 stays at 1, 2.5 moves to 2, and
            // 0.2 after a loop falls through to the search.
            uint32_t* hint = cursor && track.sorted ? &(*cursor)[track.cursor] : nullptr;
            uint32_t h = hint ? *hint : 0;
            if (hint && h + 1 < n && k[h].time <= time && time < k[h + 1].time) {
                i = h;
            } else if (hint && h + 2 < n && k[h + 1].time <= time && time < k[h + 2].time) {
                i = h + 1;
            } else {
                uint32_t lo = 0, hi = n - 1;
                while (hi - lo > 1) {
                    uint32_t mid = (lo + hi) / 2;
                    if (k[mid].time <= time) lo = mid;
                    else hi = mid;
                }
                i = lo;
            }
            if (hint) *hint = i;
            const Key& f0 = k[i];
            const Key& f1 = k[i + 1];
            float span = f1.time - f0.time;
            float pct = keyPercent(f0.curve, f0.samples, span > 0 ? (time - f0.time) / span : 1);
            if constexpr (kKind == kRotate) {
                v0 = f0.value[0] + wrapDegrees(f1.value[0] - f0.value[0]) * pct;
                v1 = 0;
            } else {
                v0 = f0.value[0] + (f1.value[0] - f0.value[0]) * pct;
                v1 = f0.value[1] + (f1.value[1] - f0.value[1]) * pct;
            }
        }
        Bone& bone = bones[static_cast<std::size_t>(track.bone)];
        const BoneData& s = bone.data();
        if constexpr (kKind == kRotate) {
            bone.rotation = s.rotation + v0;
            (void)v1;
        } else if constexpr (kKind == kTranslate) {
            bone.x = s.x + v0;
            bone.y = s.y + v1;
        } else if constexpr (kKind == kScale) {
            bone.scaleX = s.scaleX * v0;
            bone.scaleY = s.scaleY * v1;
        } else {
            bone.shearX = s.shearX + v0;
            bone.shearY = s.shearY + v1;
        }
    }
}

void Animation::apply(Skeleton& skeleton, float time, bool loop, AnimationCursor* cursor) const {
    // A time of exactly one duration wraps to 0, so a looping animation shows its start there, not
    // its end.
    if (loop && duration_ > 0) time = std::fmod(time, duration_);
    // A cursor of the wrong size was made for another animation; dropping it costs speed, not
    // accuracy.
    if (cursor && cursor->size() != boneTimelines_) cursor = nullptr;
    // Bone timelines write only their bone's local pose, which no other
    // timeline reads, so they may go first.
    applyBones<kRotate>(skeleton, time, cursor);
    applyBones<kTranslate>(skeleton, time, cursor);
    applyBones<kScale>(skeleton, time, cursor);
    applyBones<kShear>(skeleton, time, cursor);
    for (const auto& t : timelines_) t->apply(skeleton, time);
}

}  // namespace engine::skeleton
