/*
 * Checks the JSON reader against a complete fixture, older and newer spellings of the format,
 * unusable files and files with small faults. A helper parses the fixture atlas, reads the JSON
 * against it and returns the data together with the error text. Unusable input yields null data
 * and a reason, while a small fault drops the affected piece and leaves a log line. Several tests
 * then build a Skeleton over the result, to show that what was read can also be posed.
 */
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/skeleton/animation.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_json.h"
#include "support/skeleton/skeleton_fixture.h"

using namespace engine::skeleton;

namespace {

// Keeps the atlas next to the data that was read against it, so the raw pointer given to the
// reader stays valid as long as the result. Members are destroyed in reverse order, so the data
// goes before the atlas.
struct Loaded {
    std::unique_ptr<Atlas> atlas;
    std::unique_ptr<SkeletonData> data;
    std::string error;
};

// The atlas is the fixture's own in every call, so region names in a test's JSON resolve against
// that one. The name fixture.json is just a label for messages; no file is opened.
Loaded load(const std::string& json, float scale = 1) {
    Loaded l;
    l.atlas = Atlas::parse(skeleton_fixture::kAtlas);
    l.data = SkeletonJson::read(json, l.atlas.get(), scale, "fixture.json", &l.error);
    return l;
}

class SkeletonJsonTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::logbook::setEcho(false);
        // The tests look for log lines and count them, so lines left by an earlier test would give
        // false matches.
        engine::logbook::clear();
    }
};

}  // namespace

TEST_F(SkeletonJsonTest, ReadsTheFixture) {
    auto l = load(skeleton_fixture::skeletonJson());
    ASSERT_TRUE(l.data) << l.error;
    const SkeletonData& d = *l.data;
    EXPECT_EQ(d.version, "3.6.53");
    EXPECT_TRUE(engine::logbook::contains("fixture.json exported by version 3.6.53"));
    ASSERT_EQ(d.bones.size(), 5u);
    // Parents are stored as indices into bones, with -1 for a bone that has none.
    EXPECT_EQ(d.bones[2].parent, 1);
    EXPECT_FLOAT_EQ(d.bones[2].length, 20);
    ASSERT_EQ(d.slots.size(), 4u);
    EXPECT_EQ(d.slots[1].blendMode, BlendMode::Additive);
    // The colour is stored as a fraction of 255, so an alpha byte of 128 becomes about 0.502 and
    // not exactly 0.5.
    EXPECT_NEAR(d.slots[1].color.a, 128 / 255.0f, 1e-6);
    ASSERT_TRUE(d.defaultSkin);
    EXPECT_EQ(d.defaultSkin->size(), 5u);

    // A skin is searched by slot index and attachment name together, so the index has to match the
    // order of the slots: 1 is the arm's slot.
    const auto* arm = d.defaultSkin->find(1, "arm");
    ASSERT_TRUE(arm);
    // The type has to be settled before the static_cast below, which does no check of its own.
    ASSERT_EQ(arm->type(), AttachmentType::Mesh);
    const auto* mesh = static_cast<const MeshAttachment*>(arm);
    EXPECT_FALSE(mesh->weighted());
    EXPECT_EQ(mesh->vertexCount, 4);
    EXPECT_EQ(mesh->triangles.size(), 6u);
    const auto* cape = static_cast<const MeshAttachment*>(d.defaultSkin->find(2, "cape"));
    ASSERT_TRUE(cape);
    EXPECT_TRUE(cape->weighted());
    // The deform length counts floats, so 8 stands for four x, y pairs.
    EXPECT_EQ(cape->deformLength(), 8u);
    EXPECT_EQ(d.defaultSkin->find(3, "hit")->type(), AttachmentType::BoundingBox);

    ASSERT_EQ(d.animations.size(), 3u);
    const Animation* walk = d.findAnimation("walk");
    ASSERT_TRUE(walk);
    EXPECT_FLOAT_EQ(walk->getDuration(), 1);
    // Asserted and not merely expected, because the next lines dereference the timeline.
    ASSERT_TRUE(walk->eventTimeline());
    EXPECT_EQ(walk->eventTimeline()->events()[0].intValue, 3);
    EXPECT_EQ(walk->eventTimeline()->events()[0].stringValue, "left");
    EXPECT_FLOAT_EQ(d.findAnimation("wave")->getDuration(), 2);
}

// At scale 0.5 the bone's y goes from 10 to 5, its length from 20 to 10 and the region's width
// from 16 to 8. scaleX is a ratio and stays at 1; scaling it too would shrink the picture twice.
TEST_F(SkeletonJsonTest, ScaleAppliesToLengthsAndPositionsOnly) {
    auto l = load(skeleton_fixture::skeletonJson(), 0.5f);
    ASSERT_TRUE(l.data);
    EXPECT_FLOAT_EQ(l.data->bones[1].y, 5);
    EXPECT_FLOAT_EQ(l.data->bones[2].length, 10);
    EXPECT_FLOAT_EQ(l.data->bones[2].scaleX, 1);
    const auto* body = static_cast<const RegionAttachment*>(l.data->defaultSkin->find(0, "body"));
    EXPECT_FLOAT_EQ(body->width, 8);
}

TEST_F(SkeletonJsonTest, ReadsTheArrayFormOfSkinsAndNewerKeys) {
    // Here skins are an array of objects with a name and attachments, the rotate keys use value,
    // and the curve is a plain number with its other control values in separate keys. The first
    // rotate key has no time and counts as time 0.
    const char* json = R"({
      "skeleton": { "spine": "3.8.99" },
      "bones": [ { "name": "root" }, { "name": "b", "parent": "root", "transform": "noScale" } ],
      "slots": [ { "name": "s", "bone": "b", "attachment": "body" } ],
      "skins": [ { "name": "default", "attachments": { "s": { "body": { "width": 16, "height": 16 } } } },
                 { "name": "red", "attachments": { "s": { "body": { "path": "cape", "width": 8, "height": 8 } } } } ],
      "animations": { "a": { "bones": { "b": { "rotate": [ { "value": 10, "curve": 0.5, "c3": 0.5 }, { "time": 1, "value": 20 } ] } } } }
    })";
    auto l = load(json);
    ASSERT_TRUE(l.data) << l.error;
    EXPECT_EQ(l.data->bones[1].transformMode, TransformMode::NoScale);
    ASSERT_EQ(l.data->skins.size(), 2u);
    ASSERT_TRUE(l.data->defaultSkin);
    Skeleton sk(*l.data);
    // No skin has been chosen yet, so the slot's attachment comes from the default skin.
    EXPECT_EQ(sk.slots()[0].attachment(), l.data->defaultSkin->find(0, "body"));
    // Both skins have an attachment called body on this slot. Switching must replace the one on
    // show with red's, which the pointer comparison tells apart even though the names are equal.
    EXPECT_TRUE(sk.setSkin("red"));
    EXPECT_EQ(sk.slots()[0].attachment(), l.data->findSkin("red")->find(0, "body"));
    // Bone b has no setup rotation, so the key at time 0 gives exactly 10.
    l.data->findAnimation("a")->apply(sk, 0, false);
    EXPECT_FLOAT_EQ(sk.bones()[1].rotation, 10);
}

TEST_F(SkeletonJsonTest, OldTwoFlagInheritanceAndSkinnedMeshes) {
    // The vertices are three groups of five numbers: a bone count of 1, a bone index, x, y and a
    // weight. The group 1,1,5,0,1 therefore places its vertex at (5, 0) on bone 1 with full
    // weight.
    const char* json = R"({
      "skeleton": { "spine": "2.1.27" },
      "bones": [ { "name": "root" }, { "name": "b", "parent": "root", "inheritRotation": false },
                 { "name": "c", "parent": "root", "inheritScale": false, "inheritRotation": false } ],
      "slots": [ { "name": "s", "bone": "b", "attachment": "m" } ],
      "skins": { "default": { "s": { "m": { "type": "skinnedmesh", "path": "cape", "uvs": [0,0, 1,0, 0,1],
          "triangles": [0,1,2], "vertices": [1,0,0,0,1, 1,1,5,0,1, 1,2,0,5,1] } } } },
      "animations": { "a": { "draworder": [ { "time": 0 } ], "ffd": { "default": { "s": { "m": [ { "time": 0 } ] } } } } }
    })";
    auto l = load(json);
    ASSERT_TRUE(l.data) << l.error;
    // Switching off rotation alone keeps scale, while bone c switches off both flags and is left
    // with its position.
    EXPECT_EQ(l.data->bones[1].transformMode, TransformMode::NoRotationOrReflection);
    EXPECT_EQ(l.data->bones[2].transformMode, TransformMode::OnlyTranslation);
    const auto* m = static_cast<const MeshAttachment*>(l.data->defaultSkin->find(0, "m"));
    ASSERT_TRUE(m);
    // Six numbers would read as a plain mesh, but the type says weighted.
    EXPECT_TRUE(m->weighted());
    // One timeline comes from draworder and one from ffd, so both old key names are read and not
    // skipped.
    EXPECT_EQ(l.data->findAnimation("a")->timelineCount(), 2u);
}

TEST_F(SkeletonJsonTest, BrokenFilesFailWithTheParsersReason) {
    // why is a fragment of the expected message, which leaves the parser free to add positions and
    // details around it.
    struct Case {
        std::string json;
        const char* why;
    } cases[] = {
        {"", "parse"},
        {"{ \"bones\": [ { \"name\": \"root\" } ", "parse"},
        {"[1, 2]", "not a JSON object"},
        {"{}", "no bones"},
        {"{ \"bones\": {} }", "no bones"},
        {"{ \"bones\": [ { \"x\": 1 } ] }", "no usable bones"},
    };
    // The cases go from text that does not parse, through JSON of the wrong shape, to a bone
    // without a name. The last one has a bones array, but nothing in it can be kept.
    for (const Case& c : cases) {
        auto l = load(c.json);
        EXPECT_FALSE(l.data) << c.json;
        EXPECT_NE(l.error.find(c.why), std::string::npos) << c.json << " -> " << l.error;
    }
}

TEST_F(SkeletonJsonTest, SmallFaultsDropThePieceAndKeepTheRest) {
    // Each fault sits beside something valid. Mesh m has triangle index 7 with three vertices,
    // mesh w names bone 99 where two bones exist, and the draw-order key moves a slot by 9 in a
    // list of two.
    const char* json = R"({
      "skeleton": { "spine": "7.0" },
      "bones": [ { "name": "root" }, { "name": "orphan", "parent": "nobody" }, { "name": "root" } ],
      "slots": [ { "name": "a", "bone": "root", "attachment": "missing" }, { "name": "b", "bone": "ghost" },
                 { "name": "c", "bone": "root", "color": "zz" } ],
      "ik": [ { "name": "k", "bones": [ "root", "orphan" ], "target": "root" } ],
      "transform": [ { "name": "t" } ],
      "skins": { "default": {
          "a": { "missing": { "path": "not-in-atlas" }, "": { "width": 1 },
                 "m": { "type": "mesh", "uvs": [0,0, 1,0, 0,1], "triangles": [0,1,7], "vertices": [0,0, 1,0, 0,1] },
                 "w": { "type": "mesh", "uvs": [0,0, 1,0, 0,1], "triangles": [0,1,2], "vertices": [1, 99, 0, 0, 1] },
                 "p": { "type": "path" }, "pt": { "type": "point" } },
          "nope": { "x": { "type": "region" } } },
        "empty": {} },
      "animations": { "a": {
          "bones": { "ghost": { "rotate": [ { "time": 0 } ] }, "root": { "translatex": [ { "time": 0 } ] } },
          "drawOrder": [ { "time": 0, "offsets": [ { "slot": "a", "offset": 9 } ] } ],
          "deform": { "default": { "a": { "m2": [ { "time": 0 } ] } } },
          "events": [ { "time": 0, "name": "nothing" } ],
          "paths": {} } }
    })";
    auto l = load(json);
    ASSERT_TRUE(l.data) << l.error;
    using engine::logbook::contains;
    // An unknown version is reported but does not stop the load.
    EXPECT_TRUE(contains("version 7.0 is not one this runtime was made for"));
    EXPECT_TRUE(contains("bone orphan: unknown parent nobody"));
    EXPECT_TRUE(contains("bone root is defined twice"));
    EXPECT_TRUE(contains("slot b: unknown bone ghost"));
    EXPECT_TRUE(contains("slot c: bad colour"));
    EXPECT_TRUE(contains("IK constraint k names bones that cannot be used"));
    EXPECT_TRUE(contains("region not-in-atlas (attachment missing) is not in the atlas"));
    EXPECT_TRUE(contains("an attachment without a name"));
    EXPECT_TRUE(contains("mesh m of slot a has bad"));
    EXPECT_TRUE(contains("mesh w of slot a has bad"));
    EXPECT_TRUE(contains("skin default: unknown slot nope"));
    EXPECT_TRUE(contains("skin empty is empty"));
    EXPECT_TRUE(contains("slot a: attachment missing is in no skin"));
    EXPECT_TRUE(contains("animation keys unknown bone ghost"));
    EXPECT_TRUE(contains("draw-order key has offsets out of range"));
    EXPECT_TRUE(contains("unknown event nothing"));
    // Unsupported kinds: one line for the whole file.
    EXPECT_EQ(engine::logbook::count("skipped what this runtime does not read"), 1u);
    EXPECT_TRUE(contains("path attachments"));
    EXPECT_TRUE(contains("transform constraints"));
    EXPECT_TRUE(contains("bone translatex timelines"));

    // Root and orphan remain; the second root is dropped. Orphan keeps its place without a parent,
    // which is why its index is -1.
    EXPECT_EQ(l.data->bones.size(), 2u);
    EXPECT_EQ(l.data->bones[1].parent, -1);
    // Slot b goes because its bone is unknown. Slot c has a bad colour but is kept, since the
    // colour can do without the file's value.
    EXPECT_EQ(l.data->slots.size(), 2u);
    EXPECT_TRUE(l.data->ikConstraints.empty());
    // The default skin still exists, but its entries were all dropped: a region outside the atlas,
    // one without a name, two bad meshes, two unsupported kinds and an unknown slot.
    EXPECT_TRUE(l.data->defaultSkin->empty());
    // An instance over it poses and updates without trouble.
    Skeleton sk(*l.data);
    l.data->findAnimation("a")->apply(sk, 0, true);
    sk.updateWorldTransform();
    // The slot asks for an attachment that was dropped, so it ends up empty instead of pointing at
    // something that is not there.
    EXPECT_EQ(sk.slots()[0].attachment(), nullptr);
}
