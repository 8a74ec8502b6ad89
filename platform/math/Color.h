/*
 * A plain value type for RGBA colours with component-wise arithmetic. The constructors and
 * operators do not clamp, so sums and products can leave 0..1, while Lerp limits its factor and
 * Shade its resulting channels.
 */
#pragma once
// Colours: four floats in 0..1.
#include <cstdint>
#include <glm/vec4.hpp>
#include <ostream>

namespace engine {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    glm::vec4 glm() const { return {r, g, b, a}; }

    // 0xRRGGBB with an alpha in 0..1.
    static constexpr Color Hex(std::uint32_t rgb, float alpha = 1.0f) {
        // Each byte is shifted down, masked and divided by 255: 0xFF8000 gives red 1, green
        // 128/255 (about 0.502) and blue 0. Bits above the lowest 24 are ignored.
        return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
    }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    // Factor clamped to 0..1.
    static Color Lerp(Color a, Color b, float t);
    // A shade of this colour: factor < 1 darkens, > 1 lightens; alpha kept.
    Color Shade(float factor) const;
    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Scales alpha along with the channels; Shade is the one that keeps it.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    // Compares with a small tolerance per channel, not bit for bit.
    bool operator==(Color o) const;
};

std::ostream& operator<<(std::ostream& os, Color c);

} // namespace engine
