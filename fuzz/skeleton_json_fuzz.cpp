// libFuzzer harness for the skeleton JSON reader. Whatever it accepts must
// also be safe to use: an instance is built, every animation is played on a
// state and applied, and every attachment's world vertices are computed.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/log.h"
#include "engine/skeleton/animation.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_json.h"

namespace {
// Covers a plain region and one that is both rotated and trimmed, 16 by 8 cut from an original of
// 20 by 10.
const char* kAtlas =
    "\np.png\nsize: 64,64\nfilter: Linear,Linear\nbody\n  xy: 0, 0\n  size: 16, 16\n"
    "arm\n  rotate: true\n  xy: 16, 0\n  size: 16, 8\n  orig: 20, 10\n  offset: 2, 1\ncape\n  xy: 0, 32\n  "
    "size: 32, 32\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace engine::skeleton;
    static bool quiet = (engine::logbook::setEcho(false), true);
    (void)quiet;
    engine::logbook::clear();
    static auto atlas = Atlas::parse(kAtlas);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto sd = SkeletonJson::read(text, atlas.get(), 0.5f, "fuzz.json");
    if (!sd) return 0;
    Skeleton sk(*sd);
    AnimationState state(*sd);
    // Queues an animation from inside a callback of the same state. Only completions on track 0 do
    // so, so what it adds on track 1 does not trigger it again.
    state.setListener([&](const AnimationStateEvent& e) {
        if (e.type == AnimationEventType::Complete && e.trackIndex == 0)
            state.addAnimation(1, e.entry->getAnimation(), false, 0);
    });
    int track = 0;
    for (const auto& a : sd->animations) {
        // Animations go to tracks 0, 1, 2, 0 in turn, looping at even counts; the fourth is
        // therefore set on track 0 after the first, and does not loop.
        state.setAnimation(track % 3, a.get(), track % 2 == 0);
        state.addAnimation(track % 3, a.get(), false, -0.1f);
        ++track;
    }
    std::vector<float> world;
    for (float dt : {0.0f, 0.016f, 0.3f, 1.7f, 50.0f}) {
        // The order matters: time moves first, the pose is applied next and world transforms
        // follow, because the vertices below are computed from the bones.
        state.update(dt);
        state.apply(sk);
        sk.updateWorldTransform();
        for (const Slot* slot : sk.drawOrder()) {
            const Attachment* att = slot->attachment();
            if (!att) continue;
            if (att->type() == AttachmentType::Region) {
                float q[8];
                static_cast<const RegionAttachment*>(att)->computeWorldVertices(slot->bone(), q);
            } else {
                // The cast takes every non-region type to derive from VertexAttachment; a new type
                // that does not needs its own branch.
                const auto* va = static_cast<const VertexAttachment*>(att);
                world.resize(static_cast<std::size_t>(va->vertexCount) * 2);
                va->computeWorldVertices(*slot, sk.bones(), world.data());
            }
        }
    }
    for (const auto& skin : sd->skins) {
        skin->forEach([&](int slot, const std::string&, const Attachment& a) {
            // The cast turns a negative slot into a huge index, so one comparison refuses both
            // ends.
            if (a.type() == AttachmentType::Region || static_cast<std::size_t>(slot) >= sk.slots().size())
                return;
            const auto& va = static_cast<const VertexAttachment&>(a);
            world.resize(static_cast<std::size_t>(va.vertexCount) * 2);
            va.computeWorldVertices(sk.slots()[static_cast<std::size_t>(slot)], sk.bones(), world.data());
        });
        sk.setSkin(skin->name());
    }
    sk.setToSetupPose();
    state.clearTracks();
    return 0;
}
