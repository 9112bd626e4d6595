// The costume vocabulary and the opening looks, on the test princess.

#include <algorithm>

#include "dress_fixture.h"

namespace {

// Takes its list by value, so the caller's copy keeps its order. Comparing two sorted lists
// ignores order but still catches a name that appears twice.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

// Pins how a number becomes slot names. Shoes, earrings, socks and head marks pad to two digits (5
// gives 05), while crowns, bags, braids and the hair of phase 4 do not (9 gives Crown_9). The
// lists are compared in order, so a pair must come out right side first, then left.
TEST(CharacterSlotsNames, FollowTheFamiliesWriting) {
    using F = CharacterSlots::Family;
    const struct {
        F family;
        int n;
        std::vector<std::string> names;
    } cases[] = {
        {F::Shoes, 5, {"Shoes/Shose_R/Shose_R_05", "Shoes/Shose_L/Shose_L_05"}},
        {F::Shoes, 19, {"Shoes/Shose_R/Shose_R_19", "Shoes/Shose_L/Shose_L_19"}},
        {F::Earrings, 9, {"earring/earring_R/earring_R_09", "earring/earring_L/earring_L_09"}},
        {F::Earrings, 10, {"earring/earring_R/earring_R_10", "earring/earring_L/earring_L_10"}},
        {F::Socks, 10, {"Socks/Socks_R/Socks_R_10", "Socks/Socks_L/Socks_L_10"}},
        {F::HeadMarks, 1, {"H_01"}},
        {F::Phase4Hair, 1, {"Phase_4Hair/Hair_1"}},
        {F::Crown, 9, {"Crown/Crown_9"}},
        {F::Bracelets, 16, {"Breceletes/Breceletes_16"}},
        {F::HandBag, 11, {"Hand_bag/Hand_bag_11"}},
        {F::Braids, 4, {"ON_char_Hair/4"}},
    };
    // The first name labels a failure, so every row needs at least one name.
    for (const auto& c : cases) EXPECT_EQ(CharacterSlots::names(c.family, c.n), c.names) << c.names[0];

    // Maps a shoe choice to the number of its pair. Choices 1 to 4 give 19, 10, 14 and 5; the
    // values just outside that range, and -1, give 0, which means no pair.
    const int pairs[][2] = {{1, 19}, {2, 10}, {3, 14}, {4, 5}, {0, 0}, {5, 0}, {-1, 0}};
    for (const auto& p : pairs) EXPECT_EQ(CharacterSlots::shoePair(p[0]), p[1]) << p[0];
}

TEST(CharacterSlotsNames, EachCategoryHasItsFamilyAndTakeOff) {
    using F = CharacterSlots::Family;
    // Shown is what the princess wears after a take-off, and an empty list is a bare family. Value
    // is the selection number that goes with it. The two can differ: shoes show pair 19 while
    // their value is 0. Categories 0 and 9 lie outside 1 to 8 and fall back to the dress.
    const struct {
        int category;
        F family;
        std::vector<std::string> shown;
        int value;
    } cases[] = {
        {1, F::Dress, {"Dress/dress_1", "Dress/dress_1_Back"}, 1},
        {2, F::Shoes, {"Shoes/Shose_R/Shose_R_19", "Shoes/Shose_L/Shose_L_19"}, 0},
        {3, F::Crown, {}, 0},
        {4, F::Necklace, {}, 0},
        {5, F::Socks, {}, 0},
        {6, F::Earrings, {}, 0},
        {7, F::Bracelets, {}, 0},
        {8, F::HandBag, {}, 0},
        {0, F::Dress, {"Dress/dress_1", "Dress/dress_1_Back"}, 1},
        {9, F::Dress, {"Dress/dress_1", "Dress/dress_1_Back"}, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CharacterSlots::categoryFamily(c.category), c.family) << c.category;
        EXPECT_EQ(CharacterSlots::takeOffShown(c.category), c.shown) << c.category;
        EXPECT_EQ(CharacterSlots::takeOffValue(c.category), c.value) << c.category;
    }
    EXPECT_EQ(CharacterSlots::lastNumber(F::HandBag), 11) << "the bag family has one more than the wardrobe";
}

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class CharacterSlotsTest : public DressUpTest {};

TEST_F(CharacterSlotsTest, EveryNameTheDressUpUsesIsOnThePrincess) {
    launch();
    auto* girl = GameSkeleton::createWithFile("Girl_game_coman_character.json",
                                              "Girl_game_coman_character.atlas", 1.0f);
    ASSERT_NE(girl, nullptr);
    std::vector<std::string> all = CharacterSlots::resetList();
    // The choices are non-zero so that the looks include a shoe pair and a braid. A braid choice
    // of 0 would name ON_char_Hair/0, which the skeleton lacks.
    for (int level : {2, 3, 4, 6}) {
        auto look = CharacterSlots::levelLook(level, 4, 3);
        all.insert(all.end(), look.begin(), look.end());
    }
    // An expectation rather than an assertion, so one run reports every absent name.
    for (const std::string& name : all) EXPECT_NE(girl->findSlot(name), nullptr) << name;
    EXPECT_EQ(std::count(all.begin(), all.end(), "Hair/Hair_1"), 0) << "its setup alpha stays";
    EXPECT_EQ(std::count(all.begin(), all.end(), "Z"), 0) << "the sleep marks are the levels'";

    // Dresses the real skeleton as well. Since the reset list leaves Hair/Hair_1 alone, it must
    // still be showing afterwards, and the log must hold no complaint about a slot.
    CharacterSlots::dressForLevel(girl, 12, 0, 0);
    auto shown = CharacterSlots::shownSlots(girl);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Hair/Hair_1"), shown.end());
    EXPECT_FALSE(engine::logbook::contains("no such slot"));
}

TEST_F(CharacterSlotsTest, AMissingSlotIsLoggedOnceAndSkipped) {
    // Must run before the skeleton is created, because it puts the altered file first on the
    // search path.
    useVariantLacking({"Crown/Crown_15", "Dress/dress_1_Back"});
    launch();
    auto* girl = GameSkeleton::createWithFile("Girl_game_coman_character.json",
                                              "Girl_game_coman_character.atlas", 1.0f);
    // Three passes over the same skeleton. The counts of exactly 1 below show that each absent
    // slot is reported and that the report is not repeated.
    for (int i = 0; i < 3; ++i) CharacterSlots::dressForLevel(girl, 2, 0, 0);
    EXPECT_EQ(engine::logbook::count("Crown/Crown_15: no such slot on the skeleton"), 1u);
    EXPECT_EQ(engine::logbook::count("Dress/dress_1_Back: no such slot on the skeleton"), 1u);
    std::vector<std::string> shown;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The renamed slots still exist under their gone/ names, where dressing by the usual names
    // does not reach them.
    for (const std::string& s : CharacterSlots::shownSlots(girl))
        if (s.rfind("gone/", 0) != 0) shown.push_back(s);
    // Reads the skeleton directly, so Body, Head and Hair/Hair_1 are listed here although the
    // fixture's worn() drops them.
    EXPECT_EQ(sorted(shown),
              sorted({"Body", "Head", "Hair/Hair_1", "Dress/dress_1", "Hair_back/default_hair_back", "hair_1",
                      "Shoes/Shose_R/Shose_R_19", "Shoes/Shose_L/Shose_L_19"}))
        << "the rest of the look is drawn";

    // A skeleton whose files are missing gets one line, however much is asked of it.
    engine::logbook::clear();
    // The log was cleared just before, so the checks below see only what this skeleton caused.
    // Without slots there is one line for the skeleton as a whole and none for single names.
    auto* none = GameSkeleton::createWithFile("Nobody.json", "Nobody.atlas", 1.0f);
    for (int i = 0; i < 3; ++i) CharacterSlots::dressForLevel(none, 3, 1, 1);
    EXPECT_EQ(engine::logbook::count("character slots: the skeleton has no slots"), 1u);
    EXPECT_FALSE(engine::logbook::contains("no such slot on the skeleton"));
}

namespace {

// One opening: the globals to set before the dress-up is created, and the result to expect.
struct LookCase {
    const char* name;
    int level;
    int shoose;
    int chotli;
    // In any order, since both sides are sorted. Leave out Body, Head and Hair/Hair_1, which
    // worn() filters away.
    std::vector<std::string> worn;
    const char* logged;  // a missing slot the look names, or nullptr
};

// GoogleTest finds this through the type's namespace and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

// The look shared by levels 2, 9 and 12. Their rows use different shoe and braid choices, which
// must make no difference.
const std::vector<std::string> Plain = {"Crown/Crown_15",
                                        "Dress/dress_1",
                                        "Dress/dress_1_Back",
                                        "Hair_back/default_hair_back",
                                        "Shoes/Shose_L/Shose_L_19",
                                        "Shoes/Shose_R/Shose_R_19",
                                        "hair_1"};

}  // namespace

class LookTest : public DressUpTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(LookTest, TheDressUpOpensInTheLevelsLook) {
    const LookCase& c = GetParam();
    launch();
    // These globals must be set before the creation below, since the look is checked straight
    // after it with no frame run in between.
    Which_Level = c.level;
    Selected_Shoose = c.shoose;
    SelectedChotli = c.chotli;
    SelectedDress = 7;  // an earlier opening's choices do not show
    SelectedCrown = 3;
    auto* d = Dress_Up::create();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(worn(d), sorted(c.worn));
    // A row that names a missing slot must log it exactly once; every other row must log none.
    if (c.logged)
        EXPECT_EQ(engine::logbook::count(c.logged), 1u);
    else
        EXPECT_FALSE(engine::logbook::contains("no such slot"));
}

// Each row's name becomes part of the test name, so it must be unique and made of letters, digits
// or underscores. On level 3, choice 4 maps to pair 5 and so to Shose_R_05 and Shose_L_05, while
// choice 0 leaves the shoes out. On level 6, choice 9 has no pair either. Level 4 wears pair 16
// although its choice is 1, and level 7 dresses her in nothing.
INSTANTIATE_TEST_SUITE_P(
    Levels, LookTest,
    ::testing::Values(
        LookCase{"Room", 12, 3, 2, Plain, nullptr}, LookCase{"Level2", 2, 0, 1, Plain, nullptr},
        LookCase{"Level9", 9, 4, 4, Plain, nullptr},
        LookCase{"Level3ShoePop1",
                 3,
                 1,
                 1,
                 {"Shoes/Shose_R/Shose_R_19", "Shoes/Shose_L/Shose_L_19", "Crown/Crown_13", "Hair/Hair_2",
                  "Dress/dress_2"},
                 nullptr},
        LookCase{"Level3ShoePop4",
                 3,
                 4,
                 1,
                 {"Shoes/Shose_R/Shose_R_05", "Shoes/Shose_L/Shose_L_05", "Crown/Crown_13", "Hair/Hair_2",
                  "Dress/dress_2"},
                 nullptr},
        LookCase{"Level3NoShoeYet", 3, 0, 1, {"Crown/Crown_13", "Hair/Hair_2", "Dress/dress_2"}, nullptr},
        LookCase{"Level6ShoePop2",
                 6,
                 2,
                 1,
                 {"Shoes/Shose_R/Shose_R_10", "Shoes/Shose_L/Shose_L_10", "Hair/Hair_3", "Dress/dress_3",
                  "Crown/Crown_11"},
                 nullptr},
        LookCase{"Level6ShoePop3",
                 6,
                 3,
                 1,
                 {"Shoes/Shose_R/Shose_R_14", "Shoes/Shose_L/Shose_L_14", "Hair/Hair_3", "Dress/dress_3",
                  "Crown/Crown_11"},
                 nullptr},
        LookCase{"Level6UnknownShoe", 6, 9, 1, {"Hair/Hair_3", "Dress/dress_3", "Crown/Crown_11"}, nullptr},
        LookCase{"Level4Braid2",
                 4,
                 1,
                 2,
                 {"Phase_4Hair/Hair_3", "Dress/dress_4", "Shoes/Shose_R/Shose_R_16",
                  "Shoes/Shose_L/Shose_L_16", "ON_char_Hair/2", "Crown/Crown_15", "Phase_4Hair/Hair_1"},
                 nullptr},
        LookCase{"Level4NoBraid",
                 4,
                 1,
                 0,
                 {"Phase_4Hair/Hair_3", "Dress/dress_4", "Shoes/Shose_R/Shose_R_16",
                  "Shoes/Shose_L/Shose_L_16", "Crown/Crown_15", "Phase_4Hair/Hair_1"},
                 "ON_char_Hair/0: no such slot on the skeleton"},
        LookCase{"Level7", 7, 1, 1, {}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });
