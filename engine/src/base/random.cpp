/*
 * One generator with a fixed default seed feeds all functions, so runs repeat until seedRandom()
 * is called.
 */
#include "engine/base/random.h"

#include <random>

namespace engine {
namespace {
std::mt19937_64& source() {
    static std::mt19937_64 gen(0x5eed);
    return gen;
}
}  // namespace

void seedRandom(uint64_t seed) { source().seed(seed); }
uint32_t random32() { return static_cast<uint32_t>(source()() >> 32); }
long random31() { return static_cast<long>(source()() >> 33); }
// 24 bits fit a float exactly, so the largest result is 16777215/16777216, below 1.
float randomUnit() { return static_cast<float>(source()() >> 40) / static_cast<float>(1ull << 24); }

}  // namespace engine
