#pragma once
// What every level scene does for the shell, shared by the stand-in scenes
// of the levels, the colouring studio and the dress-up room until their
// real scenes replace them: the set-up of init (analytics name, promotion
// overlay off, touch on, back key live after 3.0 s), the settings fan, and
// the back key that closes the pop-up tagged PopupTag or leaves for the
// level map with a 1.5 s round fade.

#include <engine/base/geometry.h>
#include <engine/scene/layer.h>

#include <initializer_list>
#include <vector>

class Dress_Up;
class SettingPanel;

namespace engine {
class Sprite;
class Touch;
}  // namespace engine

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

// Logs "<class>::<operation>": what a stand-in does when a pop-up calls it.
void logCall(const engine::Layer* layer, const char* operation);

// The stand-in's way to its dress-up finale: a plain labelled sprite
// "Placeholder_Finale.png" at design (384, 300), tested by the scene's own
// touch handler (a menu would take touches from the layers above it).
engine::Sprite* addFinaleButton(engine::Layer* layer);
// True when the first touch lies on the button and it is live: no dress-up
// opened yet (isDressup) and no pop-up flag set.
bool finaleButtonHit(engine::Layer* layer, engine::Sprite* button,
                     const std::vector<engine::Touch*>& touches);
// True when the first touch lies on a live button of the stand-in: no
// dress-up and no pop-up open.
bool buttonHit(engine::Layer* layer, engine::Sprite* button, const std::vector<engine::Touch*>& touches);

// The stand-in's way into one of its care pop-ups, as the level's tool
// would open it: a labelled sprite "Placeholder_Tool.png" at design `at`,
// tested by the scene's own touch handler like the finale button.
engine::Sprite* addToolButton(engine::Layer* layer, const char* label, engine::Point at);
// Adds a pop-up the opener made to `layer` at `z` under PopupTag; false
// (logged, and `flag` cleared) when it could not be made.
bool addPopup(engine::Layer* layer, engine::Node* popup, int z, const char* name, bool* flag);

// The dress-up opener of the character levels: isDressup set, a new
// Dress_Up added at z 1000 without a tag, the fan's previous button moved
// right by 170 x the x factor. Null (logged) if it could not be made.
Dress_Up* openDressUp(engine::Layer* layer, SettingPanel* fan);

// Leaves for the level map with a 1.5 s round fade (SceneLeave: once, the
// scene's actions and timers stopped, every sound effect too); nothing when
// the scene is already leaving.
void leaveForLevelMap(engine::Layer* layer);

}  // namespace PlaceholderLevel
