#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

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

} // namespace

// One voice's oscillator, envelope and filter, resumable at any sample: the loop does per sample
// only what changes (one loop per wave shape, the envelope walked as its four straight pieces, the
// phase wrapped by subtraction, a sweep's pitch multiplied by one fixed ratio a sample, a steady
// sine turned as a unit phasor instead of calling sin), since the music and the ambience are
// minutes of voices.
class SynthJob::VoiceState {
public:
    VoiceState(const Voice& v, int rate) : v_(v), perSample_(1.0f / static_cast<float>(rate)) {
        const Envelope& e = v.envelope;
        const float ends[4] = {e.attack, e.attack + e.decay, e.attack + e.decay + e.hold, e.length()};
        const float from[4] = {0.0f, 1.0f, e.sustain, e.sustain};
        const float to[4] = {1.0f, e.sustain, e.sustain, 0.0f};
        float begin = 0.0f;
        for (int k = 0; k < 4; ++k) {
            const float span = ends[k] - begin;
            pieces_[k] = {begin, ends[k], from[k], span > 0.0f ? (to[k] - from[k]) / span : 0.0f};
            begin = ends[k];
        }
        first = static_cast<std::size_t>(std::max(0.0f, v.offset) * static_cast<float>(rate));
        count = static_cast<std::size_t>(e.length() * static_cast<float>(rate));
        const bool sweep = v.startHz != v.endHz;
        ratio_ = sweep ? std::pow(static_cast<double>(v.endHz) / v.startHz,
                                  1.0 / (static_cast<double>(std::max(e.length(), 1e-6f)) * rate))
                       : 1.0;
        step_ = static_cast<double>(v.startHz) / rate;
        phasor_ = v.wave == Wave::Sine && !sweep;
        stepCos_ = std::cos(kTwoPi * step_);
        stepSin_ = std::sin(kTwoPi * step_);
        keep_ = 1.0f - std::clamp(v.darkness, 0.0f, 0.99f);
    }

    // Adds the voice's samples [done, until) into to (the voice's own first sample at to[0]).
    void Render(float* to, std::size_t until) {
        switch (v_.wave) {
        case Wave::Sine:
            return phasor_ ? RenderPhasor(to, until) : Run<Wave::Sine>(to, until);
        case Wave::Square:
            return Run<Wave::Square>(to, until);
        case Wave::Triangle:
            return Run<Wave::Triangle>(to, until);
        case Wave::Saw:
            return Run<Wave::Saw>(to, until);
        case Wave::Noise:
            return Run<Wave::Noise>(to, until);
        }
    }

    std::size_t first = 0, count = 0, done = 0;

private:
    // Calls add(i, gain) for the samples [done, until).
    template <typename Add> void Walk(std::size_t until, Add&& add) {
        for (; piece_ < 4; ++piece_) {
            const Piece& p = pieces_[piece_];
            for (; done < until; ++done) {
                const float t = static_cast<float>(done) * perSample_;
                if (t >= p.end) break;
                add(done, p.from + p.slope * (t - p.begin));
            }
            if (done == until) return;
        }
        done = until;
    }

    template <Wave kWave> void Run(float* to, std::size_t until) {
        const float amplitude = v_.amplitude;
        Walk(until, [&](std::size_t i, float gain) {
            float s = Shape(kWave, phase_, noise_);
            if (kWave == Wave::Noise) s = low_ = low_ + (s - low_) * keep_;
            to[i] += s * amplitude * gain;
            phase_ += step_;
            if (phase_ >= 1.0) phase_ -= std::floor(phase_);
            step_ *= ratio_;
        });
    }

    void RenderPhasor(float* to, std::size_t until) {
        const float amplitude = v_.amplitude;
        Walk(until, [&](std::size_t i, float gain) {
            to[i] += static_cast<float>(s_) * amplitude * gain;
            const double nextC = c_ * stepCos_ - s_ * stepSin_;
            s_ = s_ * stepCos_ + c_ * stepSin_;
            c_ = nextC;
            // Hold the phasor on the unit circle against rounding over a long voice.
            if ((i & 1023u) == 1023u) {
                const double r = 1.0 / std::sqrt(c_ * c_ + s_ * s_);
                c_ *= r;
                s_ *= r;
            }
        });
    }

    struct Piece {
        float begin, end, from, slope;
    };
    Voice v_;
    float perSample_;
    Piece pieces_[4]{};
    int piece_ = 0;
    bool phasor_ = false;
    double ratio_ = 1.0, step_ = 0.0, phase_ = 0.0, stepCos_ = 1.0, stepSin_ = 0.0, c_ = 1.0, s_ = 0.0;
    std::uint32_t noise_ = 0x1234567u;
    float low_ = 0.0f, keep_ = 1.0f;
};

SynthJob::SynthJob(std::string name, const std::vector<Voice>& voices, int sampleRate) : rate_(sampleRate) {
    std::size_t length = 0;
    for (const Voice& v : voices) {
        voices_.emplace_back(v, sampleRate);
        length = std::max(length, voices_.back().first + voices_.back().count);
    }
    clip_ = AudioClip::CreateGrowing(std::move(name), length, sampleRate);
}

SynthJob::~SynthJob() = default;

std::size_t SynthJob::Cost(std::size_t from, std::size_t to) const {
    std::size_t cost = to - from;
    for (const VoiceState& v : voices_) {
        const std::size_t begin = std::max(from, v.first), end = std::min(to, v.first + v.count);
        if (begin < end) cost += end - begin;
    }
    return cost;
}

bool SynthJob::Step(std::size_t budget) {
    const std::size_t length = clip_->samples().size();
    float* out = clip_->writable();
    // A budget below one sample's cost still renders that sample, so every step gets on.
    bool first = true;
    while (rendered_ < length) {
        // A slice at a time, each voice's share in the order the voices were given: every sample
        // sums its voices in the same order as rendering the voices one after another would.
        std::size_t to = std::min(length, rendered_ + kSlice);
        std::size_t cost = Cost(rendered_, to);
        while (cost > budget && to - rendered_ > 1) {
            to = rendered_ + (to - rendered_) / 2;
            cost = Cost(rendered_, to);
        }
        if (cost > budget && !first) break;
        first = false;
        budget -= std::min(cost, budget);
        for (VoiceState& v : voices_)
            if (v.first < to && v.done < v.count) v.Render(out + v.first, std::min(v.count, to - v.first));
        for (std::size_t i = rendered_; i < to; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
        rendered_ = to;
        clip_->Publish(rendered_);
    }
    return rendered_ == length;
}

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
    SynthJob job(std::move(name), voices, sampleRate);
    job.Step(std::numeric_limits<std::size_t>::max());
    return job.clip();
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
