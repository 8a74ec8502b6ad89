#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

constexpr double kTwoPi = 6.283185307179586;

float Shape(Wave wave, double phase, std::uint32_t& noise) {
    const double p = phase - std::floor(phase);
    switch (wave) {
    case Wave::Sine:
        return static_cast<float>(std::sin(kTwoPi * p));
    case Wave::Square:
        return p < 0.5 ? 1.0f : -1.0f;
    case Wave::Triangle:
        return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
    case Wave::Saw:
        return static_cast<float>(2.0 * p - 1.0);
    case Wave::Noise:
        noise = noise * 1664525u + 1013904223u; // fixed seed per voice: every run sounds the same
        return static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
    }
    return 0.0f;
}

void AddVoice(std::vector<float>& out, const Voice& v, int rate) {
    const float length = v.envelope.length();
    const auto first = static_cast<std::size_t>(std::max(0.0f, v.offset) * static_cast<float>(rate));
    const auto count = static_cast<std::size_t>(length * static_cast<float>(rate));
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    double phase = 0.0;
    std::uint32_t noise = 0x1234567u;
    float low = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float hz = v.startHz == v.endHz
                             ? v.startHz
                             : v.startHz * std::pow(v.endHz / v.startHz, t / std::max(length, 1e-6f));
        float s = Shape(v.wave, phase, noise);
        if (v.wave == Wave::Noise) s = low = low + (s - low) * (1.0f - std::clamp(v.darkness, 0.0f, 0.99f));
        out[first + i] += s * v.amplitude * v.envelope.At(t);
        phase += static_cast<double>(hz) / rate;
    }
}

} // namespace

float Envelope::At(float t) const {
    if (t < 0.0f) return 0.0f;
    if (t < attack) return t / attack;
    t -= attack;
    if (t < decay) return 1.0f + (sustain - 1.0f) * (t / decay);
    t -= decay;
    if (t < hold) return sustain;
    t -= hold;
    if (t < release) return sustain * (1.0f - t / release);
    return 0.0f;
}

AudioClipPtr Synth::Render(std::string name, const std::vector<Voice>& voices, int sampleRate) {
    std::vector<float> out;
    for (const Voice& v : voices) AddVoice(out, v, sampleRate);
    for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
    return AudioClip::Create(std::move(name), std::move(out), sampleRate);
}

AudioClipPtr Synth::Tone(std::string name, float hz, float seconds, Wave wave, float amplitude) {
    Voice v{wave,      hz,   hz,
            amplitude, 0.0f, Envelope{0.005f, 0.0f, 1.0f, std::max(0.0f, seconds - 0.025f), 0.02f}};
    return Render(std::move(name), {v});
}

// Whole-hertz partials over exactly one second, so the loop point falls on a zero of every one.
AudioClipPtr Synth::EngineHum() {
    const int n = kSampleRate;
    std::vector<float> out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double chug = 0.75 + 0.25 * std::sin(kTwoPi * 6.0 * t);
        double s = 0.30 * std::sin(kTwoPi * 55.0 * t) + 0.18 * std::sin(kTwoPi * 110.0 * t) +
                   0.08 * std::sin(kTwoPi * 165.0 * t) + 0.04 * std::sin(kTwoPi * 220.0 * t);
        out[static_cast<std::size_t>(i)] = static_cast<float>(s * chug);
    }
    return AudioClip::Create("engine", std::move(out), kSampleRate);
}

AudioClipPtr Synth::Pickup() {
    return Render("pickup", {{Wave::Triangle, 880, 1760, 0.45f, 0.0f, {0.003f, 0.03f, 0.6f, 0.05f, 0.06f}},
                             {Wave::Sine, 1760, 2640, 0.2f, 0.04f, {0.003f, 0.02f, 0.5f, 0.03f, 0.05f}}});
}

AudioClipPtr Synth::Recycle() {
    return Render("recycle", {{Wave::Noise, 1, 1, 0.55f, 0.0f, {0.001f, 0.06f, 0.3f, 0.04f, 0.12f}, 0.55f},
                              {Wave::Square, 180, 90, 0.25f, 0.0f, {0.002f, 0.05f, 0.4f, 0.05f, 0.1f}},
                              {Wave::Triangle, 620, 540, 0.2f, 0.01f, {0.001f, 0.08f, 0.2f, 0.02f, 0.15f}}});
}

AudioClipPtr Synth::Coin() {
    return Render("coin", {{Wave::Square, 988, 988, 0.22f, 0.0f, {0.002f, 0.0f, 1.0f, 0.06f, 0.01f}},
                           {Wave::Square, 1319, 1319, 0.22f, 0.07f, {0.002f, 0.05f, 0.5f, 0.08f, 0.15f}}});
}

AudioClipPtr Synth::Click() {
    return Render("click", {{Wave::Noise, 1, 1, 0.4f, 0.0f, {0.0005f, 0.01f, 0.2f, 0.0f, 0.02f}, 0.2f},
                            {Wave::Sine, 1500, 900, 0.3f, 0.0f, {0.0005f, 0.015f, 0.2f, 0.0f, 0.015f}}});
}

AudioClipPtr Synth::ByName(const std::string& name) {
    if (name == "engine") return EngineHum();
    if (name == "pickup") return Pickup();
    if (name == "recycle") return Recycle();
    if (name == "coin") return Coin();
    if (name == "click") return Click();
    return nullptr;
}

} // namespace engine
