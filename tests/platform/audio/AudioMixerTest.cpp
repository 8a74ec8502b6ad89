#include "platform/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace engine;

namespace {

constexpr int kRate = 44100;

AudioClipPtr Constant(float level, float seconds, int rate = kRate) {
    return AudioClip::Create(
        "level", std::vector<float>(static_cast<std::size_t>(seconds * static_cast<float>(rate)), level),
        rate);
}

// 0 rising to 1 over the clip: a restart jumps back to 0 unless it is faded.
AudioClipPtr Rising(float seconds) {
    std::vector<float> s(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(i) / static_cast<float>(s.size());
    return AudioClip::Create("rising", std::move(s), kRate);
}

// Mixes `frames` more frames and keeps the left channel.
void MixMore(AudioMixer& m, int frames, std::vector<float>& left) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    m.Mix(out.data(), frames);
    for (int i = 0; i < frames; ++i) left.push_back(out[static_cast<std::size_t>(2 * i)]);
}

float LargestStep(const std::vector<float>& s) {
    float step = std::fabs(s.front());
    for (std::size_t i = 1; i < s.size(); ++i) step = std::max(step, std::fabs(s[i] - s[i - 1]));
    return step;
}

TEST(AudioMixer, StartsStopsRestartsAndVolumeChangesDoNotClick) {
    // With no ramp each change below would jump by up to 0.8 in one sample.
    AudioMixer m(kRate);
    std::vector<float> left;
    m.Play(1, Constant(1.0f, 1.0f), 0.0, 1.0f, false);
    MixMore(m, 2000, left);
    EXPECT_NEAR(left.back(), 0.8f, 1e-4f); // full level after the fade-in
    m.SetVolume(1, 0.2f);
    MixMore(m, 2000, left);
    m.Stop(1);
    MixMore(m, 2000, left);
    EXPECT_EQ(m.sounding(), 0);
    m.Play(2, Rising(1.0f), 0.0, 1.0f, false);
    MixMore(m, 20000, left);
    m.Play(2, Rising(1.0f), 0.0, 1.0f, false); // restarted at 0.45 of its rise
    MixMore(m, 2000, left);
    EXPECT_LT(LargestStep(left), 0.01f);
    EXPECT_EQ(m.sounding(), 1); // the old sound's tail is gone
}

TEST(AudioMixer, VoicesAddUpEndAtTheirLengthAndLoop) {
    AudioMixer m(kRate);
    std::vector<float> left;
    m.Play(1, Constant(0.25f, 0.1f), 0.0, 1.0f, false);
    m.Play(2, Constant(0.25f, 0.1f, kRate / 2), 0.0, 1.0f, true); // half the rate: resampled
    MixMore(m, 1000, left);
    EXPECT_NEAR(left.back(), 0.4f, 1e-4f);
    MixMore(m, 4410 - 1000 + 10, left); // past the first clip's 0.1 s
    EXPECT_EQ(m.sounding(), 1);
    EXPECT_NEAR(left.back(), 0.2f, 1e-4f);
    MixMore(m, 44100, left); // the looping voice keeps going
    EXPECT_NEAR(left.back(), 0.2f, 1e-4f);
    m.StopAll();
    MixMore(m, 1000, left);
    EXPECT_EQ(m.sounding(), 0);
    EXPECT_EQ(left.back(), 0.0f);
}

TEST(AudioMixer, AClipStillBeingMadePlaysAsFarAsItIsReadyAndWaitsThereWithoutAClick) {
    // A loud, steady clip published in two parts: the voice plays the first, fades out at its
    // edge instead of running into the silence beyond, and goes on from there once the rest comes.
    auto clip = AudioClip::CreateGrowing("growing", 8820, kRate);
    std::fill(clip->writable(), clip->writable() + 8820, 1.0f);
    clip->Publish(2000);
    AudioMixer m(kRate);
    std::vector<float> left;
    m.Play(1, clip, 0.0, 1.0f, true);
    MixMore(m, 4000, left);
    EXPECT_NEAR(left[1990], 0.8f, 1e-4f) << "what is ready is heard";
    EXPECT_EQ(left[2300], 0.0f) << "then it waits, silent, within the fade's 5 ms";
    EXPECT_EQ(m.sounding(), 1) << "still there, waiting";
    clip->Publish(8820);
    MixMore(m, 4000, left);
    EXPECT_NEAR(left.back(), 0.8f, 1e-4f);
    EXPECT_LT(LargestStep(left), 0.01f);
    MixMore(m, 8820, left); // once whole it loops as any clip does
    EXPECT_NEAR(left.back(), 0.8f, 1e-4f);
}

} // namespace
