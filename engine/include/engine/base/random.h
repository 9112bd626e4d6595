#pragma once
// One seedable random source behind the game's two random calls.

#include <cstdint>

namespace engine {

void seedRandom(uint64_t seed);
// 32-bit unsigned, stands in for the game's arc4random().
uint32_t random32();
// Non-negative 31-bit, stands in for the game's lrand48().
long random31();
// Uniform in [0, 1).
float randomUnit();

}  // namespace engine
