#pragma once
// The costume vocabulary of the shared character skeleton
// "Girl_game_coman_character": which slot names make up each family of
// items, the reset every dresser starts from, and the look the princess
// has when the dress-up opens on each level. The dress-up uses it, and so
// do the character levels that dress the same skeleton.
//
// A slot is shown or hidden by the alpha of its colour only (1 shown, 0
// hidden); the attachment is never changed. A slot that the skeleton lacks
// is logged once per skeleton data ("<name>: no such slot on the
// skeleton") and skipped; a skeleton with no slots at all (its files were
// missing) gets one line and nothing else.
//
// Numbers: the two-sided families (shoes, socks, earrings) are a right and
// a left slot, written with two digits for 1..9 ("Shose_R_05") and plainly
// from 10 ("Shose_R_19"); every other family writes the number plainly.

#include <string>
#include <vector>

namespace engine {
class SkeletonAnimation;
}

namespace CharacterSlots {

enum class Family {
    Dress,        // "Dress/dress_%d" 1..21
    Shoes,        // "Shoes/Shose_R/Shose_R_%s" + L, 1..20
    Socks,        // "Socks/Socks_R/Socks_R_%s" + L, 1..10
    Earrings,     // "earring/earring_R/earring_R_%s" + L, 1..16
    Crown,        // "Crown/Crown_%d" 1..15
    Necklace,     // "Necklace/Necklace_%d" 1..10
    Bracelets,    // "Breceletes/Breceletes_%d" 1..16
    HandBag,      // "Hand_bag/Hand_bag_%d" 1..11
    Hair,         // "Hair/Hair_%d" 2..4 (the dress-up never resets Hair_1)
    Phase4Hair,   // "Phase_4Hair/Hair_%d"
    Braids,       // "ON_char_Hair/%d" 1..4
    Phase10Hair,  // "Phase_10_Hair/%d" 1..4
    HeadMarks,    // "H_0%d" 1..8
};

// The slot names of item n of a family: two (right, left) for the
// two-sided families, one for the others.
std::vector<std::string> names(Family family, int n);
// The numbers a family's reset and take-off cover.
int firstNumber(Family family);
int lastNumber(Family family);

// Every slot the dress-up hides before it shows a level's look.
const std::vector<std::string>& resetList();

// The shoe pair the shoe pop-up's choice stands for: 1 -> 19, 2 -> 10,
// 3 -> 14, 4 -> 5; any other value: 0 (no shoes).
int shoePair(int selectedShoose);

// The slots shown for the dress-up's opening look on a level (2, 9 and
// 12; 3; 4; 6; any other: none). Levels 3 and 6 wear the pair of
// `selectedShoose`, level 4 the braid "ON_char_Hair/<selectedChotli>".
std::vector<std::string> levelLook(int level, int selectedShoose, int selectedChotli);

// The dress-up's categories, 1 dress, 2 shoes, 3 crown, 4 necklace,
// 5 socks, 6 earrings, 7 bracelets, 8 bag: the family each one dresses,
// and what taking its item off leaves: the slots then shown (the plain
// dress with its back piece, shoe pair 19, else none) and the value its
// choice global takes (1 for the dress, else 0). Outside 1..8: the dress.
Family categoryFamily(int category);
std::vector<std::string> takeOffShown(int category);
int takeOffValue(int category);

// Alpha 1 / 0 on the named slot; false (logged once) when the skeleton lacks it.
bool show(engine::SkeletonAnimation* skeleton, const std::string& name);
bool hide(engine::SkeletonAnimation* skeleton, const std::string& name);
void show(engine::SkeletonAnimation* skeleton, const std::vector<std::string>& names);
void hide(engine::SkeletonAnimation* skeleton, const std::vector<std::string>& names);
// Every slot of the family's numbers hidden.
void hideFamily(engine::SkeletonAnimation* skeleton, Family family);
// Item n shown (both sides for a pair); n outside the family shows nothing.
void showItem(engine::SkeletonAnimation* skeleton, Family family, int n);

// The reset, then the level's look.
void dressForLevel(engine::SkeletonAnimation* skeleton, int level, int selectedShoose, int selectedChotli);

// The slots a skeleton draws now: alpha above 0 and an attachment.
std::vector<std::string> shownSlots(const engine::SkeletonAnimation* skeleton);

}  // namespace CharacterSlots
