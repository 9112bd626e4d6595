#pragma once
// Room for the host's advert banner.
//
// The banner sits along one edge ("Ad_Gravity_Bottom": true = bottom) and
// the game squeezes the whole running scene vertically toward the other
// edge:
// - every new scene is anchored at the middle of the edge away from the
//   banner (the top when the banner is at the bottom);
// - a scene that replaces the running one or is pushed over it takes the
//   stored vertical scale ("Scale_Ratio"); the scene it displaces stops its
//   actions and drops back to scale 1;
// - a banner report animates the running scene to the new scale in 0.5 s
//   and stores it.

#include <optional>
#include <string>

namespace engine {
class Scene;
}

namespace BannerRoom {

// Installs the scene-construction and scene-change hooks on the director.
void install();

// The hooks themselves.
void anchorNewScene(engine::Scene* scene);
void onSceneChange(engine::Scene* running, engine::Scene* incoming);

// The vertical scale for a banner room of `scalePixels` percent.
float scaleFor(float scalePixels, bool bannerAtBottom);

// The tallest scale a banner may give: a banner never makes the view taller
// than the screen (a report of 100 gives 1.02).
inline constexpr float MaxScale = 1.02f;
// A scale a scene can take from a banner: in (0, MaxScale].
bool isShowableScale(float s);
// Where the settings put the banner ("Ad_Gravity_Bottom").
bool bannerAtBottom();

// The host's banner text as an integer: optional blanks, an optional sign
// and decimal digits that fit an int, optional trailing blanks. Anything
// else (no digits, garbage, overflow) is not a banner report.
std::optional<int> parseReport(const std::string& text);

// Squeezes the running scene to the scale of ScalePixels and stores it.
// Before the first frame, when the first scene is still on its way, that
// scene takes the scale at once; with no scene at all the stored value
// waits for the next one.
void squeezeRunningScene();

}  // namespace BannerRoom
