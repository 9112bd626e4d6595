/*
 * Fills in a table of values for a food popup and hands it to the base class, which takes it at
 * construction together with the Food popup values. The table describes four bases, each with its
 * own shadow, three or four items, and where those items start and belong. The one behaviour coded
 * here is the put sound.
 */
#include "popups/Food_PopUp.h"

#include <engine/audio/audio_engine.h>

#include <string>

#include "shell/Globals.h"

namespace {

DragPlaceValues foodValues() {
    DragPlaceValues v;
    v.baseImage = "p2_Plate.png";
    v.baseScale = 0.4f;
    v.chosenScale = 0.6f;
    v.markerScale = 1.0f;
    v.liftOffset = 50;
    v.liftZ = 5;
    v.putSoundOnDrop = true;
    v.placedGrows = true;
    v.progressOverBases = true;
    // A pointer, not a copy: reads through it see the global's current value.
    v.choice = &Selected_Plate;
    struct Row {
        engine::Point place, shadowAt;
        int items;
        std::array<engine::Point, 4> places, starts;
        // Progress per placed item; the four-item row reaches 4 x 25 = 100.
        int step;
    };
    // Three-item plates fill to 99 %: 33 a placement.
    const Row rows[4] = {
        {{222, 595},
         {304, 228},
         3,
         {{{324, 284}, {229, 148}, {441, 217}}},
         {{{13, -259}, {326, -212}, {645, -248}}},
         33},
        {{555, 595},
         {307, 190},
         3,
         {{{357, 223}, {227, 143}, {437, 135}}},
         {{{34, -161}, {301, -397}, {632, -146}}},
         33},
        {{222, 335},
         {299, 161},
         4,
         {{{174, 178}, {381, 174}, {177, 139}, {304, 106}}},
         {{{-5, -148}, {370, -114}, {147, -357}, {650, -344}}},
         25},
        {{555, 335},
         {287, 194},
         3,
         {{{165, 211}, {400, 216}, {367, 94}}},
         {{{14, -132}, {321, -362}, {590, -104}}},
         33},
    };
    for (int b = 0; b < 4; ++b) {
        DragPlaceBase& row = v.bases[b];
        row.place = rows[b].place;
        row.shadow = "p2_Food_Shadow_" + std::to_string(b + 1) + ".png";
        row.shadowAt = rows[b].shadowAt;
        row.items = rows[b].items;
        row.itemPlace = rows[b].places;
        row.itemStart = rows[b].starts;
        row.progressStep = rows[b].step;
        // Image names count from 1, so b = 2, i = 3 gives "p2_F3_4.png"; three-item rows get no
        // fourth name.
        for (int i = 0; i < row.items; ++i)
            row.item[i] = "p2_F" + std::to_string(b + 1) + "_" + std::to_string(i + 1) + ".png";
    }
    return v;
}

}  // namespace

Food_PopUp::Food_PopUp()
    : GameLayer(popupValues(PopupKind::Food), []() -> const DragPlaceValues& {
          // Built once, on first use, and static so the returned reference stays valid after the
          // lambda ends.
          static const DragPlaceValues values = foodValues();
          return values;
      }()) {}

void Food_PopUp::Put_SND() { engine::Audio::instance().playEffect("put sound.mp3"); }
