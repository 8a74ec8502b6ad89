#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

constexpr double kTwoPi = 6.283185307179586;

float Shape(Wave wave, double p, std::uint32_t& noise) {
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

// Calls add(i, gain) for every sample of the voice, the envelope walked as its four straight
// pieces: the same values as Envelope::At without its chain of tests for each sample.
template <typename Add> void ForEachSample(const Envelope& e, std::size_t count, int rate, Add&& add) {
    const float ends[4] = {e.attack, e.attack + e.decay, e.attack + e.decay + e.hold, e.length()};
    const float from[4] = {0.0f, 1.0f, e.sustain, e.sustain};
    const float to[4] = {1.0f, e.sustain, e.sustain, 0.0f};
    const float perSample = 1.0f / static_cast<float>(rate);
    std::size_t i = 0;
    float begin = 0.0f;
    for (int k = 0; k < 4; ++k) {
        const float span = ends[k] - begin;
        const float slope = span > 0.0f ? (to[k] - from[k]) / span : 0.0f;
        for (; i < count; ++i) {
            const float t = static_cast<float>(i) * perSample;
            if (t >= ends[k]) break;
            add(i, from[k] + slope * (t - begin));
        }
        begin = ends[k];
    }
}

// The music and the ambience are long voices rendered while the game starts, so the loop does
// per sample only what changes: one loop per wave shape, the phase wraps by subtraction, a sweep
// multiplies its pitch by one fixed ratio a sample, and a steady sine turns a unit phasor instead
// of calling sin.
template <Wave kWave> void AddWave(float* to, std::size_t count, const Voice& v, int rate) {
    const float length = v.envelope.length();
    const bool sweep = v.startHz != v.endHz;
    const double ratio = sweep ? std::pow(static_cast<double>(v.endHz) / v.startHz,
                                          1.0 / (static_cast<double>(std::max(length, 1e-6f)) * rate))
                               : 1.0;
    const float amplitude = v.amplitude;
    double step = static_cast<double>(v.startHz) / rate;
    if (kWave == Wave::Sine && !sweep) {
        const double stepCos = std::cos(kTwoPi * step), stepSin = std::sin(kTwoPi * step);
        double c = 1.0, s = 0.0;
        ForEachSample(v.envelope, count, rate, [&](std::size_t i, float gain) {
            to[i] += static_cast<float>(s) * amplitude * gain;
            const double nextC = c * stepCos - s * stepSin;
            s = s * stepCos + c * stepSin;
            c = nextC;
            // Hold the phasor on the unit circle against rounding over a long voice.
            if ((i & 1023u) == 1023u) {
                const double r = 1.0 / std::sqrt(c * c + s * s);
                c *= r;
                s *= r;
            }
        });
        return;
    }
    const float keep = 1.0f - std::clamp(v.darkness, 0.0f, 0.99f);
    double phase = 0.0;
    std::uint32_t noise = 0x1234567u;
    float low = 0.0f;
    ForEachSample(v.envelope, count, rate, [&](std::size_t i, float gain) {
        float s = Shape(kWave, phase, noise);
        if (kWave == Wave::Noise) s = low = low + (s - low) * keep;
        to[i] += s * amplitude * gain;
        phase += step;
        if (phase >= 1.0) phase -= std::floor(phase);
        step *= ratio;
    });
}

void AddVoice(std::vector<float>& out, const Voice& v, int rate) {
    const auto first = static_cast<std::size_t>(std::max(0.0f, v.offset) * static_cast<float>(rate));
    const auto count = static_cast<std::size_t>(v.envelope.length() * static_cast<float>(rate));
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    float* const to = out.data() + first;
    switch (v.wave) {
    case Wave::Sine:
        return AddWave<Wave::Sine>(to, count, v, rate);
    case Wave::Square:
        return AddWave<Wave::Square>(to, count, v, rate);
    case Wave::Triangle:
        return AddWave<Wave::Triangle>(to, count, v, rate);
    case Wave::Saw:
        return AddWave<Wave::Saw>(to, count, v, rate);
    case Wave::Noise:
        return AddWave<Wave::Noise>(to, count, v, rate);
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
