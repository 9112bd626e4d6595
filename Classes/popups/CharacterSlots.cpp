/*
 * Maps costume items and level looks to slot names, then applies them to a skeleton by setting
 * slot alpha. The tables and name builders touch no skeleton; the show and hide calls all end in
 * setAlpha, which hands a missing slot to reportMissing. Dressing a level is two passes, hiding
 * the whole reset list and then showing the level's look. The state kept between calls is the
 * reset list, built once, and the record of names already logged.
 */
#include "popups/CharacterSlots.h"

#include <engine/base/log.h>
#include <engine/skeleton/skeleton_animation.h>

#include <map>
#include <set>

using engine::SkeletonAnimation;

namespace CharacterSlots {
namespace {

// 5 becomes "05" and 10 stays "10"; zero and negative numbers are written plainly.
std::string twoDigits(int n) { return n >= 1 && n <= 9 ? "0" + std::to_string(n) : std::to_string(n); }

// The right slot comes first; both sides share one number.
std::vector<std::string> pair(const char* right, const char* left, int n) {
    const std::string number = twoDigits(n);
    return {right + number, left + number};
}

// Names already reported missing, per skeleton data. The record goes with
// the node that made it: data at a reused address, or the shared empty data
// of a skeleton whose files are missing, is reported afresh.
bool reportMissing(const SkeletonAnimation* skeleton, const std::string& name) {
    struct Reported {
        engine::WeakPtr<const SkeletonAnimation> by;
        std::set<std::string> names;
    };
    // Lives as long as the program, so repeated resets of the same skeleton don't log the same
    // names again.
    static std::map<const void*, Reported> reported;
    const void* data = &skeleton->getSkeleton().data();
    Reported& record = reported[data];
    // Empty for a new record and also once the node that made it is gone. Another live node
    // sharing the data doesn't take the record over.
    if (!record.by) {
        record.by = skeleton;
        record.names.clear();
    }
    auto& names = record.names;
    // Checked before the name itself, so a full reset of an empty skeleton logs one line instead
    // of one for each slot name.
    if (skeleton->getSkeleton().slots().empty()) {
        if (names.insert("").second)
            engine::log("character slots: the skeleton has no slots; its look is skipped");
        return false;
    }
    // The insert succeeds only for a name not yet in the set, which limits the log to one line for
    // each name while the record lasts.
    if (names.insert(name).second) engine::log("%s: no such slot on the skeleton", name.c_str());
    return false;
}

// A null skeleton is refused silently; a missing slot also gives false but goes through the log.
bool setAlpha(SkeletonAnimation* skeleton, const std::string& name, float alpha) {
    if (!skeleton) return false;
    engine::skeleton::Slot* slot = skeleton->findSlot(name);
    if (!slot) return reportMissing(skeleton, name);
    // Red, green and blue keep their values, so a tinted slot comes back with its tint.
    slot->color.a = alpha;
    return true;
}

// Both bounds are inclusive, and a two-sided family adds two names for each number.
void appendFamily(std::vector<std::string>& out, Family family) {
    for (int n = firstNumber(family); n <= lastNumber(family); ++n)
        for (std::string& name : names(family, n)) out.push_back(std::move(name));
}

}  // namespace

// The number isn't checked against the family's range; callers do that where it matters. The
// spellings are lookup keys and must match the skeleton's slots letter for letter, so "Shose" and
// "Breceletes" have to stay. Shoes with 5 give "Shoes/Shose_R/Shose_R_05" and
// "Shoes/Shose_L/Shose_L_05".
std::vector<std::string> names(Family family, int n) {
    const std::string plain = std::to_string(n);
    switch (family) {
        case Family::Dress:
            return {"Dress/dress_" + plain};
        case Family::Shoes:
            return pair("Shoes/Shose_R/Shose_R_", "Shoes/Shose_L/Shose_L_", n);
        case Family::Socks:
            return pair("Socks/Socks_R/Socks_R_", "Socks/Socks_L/Socks_L_", n);
        case Family::Earrings:
            return pair("earring/earring_R/earring_R_", "earring/earring_L/earring_L_", n);
        case Family::Crown:
            return {"Crown/Crown_" + plain};
        case Family::Necklace:
            return {"Necklace/Necklace_" + plain};
        case Family::Bracelets:
            return {"Breceletes/Breceletes_" + plain};
        case Family::HandBag:
            return {"Hand_bag/Hand_bag_" + plain};
        case Family::Hair:
            return {"Hair/Hair_" + plain};
        case Family::Phase4Hair:
            return {"Phase_4Hair/Hair_" + plain};
        case Family::Braids:
            return {"ON_char_Hair/" + plain};
        case Family::Phase10Hair:
            return {"Phase_10_Hair/" + plain};
        case Family::HeadMarks:
            return {"H_0" + plain};
    }
    return {};
}

int firstNumber(Family family) { return family == Family::Hair ? 2 : 1; }

// Raising a limit here widens the reset list, hideFamily and the range showItem accepts, all at
// once.
int lastNumber(Family family) {
    switch (family) {
        case Family::Dress:
            return 21;
        case Family::Shoes:
            return 20;
        case Family::Socks:
            return 10;
        case Family::Earrings:
            return 16;
        case Family::Crown:
            return 15;
        case Family::Necklace:
            return 10;
        case Family::Bracelets:
            return 16;
        case Family::HandBag:
            return 11;
        case Family::Hair:
            return 4;
        case Family::Phase4Hair:
            return 1;
        case Family::Braids:
            return 4;
        case Family::Phase10Hair:
            return 4;
        case Family::HeadMarks:
            return 8;
    }
    // With a first number of 1, a last number of 0 makes the family loops run zero times.
    return 0;
}

// Built on the first call and shared afterwards, so callers get a reference that stays valid.
const std::vector<std::string>& resetList() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out;
        for (Family f : {Family::HeadMarks, Family::Necklace, Family::Socks, Family::Shoes, Family::Earrings,
                         Family::Hair, Family::Phase10Hair, Family::Dress, Family::HandBag, Family::Crown,
                         Family::Bracelets})
            appendFamily(out, f);
        // Slots that mostly fall outside the numbered families. A slot that a level's look can
        // show has to be in this list or a family range, or it would stay visible after a change
        // of level.
        for (const char* name : {"purse",
                                 "purse2",
                                 "Cap",
                                 "Crown/Phase_10",
                                 "Dress/dress_1_Back",
                                 "Dress/Dreess_8_back",
                                 "Dress/Dress_8_up",
                                 "Hair_back/default_hair_back",
                                 "hair_1",
                                 "Hair/2",
                                 "Hair/3",
                                 "H_a",
                                 "H_b",
                                 "H_c",
                                 "Hair/Hair_5",
                                 "Dress/dress_1",
                                 "Phase_4Hair/BAck_hair",
                                 "Phase_4Hair/hair",
                                 "Sandle/B_Leg",
                                 "Sandle/F_Leg",
                                 "Sandle/R_Leg/Sandle",
                                 "Sandle/B_Leg2",
                                 "Phase_4Hair/Hair_1",
                                 "Phase_4Hair/Hair_3"})
            out.emplace_back(name);
        // This adds "Phase_4Hair/Hair_1" a second time, which does no harm because hiding a slot
        // twice gives the same alpha.
        appendFamily(out, Family::Phase4Hair);
        appendFamily(out, Family::Braids);
        return out;
    }();
    return list;
}

int shoePair(int selectedShoose) {
    // Entry 0 only fills the place, so that the choice can be the index directly.
    static const int pairs[] = {0, 19, 10, 14, 5};
    return selectedShoose >= 1 && selectedShoose <= 4 ? pairs[selectedShoose] : 0;
}

// Only lists names and changes no skeleton. The order has no effect on the result, since each name
// just gets alpha 1.
std::vector<std::string> levelLook(int level, int selectedShoose, int selectedChotli) {
    std::vector<std::string> out;
    auto add = [&out](std::vector<std::string> more) {
        for (std::string& name : more) out.push_back(std::move(name));
    };
    auto addShoes = [&](int pair) {
        // Pair 0 means no shoes. Without this test it would ask for "Shoes/Shose_R/Shose_R_0", a
        // number outside the family.
        if (pair) add(names(Family::Shoes, pair));
    };
    switch (level) {
        case 2:
        case 9:
        case 12:
            add({"Dress/dress_1", "Dress/dress_1_Back", "Hair_back/default_hair_back"});
            addShoes(19);
            add(names(Family::Crown, 15));
            add({"hair_1"});
            break;
        case 3:
            // A choice of 2 gives pair 10; a choice outside 1..4 leaves the shoes out.
            addShoes(shoePair(selectedShoose));
            add({"Crown/Crown_13", "Hair/Hair_2", "Dress/dress_2"});
            break;
        case 4:
            add({"Phase_4Hair/Hair_3", "Dress/dress_4"});
            addShoes(16);
            // The braid number goes in unchecked: 3 gives "ON_char_Hair/3", and a number the
            // skeleton has no slot for is logged and skipped when shown.
            add(names(Family::Braids, selectedChotli));
            add(names(Family::Crown, 15));
            add({"Phase_4Hair/Hair_1"});
            break;
        case 6:
            addShoes(shoePair(selectedShoose));
            add({"Hair/Hair_3", "Dress/dress_3", "Crown/Crown_11"});
            break;
        // An empty look means dressForLevel leaves the skeleton with just the reset applied.
        default:
            break;
    }
    return out;
}

Family categoryFamily(int category) {
    // Indexed by category from 1; entry 0 is a filler that matches the fallback.
    static const Family families[] = {Family::Dress,    Family::Dress,     Family::Shoes,
                                      Family::Crown,    Family::Necklace,  Family::Socks,
                                      Family::Earrings, Family::Bracelets, Family::HandBag};
    return category >= 1 && category <= 8 ? families[category] : Family::Dress;
}

// Returns what to show and hides nothing itself, so the item being taken off must be hidden
// separately. The out-of-range test mirrors categoryFamily, where such categories also count as
// the dress.
std::vector<std::string> takeOffShown(int category) {
    if (category == 2) return names(Family::Shoes, 19);
    if (category == 1 || category < 1 || category > 8) return {"Dress/dress_1", "Dress/dress_1_Back"};
    return {};
}

// Shoes give 0 even though takeOffShown puts pair 19 on; only the dress falls back to item 1.
int takeOffValue(int category) { return category == 1 || category < 1 || category > 8 ? 1 : 0; }

bool show(SkeletonAnimation* skeleton, const std::string& name) { return setAlpha(skeleton, name, 1.0f); }
bool hide(SkeletonAnimation* skeleton, const std::string& name) { return setAlpha(skeleton, name, 0.0f); }

// A missing slot doesn't stop the loop; the names after it are still shown.
void show(SkeletonAnimation* skeleton, const std::vector<std::string>& list) {
    for (const std::string& name : list) show(skeleton, name);
}

void hide(SkeletonAnimation* skeleton, const std::vector<std::string>& list) {
    for (const std::string& name : list) hide(skeleton, name);
}

// Covers the numbered items only; extra pieces such as "Dress/dress_1_Back" must be hidden by
// name.
void hideFamily(SkeletonAnimation* skeleton, Family family) {
    for (int n = firstNumber(family); n <= lastNumber(family); ++n) hide(skeleton, names(family, n));
}

// Leaves the family's other items as they are, so a caller that swaps items hides the old one
// first. The range test comes before the lookup, so a number such as Hair 1 is ignored without a
// log line.
void showItem(SkeletonAnimation* skeleton, Family family, int n) {
    if (n < firstNumber(family) || n > lastNumber(family)) return;
    show(skeleton, names(family, n));
}

void dressForLevel(SkeletonAnimation* skeleton, int level, int selectedShoose, int selectedChotli) {
    // Hiding must come first: the look's slots are in the reset list too, and the reverse order
    // would blank them again.
    hide(skeleton, resetList());
    show(skeleton, levelLook(level, selectedShoose, selectedChotli));
}

std::vector<std::string> shownSlots(const SkeletonAnimation* skeleton) {
    std::vector<std::string> out;
    if (!skeleton) return out;
    // Partly transparent slots count as shown, and names come out in the skeleton's own slot
    // order.
    for (const engine::skeleton::Slot& slot : skeleton->getSkeleton().slots())
        if (slot.color.a > 0 && slot.attachment()) out.push_back(slot.name());
    return out;
}

}  // namespace CharacterSlots
