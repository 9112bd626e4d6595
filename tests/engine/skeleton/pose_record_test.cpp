// The poses of the test skeletons, bit for bit, against poses recorded in
// tests/fixtures/skeleton/poses.txt: timelines may be stored and sampled
// however is fastest, but what they give must not move by one bit.
// MV_WRITE_POSES=FILE writes the record anew (only for a deliberate change).

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "engine/base/log.h"
#include "engine/skeleton/animation.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_json.h"
#include "support/skeleton/skeleton_fixture.h"

using namespace engine::skeleton;

namespace {

// Every bone timeline kind, beziers that overshoot, stepped keys, keys at
// one time, angles across 180, a branch of inherited scale and rotation.
std::string rigJson() {
    std::string bones = R"({ "name": "root", "rotation": 5 })";
    std::string timelines;
    for (int i = 1; i < 12; ++i) {
        std::string parent = i % 4 == 1 ? "root" : "b" + std::to_string(i - 1);
        bones += R"(, { "name": "b)" + std::to_string(i) + R"(", "parent": ")" + parent + R"(", "x": )" +
                 std::to_string(3 + i) + R"(, "y": )" + std::to_string(i % 3) +
                 R"(, "length": 9, "rotation": )" + std::to_string(i * 23 - 90) +
                 (i == 6 ? R"(, "inheritScale": false)" : "") +
                 (i == 7 ? R"(, "inheritRotation": false)" : "") + R"(, "scaleX": )" +
                 std::to_string(1 + 0.1 * (i % 3)) + " }";
    }
    for (int i = 0; i < 12; ++i) {
        std::string name = i == 0 ? "root" : "b" + std::to_string(i);
        if (i) timelines += ", ";
        timelines += "\"" + name + R"(": {
          "rotate": [ { "time": 0, "angle": 170, "curve": [0.2, -0.4, 0.6, 1.5] }, { "time": 0.4, "angle": -170 },
                      { "time": 0.4, "angle": 30, "curve": "stepped" }, { "time": 0.9, "angle": -60 },
                      { "time": 1.3, "angle": )" +
                     std::to_string(i * 40) + R"(, "curve": [0.9, 0.1, 0.1, 0.9] },
                      { "time": 2, "angle": 0 } ],
          "translate": [ { "time": 0.1, "x": -2, "y": 1 }, { "time": 0.7, "x": 4, "y": -3, "curve": [0.5, 0, 0.5, 1] },
                         { "time": 1.9, "x": 0, "y": 0 } ],
          "scale": [ { "time": 0, "x": 1, "y": 1, "curve": [0.3, 0, 0.7, 1] }, { "time": 1, "x": 1.3, "y": -0.8 },
                     { "time": 2, "x": 1, "y": 1 } ],
          "shear": [ { "time": 0.2, "x": 0, "y": 0, "curve": "stepped" }, { "time": 1.1, "x": 10, "y": -5 } ] })";
    }
    return R"({ "skeleton": { "spine": "3.6.53" }, "bones": [ )" + bones +
           R"( ], "animations": { "all": { "bones": { )" + timelines + " } } } }";
}

// One line a pose: a 64-bit FNV-1a hash of every bone's world transform bits.
void record(std::ostream& out, const Skeleton& sk) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (const Bone& b : sk.bones())
        for (float f : {b.a, b.b, b.c, b.d, b.worldX, b.worldY}) {
            uint32_t bits = std::bit_cast<uint32_t>(f);
            for (int k = 0; k < 4; ++k) h = (h ^ ((bits >> (8 * k)) & 0xff)) * 0x100000001b3ull;
        }
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    out << buf << '\n';
}

// Frame by frame through an animation state (looping and not), then at
// random times straight through the animation, back and forth.
std::string poses(const SkeletonData& data) {
    std::ostringstream out;
    std::mt19937 rng(5);
    for (const auto& anim : data.animations) {
        for (bool loop : {true, false}) {
            Skeleton sk(data);
            AnimationState state(data);
            state.setAnimation(0, anim->name(), loop);
            float frames = (anim->getDuration() * 2.5f + 0.2f) * 60;
            for (int f = 0; f < frames; ++f) {
                state.update(1.0f / 60);
                state.apply(sk);
                sk.updateWorldTransform();
                record(out, sk);
            }
        }
        Skeleton sk(data);
        for (int i = 0; i < 200; ++i) {
            float t = std::uniform_real_distribution<float>(-0.2f, anim->getDuration() * 1.3f + 0.1f)(rng);
            anim->apply(sk, t, i % 2 == 0);
            sk.updateWorldTransform();
            record(out, sk);
        }
    }
    return out.str();
}

}  // namespace

TEST(PoseRecord, WorldTransformsStayBitForBitAsRecorded) {
    engine::logbook::setEcho(false);
    auto atlas = Atlas::parse(skeleton_fixture::kAtlas);
    std::string error;
    auto fixture =
        SkeletonJson::read(skeleton_fixture::skeletonJson(), atlas.get(), 1, "fixture.json", &error);
    ASSERT_TRUE(fixture) << error;
    auto rig = SkeletonJson::read(rigJson(), nullptr, 1, "rig.json", &error);
    ASSERT_TRUE(rig) << error;
    std::string now = poses(*fixture) + poses(*rig);

    if (const char* path = std::getenv("MV_WRITE_POSES")) {
        std::ofstream(path) << now;
        GTEST_SKIP() << "poses written to " << path;
    }
    std::ifstream in(std::string(MV_FIXTURES) + "/skeleton/poses.txt");
    ASSERT_TRUE(in) << "no recorded poses";
    std::stringstream recorded;
    recorded << in.rdbuf();
    std::istringstream a(recorded.str()), b(now);
    std::string la, lb;
    for (int line = 1; std::getline(a, la); ++line) {
        ASSERT_TRUE(std::getline(b, lb)) << "fewer poses than recorded";
        ASSERT_EQ(la, lb) << "pose " << line;
    }
    EXPECT_FALSE(std::getline(b, lb)) << "more poses than recorded";
}
