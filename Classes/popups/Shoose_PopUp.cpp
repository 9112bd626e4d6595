/*
 * Fills one table of positions, scales and image names for a drag-and-place pop-up and hands it to
 * the base layer; the placed hook adds occasional spoken praise.
 */
#include "popups/Shoose_PopUp.h"

#include <engine/audio/audio_engine.h>
#include <engine/base/random.h>

#include "shell/Globals.h"

namespace {

DragPlaceValues shoeValues() {
    DragPlaceValues v;
    v.baseImage = "p3_Sandle_Shadow.png";
    v.baseScale = 0.5f;
    v.chosenScale = 1.0f;
    v.markerScale = 0.1f;
    v.liftOffset = 10;
    v.liftZ = 2;
    v.progressSlidesIn = true;
    v.choice = &Selected_Shoose;
    const engine::Point places[4] = {{226, 664}, {540, 664}, {226, 385}, {540, 385}};
    for (int b = 0; b < 4; ++b) {
        DragPlaceBase& row = v.bases[b];
        row.place = places[b];
        row.items = 4;
        row.progressStep = 25;
        // b and i count from 0 but the image names from 1: b = 1 and i = 2 give P3_S2_Part_3.png.
        for (int i = 0; i < 4; ++i)
            row.item[i] = "P3_S" + std::to_string(b + 1) + "_Part_" + std::to_string(i + 1) + ".png";
        row.itemPlace = {{{92, 52}, {118, 90}, {150, 164}, {233, 322}}};
        row.itemStart = {{{-43, -77}, {134, -97}, {320, 0}, {300, -113}}};
    }
    return v;
}

}  // namespace

Shoose_PopUp::Shoose_PopUp()
    : GameLayer(popupValues(PopupKind::Shoes), []() -> const DragPlaceValues& {
          // Built when the first pop-up is constructed and kept until the program ends, so the
          // reference handed to the base stays valid.
          static const DragPlaceValues values = shoeValues();
          return values;
      }()) {}

void Shoose_PopUp::placed() {
    // Speaks on about one draw in three: 7 leaves remainder 1 and does, 6 and 8 do not.
    if (engine::random32() % 3 == 1) Appriciation();
}

void Shoose_PopUp::Appriciation() {
    engine::Audio::instance().playEffect(engine::random32() % 2 ? "YOU DID IT .mp3" : "GREAT CHOICE .mp3");
}
