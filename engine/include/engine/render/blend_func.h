#pragma once
// How a node's pixels combine with what is already in the target.
//
// The factors are the OpenGL ES blend factor values, so that numbers read
// from particle files (770, 771, 1, ...) can be stored as they are.

#include <cstdint>

namespace engine {

namespace blend {
inline constexpr uint32_t ZERO = 0;
inline constexpr uint32_t ONE = 1;
inline constexpr uint32_t SRC_COLOR = 0x0300;
inline constexpr uint32_t ONE_MINUS_SRC_COLOR = 0x0301;
inline constexpr uint32_t SRC_ALPHA = 0x0302;
inline constexpr uint32_t ONE_MINUS_SRC_ALPHA = 0x0303;
inline constexpr uint32_t DST_ALPHA = 0x0304;
inline constexpr uint32_t ONE_MINUS_DST_ALPHA = 0x0305;
inline constexpr uint32_t DST_COLOR = 0x0306;
inline constexpr uint32_t ONE_MINUS_DST_COLOR = 0x0307;
inline constexpr uint32_t SRC_ALPHA_SATURATE = 0x0308;
// True for the values above; anything else is replaced by a safe default.
constexpr bool isFactor(uint32_t f) {
    return f == ZERO || f == ONE || (f >= SRC_COLOR && f <= SRC_ALPHA_SATURATE);
}
}  // namespace blend

struct BlendFunc {
    uint32_t src = blend::ONE;
    uint32_t dst = blend::ONE_MINUS_SRC_ALPHA;

    constexpr bool operator==(const BlendFunc&) const = default;

    // Textures from image files carry premultiplied alpha: the default.
    static constexpr BlendFunc premultiplied() { return {blend::ONE, blend::ONE_MINUS_SRC_ALPHA}; }
    // Straight (non-premultiplied) alpha, e.g. textures made from raw pixels.
    static constexpr BlendFunc alphaNonPremultiplied() { return {blend::SRC_ALPHA, blend::ONE_MINUS_SRC_ALPHA}; }
    // Clears the target where the source is opaque (an eraser brush).
    static constexpr BlendFunc erase() { return {blend::ZERO, blend::ONE_MINUS_SRC_ALPHA}; }
    // Keeps the source only where the target is opaque (masking).
    static constexpr BlendFunc mask() { return {blend::DST_ALPHA, blend::ZERO}; }
    // Adds light (particles).
    static constexpr BlendFunc additive() { return {blend::SRC_ALPHA, blend::ONE}; }
    // Replaces the target.
    static constexpr BlendFunc disable() { return {blend::ONE, blend::ZERO}; }
};

}  // namespace engine
