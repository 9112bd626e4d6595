// The scene-mutation fuzz as a short seeded run: random changes made from
// inside timers, updates, actions and touch handlers, under the sanitizers.
// The fuzz target fuzz/scene_mutation_fuzz.cpp runs the same driver for
// longer on libFuzzer's inputs.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "support/engine/engine_fixture.h"
#include "support/engine/scene_mutator.h"

namespace {

class SceneMutationTest : public mvtest::EngineTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(SceneMutationTest, TheTreeStaysWholeAndNothingFreedIsTouched) {
    std::mt19937 random(GetParam());
    std::vector<uint8_t> bytes(20000);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
    const mvtest::MutationResult r = mvtest::mutateScenes(bytes.data(), bytes.size());
    EXPECT_EQ(r.broken, "");
    // The run did reach a busy tree.
    EXPECT_GT(r.changes, 2000u);
    EXPECT_GT(r.mostNodes, 50u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SceneMutationTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

}  // namespace
