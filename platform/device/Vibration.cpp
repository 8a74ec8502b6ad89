/*
 * Validates requests for haptic pulses and passes them to one backend shared by the whole process.
 * The one-argument Vibrate looks up a default pulse and goes through the three-argument one, so
 * the kind check and the clamping apply to both. Recorded requests can be read back only while the
 * backend is a RecordingVibration, which a dynamic_cast decides on each call.
 */
#include "platform/device/Vibration.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {
namespace {

// Process-wide: the backend outlives scenes, so a window's rumble device is not lost on restart.
std::unique_ptr<VibrationBackend>& Slot() {
    static std::unique_ptr<VibrationBackend> slot = std::make_unique<RecordingVibration>();
    return slot;
}

} // namespace

// Empties the recording only; the installed backend stays.
ENGINE_REGISTER_RESET(Vibration, [] { Vibration::ClearRecorded(); });

VibrationRequest Vibration::DefaultPulse(int kind) {
    switch (kind) {
    case kSelection:
        return {kind, 0.010f, 30};
    case kLight:
        return {kind, 0.020f, 40};
    case kMedium:
        return {kind, 0.040f, 120};
    case kHeavy:
        return {kind, 0.060f, 255};
    case kSuccess:
        return {kind, 0.080f, 150};
    case kWarning:
        return {kind, 0.120f, 180};
    case kFailure:
        return {kind, 0.200f, 255};
    default:
        // An unknown kind gets a silent pulse; Vibrate then logs and drops it.
        return {kind, 0.0f, 0};
    }
}

void Vibration::Vibrate(int kind, float seconds, int amplitude0to255) {
    if (kind < kSelection || kind > kFailure) {
        Log::Warning("vibration kind " + std::to_string(kind) + " is not one of 0..6; ignored");
        return;
    }
    // std::clamp would let NaN through, so finiteness is tested first: 9 s becomes 5, while NaN
    // and infinity become 0.
    const float length = std::isfinite(seconds) ? std::clamp(seconds, 0.0f, 5.0f) : 0.0f;
    Slot()->Vibrate({kind, length, std::clamp(amplitude0to255, 0, 255)});
}

void Vibration::Vibrate(int kind) {
    const VibrationRequest pulse = DefaultPulse(kind);
    Vibrate(kind, pulse.seconds, pulse.amplitude);
}

void Vibration::SetBackend(std::unique_ptr<VibrationBackend> backend) {
    // Replacing the backend destroys the old one, so references from backend() or recorded() must
    // not be kept across this call.
    Slot() = backend ? std::move(backend) : std::make_unique<RecordingVibration>();
}

VibrationBackend& Vibration::backend() {
    return *Slot();
}

const std::vector<VibrationRequest>& Vibration::recorded() {
    static const std::vector<VibrationRequest> none;
    auto* recording = dynamic_cast<RecordingVibration*>(Slot().get());
    return recording ? recording->requests : none;
}

void Vibration::ClearRecorded() {
    if (auto* recording = dynamic_cast<RecordingVibration*>(Slot().get())) recording->requests.clear();
}

} // namespace engine
