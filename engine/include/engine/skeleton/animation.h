#pragma once
// Animations: sets of timelines that key bone, slot, draw-order, deform and
// IK values over time. Applying an animation at a time writes the keyed
// values into a skeleton instance's pose (no blending: keyed values replace
// what was there, unkeyed ones stay as they are). Before a timeline's first
// key it changes nothing; after its last key it holds that key.
//
// Between two keys the first key's curve decides the mix: linear, stepped
// (hold the first value) or a cubic bezier through (0,0), (cx1,cy1),
// (cx2,cy2), (1,1), sampled once when read so that applying it is cheap.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/skeleton_data.h"

namespace engine::skeleton {

class Skeleton;

// A fired event: the event's key with its values.
struct Event {
    const EventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

// Interpolation of each key towards the next one.
class Curves {
public:
    static constexpr int kSamples = 10;

    void resize(std::size_t frames) { kind_.assign(frames, kLinear); }
    void setLinear(std::size_t frame) { kind_[frame] = kLinear; }
    void setStepped(std::size_t frame) { kind_[frame] = kStepped; }
    // Control points are clamped to 0..1 on the time axis, which keeps the
    // curve a function of time.
    void setBezier(std::size_t frame, float cx1, float cy1, float cx2, float cy2);
    // Mix 0..1 (or beyond, for an overshooting bezier) at `percent` of the
    // way from key `frame` to the next.
    float percent(std::size_t frame, float percent) const;
    bool isStepped(std::size_t frame) const { return kind_[frame] == kStepped; }

private:
    friend class Animation;
    static constexpr uint32_t kLinear = 0, kStepped = 1, kBezier = 2;  // kBezier + n: sample block n
    std::vector<uint32_t> kind_;
    std::vector<float> samples_;
};

class Timeline {
public:
    virtual ~Timeline() = default;
    virtual void apply(Skeleton& skeleton, float time) const = 0;
    virtual float duration() const = 0;
};

// Keys of several float values: frames_ holds time, v0, v1, ... per key.
class CurveTimeline : public Timeline {
public:
    CurveTimeline(std::size_t frameCount, int valuesPerKey);
    std::size_t frameCount() const { return frameCount_; }
    void setFrame(std::size_t frame, float time, const float* values);
    Curves& curves() { return curves_; }
    float duration() const override;

protected:
    // Interpolated values at `time` into out[valuesPerKey]; false before the first key.
    bool sample(float time, float* out) const;
    // Like sample, for angles: takes the short way round between keys.
    bool sampleAngle(float time, float& out) const;

    friend class Animation;
    std::size_t frameCount_;
    int stride_;
    std::vector<float> frames_;
    Curves curves_;
};

class RotateTimeline : public CurveTimeline {
public:
    RotateTimeline(std::size_t frames, int bone) : CurveTimeline(frames, 1), bone_(bone) {}
    void apply(Skeleton& skeleton, float time) const override;

private:
    friend class Animation;
    int bone_;
};

// Translate and shear add to the setup pose, scale multiplies it.
class BoneVectorTimeline : public CurveTimeline {
public:
    enum class Kind { Translate, Scale, Shear };
    BoneVectorTimeline(std::size_t frames, int bone, Kind kind) : CurveTimeline(frames, 2), bone_(bone), kind_(kind) {}
    void apply(Skeleton& skeleton, float time) const override;

private:
    friend class Animation;
    int bone_;
    Kind kind_;
};

// Slot colour; with dark values also the slot's second (dark) colour.
class ColorTimeline : public CurveTimeline {
public:
    ColorTimeline(std::size_t frames, int slot, bool twoColor)
        : CurveTimeline(frames, twoColor ? 7 : 4), slot_(slot), twoColor_(twoColor) {}
    void apply(Skeleton& skeleton, float time) const override;

private:
    int slot_;
    bool twoColor_;
};

class IkTimeline : public CurveTimeline {
public:
    IkTimeline(std::size_t frames, int constraint) : CurveTimeline(frames, 2), constraint_(constraint) {}
    void apply(Skeleton& skeleton, float time) const override;

private:
    int constraint_;
};

class AttachmentTimeline : public Timeline {
public:
    AttachmentTimeline(int slot) : slot_(slot) {}
    // An empty name with hasName false clears the slot.
    void addFrame(float time, std::string name, bool hasName);
    void apply(Skeleton& skeleton, float time) const override;
    float duration() const override { return times_.empty() ? 0 : times_.back(); }

private:
    int slot_;
    std::vector<float> times_;
    std::vector<std::string> names_;
    std::vector<bool> hasName_;
};

class DrawOrderTimeline : public Timeline {
public:
    // `order` lists slot indices in drawing order; empty means the setup order.
    void addFrame(float time, std::vector<int> order);
    void apply(Skeleton& skeleton, float time) const override;
    float duration() const override { return times_.empty() ? 0 : times_.back(); }

private:
    std::vector<float> times_;
    std::vector<std::vector<int>> orders_;
};

// Mesh vertices of one attachment of one slot; applied only while the slot
// shows that attachment. Each key holds the full deform (see VertexAttachment).
class DeformTimeline : public Timeline {
public:
    DeformTimeline(int slot, const VertexAttachment* attachment) : slot_(slot), attachment_(attachment) {}
    void addFrame(float time, std::vector<float> vertices);
    Curves& curves() { return curves_; }
    void finish() { curves_.resize(times_.size()); }
    void apply(Skeleton& skeleton, float time) const override;
    float duration() const override { return times_.empty() ? 0 : times_.back(); }

private:
    int slot_;
    const VertexAttachment* attachment_;
    std::vector<float> times_;
    std::vector<std::vector<float>> frames_;
    Curves curves_;
};

class EventTimeline {
public:
    void addEvent(Event e);
    // Calls fn(const Event&) for each key with from < time <= to, in time order.
    template <class F>
    void fire(float from, float to, F&& fn) const {
        for (const Event& e : events_) {
            if (e.time > to) break;
            if (e.time > from) fn(e);
        }
    }
    float duration() const { return events_.empty() ? 0 : events_.back().time; }
    const std::vector<Event>& events() const { return events_; }

private:
    std::vector<Event> events_;
};

// Where each bone timeline of an animation last found its key: time moves
// a frame at a time, so the next lookup starts there. One per playing entry.
using AnimationCursor = std::vector<uint32_t>;

class Animation {
public:
    Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines,
              std::unique_ptr<EventTimeline> events, float duration);

    const std::string& getName() const { return name_; }
    const std::string& name() const { return name_; }
    float getDuration() const { return duration_; }
    const EventTimeline* eventTimeline() const { return events_.get(); }
    std::size_t timelineCount() const { return boneTimelines_ + timelines_.size(); }

    // Writes the pose at `time` (wrapped into the animation when looping).
    // A cursor (from newCursor()) makes the key lookups of a playing
    // animation cheap; the pose is the same with or without it.
    void apply(Skeleton& skeleton, float time, bool loop, AnimationCursor* cursor = nullptr) const;
    AnimationCursor newCursor() const { return AnimationCursor(boneTimelines_, 0); }

private:
    // The bone timelines, the bulk of most animations, are kept flat: by
    // kind, with every key's values and curve samples side by side.
    enum BoneKind { kRotate, kTranslate, kScale, kShear, kBoneKinds };
    struct Key {
        float time;
        float value[2];
        uint32_t curve;  // kLinear, kStepped or kBezier, as in Curves
        float samples[Curves::kSamples * 2];
    };
    struct BoneTrack {
        int bone;
        uint32_t firstKey;
        uint32_t keyCount;
        uint32_t cursor;  // its place in an AnimationCursor
        bool sorted;      // key times ascending: the cursor may be trusted
    };
    void flatten(const CurveTimeline& t, BoneKind kind, int bone);
    template <BoneKind kKind>
    void applyBones(Skeleton& skeleton, float time, AnimationCursor* cursor) const;

    std::string name_;
    std::vector<Key> keys_;
    std::vector<BoneTrack> bones_[kBoneKinds];
    std::size_t boneTimelines_ = 0;
    // The rest, applied in the order they were read.
    std::vector<std::unique_ptr<Timeline>> timelines_;
    std::unique_ptr<EventTimeline> events_;
    float duration_;
};

}  // namespace engine::skeleton
