#pragma once
// What every level scene does for the shell, shared by the stand-in scenes
// of the levels, the colouring studio and the dress-up room until their
// real scenes replace them: the set-up of init (analytics name, promotion
// overlay off, touch on, back key live after 3.0 s), the settings fan, and
// the back key that closes the pop-up tagged PopupTag or leaves for the
// level map with a 1.5 s round fade.

#include <engine/scene/layer.h>

#include <initializer_list>

class SettingPanel;

namespace PlaceholderLevel {

// Sends "morrowvale_" + the layer's class name, hides the promotion
// overlay, switches touch on and the back key off, schedules the back key
// on after 3.0 s, and shows the class name so that screenshots tell the
// stand-in scenes apart.
void begin(engine::Layer* layer);

// Columns 1 to 6 of the row of Treatment_Donetool (out-of-range rows are ignored).
void clearRow(int row);

// A settings fan added to `layer` at `z`, then set up with
// setSettingPanel(true, true, direction).
SettingPanel* addSettingPanel(engine::Layer* layer, int z, int direction);

// If `layer` has a child tagged PopupTag: plays `sound` (none for null),
// removes the child at once and clears the flags; true. Otherwise false.
bool closeTaggedPopup(engine::Layer* layer, const char* sound, std::initializer_list<bool*> flags);

// Leaves for the level map with a 1.5 s round fade (SceneLeave: once, the
// scene's actions and timers stopped, every sound effect too); nothing when
// the scene is already leaving.
void leaveForLevelMap(engine::Layer* layer);

}  // namespace PlaceholderLevel
