#pragma once
// The front screens' characters: a skeleton built from "<base>.json" and
// "<base>.atlas" at file scale 1.0, and a second instance of it drawn as its
// drop shadow.

#include <string>

class GameSkeleton;

// The skeleton, reset to its setup pose. Never null: unreadable files give a
// node that draws nothing.
GameSkeleton* createCharacter(const std::string& baseName);

// A shadow of `owner` (same files): setup pose, child of `owner` at z -1,
// offset (5, -5), playing `animation` looped on track 1 when one is named,
// then switched to the shadow look.
GameSkeleton* addDropShadow(GameSkeleton* owner, const std::string& baseName, const std::string& animation);
