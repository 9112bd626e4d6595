// Hostile skeleton and atlas files: what the fuzzers found (kept under
// tests/fixtures/skeleton/fuzz/, atlas-* and json-* files) and hand-made
// extremes. Each must load or fail cleanly and, once loaded, survive being
// animated and posed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/log.h"
#include "engine/skeleton/animation.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_json.h"
#include "engine/store/regular_file.h"
#include "support/skeleton/skeleton_fixture.h"

using namespace engine::skeleton;

namespace {

// Loads, then plays every animation and computes every attachment's vertices.
void exercise(const std::string& text) {
    // Parsed on the first call and shared by later ones, since the atlas is the same for every
    // skeleton text.
    static auto atlas = Atlas::parse(skeleton_fixture::kAtlas);
    auto sd = SkeletonJson::read(text, atlas.get(), 0.5f, "hostile.json");
    // A refused text counts as handled; what matters is that the load returns.
    if (!sd) return;
    Skeleton sk(*sd);
    AnimationState state(*sd);
    int track = 0;
    for (const auto& a : sd->animations) {
        // Animations are dealt over three tracks, so a fourth one replaces what was set on track
        // 0. Every second one is played without looping, to cover both ways of reaching an end.
        state.setAnimation(track % 3, a.get(), track % 2 == 0);
        // The negative delay makes the follower start 0.1 before the end of the entry it waits
        // for, which also tries animations shorter than that.
        state.addAnimation(track % 3, a.get(), false, -0.1f);
        ++track;
    }
    std::vector<float> world;
    // The steps go from no time at all, through about one frame at 60 a second, to 50 seconds,
    // which can cross many loops at once.
    for (float dt : {0.0f, 0.016f, 0.3f, 1.7f, 50.0f}) {
        state.update(dt);
        state.apply(sk);
        sk.updateWorldTransform();
        for (const Slot* slot : sk.drawOrder()) {
            const Attachment* att = slot->attachment();
            // Regions are left out because the cast below holds for vertex attachments alone; an
            // empty slot has nothing to compute.
            if (!att || att->type() == AttachmentType::Region) continue;
            const auto* va = static_cast<const VertexAttachment*>(att);
            // Two floats, x and y, for each vertex. The buffer must have its full size before the
            // call, which writes through a bare pointer.
            world.resize(static_cast<std::size_t>(va->vertexCount) * 2);
            va->computeWorldVertices(*slot, sk.bones(), world.data());
        }
    }
}

// Binary mode keeps the bytes as they are on disk, since a finding may depend on an odd line
// ending or control byte. A file that cannot be opened gives an empty string.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

TEST(SkeletonHostileInput, FuzzFindingsStayFixed) {
    engine::logbook::setEcho(false);
    std::filesystem::path dir = std::filesystem::path(MV_FIXTURES) / "skeleton" / "fuzz";
    int files = 0;
    std::error_code ec;
    // With the error code a directory that cannot be opened gives an empty range and no exception,
    // so the count in the final message shows how many files were really replayed.
    for (const auto& f : std::filesystem::directory_iterator(dir, ec)) {
        std::string name = f.path().filename().string();
        std::string text = readFile(f.path());
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test. The prefix picks the parser, and files with other names are passed over.
        if (name.rfind("atlas-", 0) == 0) {
            auto atlas = Atlas::parse(text);
            if (atlas)
                for (std::size_t p = 0; p < atlas->pages().size(); ++p) atlas->setPageSize(int(p), 37, 0);
            ++files;
        } else if (name.rfind("json-", 0) == 0) {
            exercise(text);
            ++files;
        }
        // Keeps messages from piling up over a long run of files.
        engine::logbook::clear();
    }
    SUCCEED() << files << " findings replayed";
}

// None of these cases has an expected result: each passes if loading and playing it comes back.
TEST(SkeletonHostileInput, HandMadeExtremes) {
    engine::logbook::setEcho(false);
    std::string deep(100000, '[');
    // Builds a chain of 4000 bones, each the child of the one before, to try depth in the
    // hierarchy. The 100 constraints then all bend b1 and b2 towards b3999, which hangs below
    // both, so solving them moves their own target.
    std::string chain = "{ \"bones\": [ { \"name\": \"b0\" }";
    for (int i = 1; i < 4000; ++i)
        chain += ", { \"name\": \"b" + std::to_string(i) + "\", \"parent\": \"b" + std::to_string(i - 1) + "\", \"x\": 1 }";
    chain += " ], \"ik\": [";
    for (int i = 0; i < 100; ++i) chain += std::string(i ? "," : "") + "{ \"bones\": [\"b1\", \"b2\"], \"target\": \"b3999\" }";
    chain += "] }";
    // The texts try unclosed nesting, numbers that fit a double but not a float, key times out of
    // order, draw orders that name a slot twice, meshes whose vertex list is too short or has a
    // fractional bone count, and deform offsets of -3 and 2147483647. Scales of 1e38 still fit a
    // float, but bone and key multiplied go far beyond it.
    const std::string cases[] = {
        deep,
        "{ \"bones\": [ { \"name\": \"r\", \"x\": 1e308, \"y\": -1e308, \"rotation\": 1e300, \"scaleX\": 1e38 } ],"
        "  \"animations\": { \"a\": { \"bones\": { \"r\": {"
        "    \"rotate\": [ { \"time\": 1e30, \"angle\": 1e30 }, { \"time\": -5, \"angle\": 3, \"curve\": [1e30, -1e30, 5, 5] } ],"
        "    \"scale\": [ { \"time\": 0, \"x\": 1e38, \"y\": 1e38 } ] } } } } }",
        "{ \"bones\": [ { \"name\": \"r\" } ], \"slots\": [ { \"name\": \"s\", \"bone\": \"r\" }, { \"name\": \"t\", \"bone\": \"r\" } ],"
        "  \"animations\": { \"a\": { \"drawOrder\": [ { \"offsets\": [ { \"slot\": \"t\", \"offset\": -1 }, { \"slot\": \"s\", \"offset\": 1 } ] },"
        "    { \"time\": 1, \"offsets\": [ { \"slot\": \"s\", \"offset\": 1 }, { \"slot\": \"t\", \"offset\": -1 } ] },"
        "    { \"time\": 2, \"offsets\": [ { \"slot\": \"s\", \"offset\": 1 }, { \"slot\": \"s\", \"offset\": 0 } ] } ] } } }",
        "{ \"bones\": [ { \"name\": \"r\" } ], \"slots\": [ { \"name\": \"s\", \"bone\": \"r\", \"attachment\": \"m\" } ],"
        "  \"skins\": { \"default\": { \"s\": { \"m\": { \"type\": \"mesh\", \"path\": \"cape\", \"uvs\": [0,0,1,0,0,1],"
        "    \"triangles\": [0,1,2], \"vertices\": [0, 0, 0] },"
        "    \"w\": { \"type\": \"mesh\", \"path\": \"cape\", \"uvs\": [0,0,1,0,0,1], \"triangles\": [0,1,2], \"vertices\": [1.5,0,0,0,1, 0, 0, 0] } } } },"
        "  \"animations\": { \"a\": { \"deform\": { \"default\": { \"s\": { \"m\": [ { \"offset\": 2147483647, \"vertices\": [1] },"
        "    { \"offset\": -3, \"vertices\": [1] } ] } } } } } }",
        chain,
        "{ \"bones\": [ { \"name\": \"r\" } ], \"events\": { \"e\": {} }, \"animations\": { \"a\": { \"events\": ["
        "  { \"time\": 1e38, \"name\": \"e\" }, { \"time\": 0, \"name\": \"e\", \"int\": 1e300 } ] } } }",
    };
    for (const std::string& c : cases) {
        exercise(c);
        engine::logbook::clear();
    }
}

TEST(SkeletonHostileInput, DeepNestingAndOversizeTextAreRefusedBeforeATreeIsBuilt) {
    engine::logbook::setEcho(false);
    // The brackets in these rows are balanced, unlike the unclosed run among the extremes, so
    // depth or size is what must stop them. The second row hides 65 levels inside a bone's field,
    // and the third is shallow but two bytes over the limit.
    struct Row {
        std::string text;
        const char* reason;
    } rows[] = {
        {std::string(100000, '[') + std::string(100000, ']'), "nested deeper than 64"},
        {"{ \"bones\": [ { \"name\": \"r\", \"x\": " + std::string(65, '[') + std::string(65, ']') + " } ] }",
         "nested deeper than 64"},
        {"[" + std::string(engine::kMaxSkeletonFileBytes, ' ') + "]", "larger than"},
    };
    for (const Row& row : rows) {
        std::string error;
        EXPECT_EQ(SkeletonJson::read(row.text, nullptr, 1, "hostile.json", &error), nullptr);
        // Checking the reason matters: these texts hold no usable skeleton, so a null result alone
        // could come from a later stage.
        EXPECT_NE(error.find(row.reason), std::string::npos) << error;
    }
    // Real skeletons nest far less and still read.
    auto atlas = Atlas::parse(skeleton_fixture::kAtlas);
    EXPECT_NE(SkeletonJson::read(skeleton_fixture::skeletonJson(), atlas.get(), 1, "fixture.json"), nullptr);
}
