#pragma once
// The device's vibration motor. Kinds are numbered as phones number their haptic patterns:
// 0 selection, 1 light, 2 medium, 3 heavy impact, 4 success, 5 warning, 6 failure. A request is
// one pulse of a length and an amplitude; what a kind feels like beyond that is the backend's.
#include <memory>
#include <vector>

namespace engine {

struct VibrationRequest {
    int kind = 0;
    float seconds = 0.0f;
    int amplitude = 0; // 0..255
    bool operator==(const VibrationRequest&) const = default;
};

class VibrationBackend {
public:
    virtual ~VibrationBackend() = default;
    virtual void Vibrate(const VibrationRequest& request) = 0;
};

// Keeps every request; the default, so tests and headless runs can see what would be felt.
class RecordingVibration : public VibrationBackend {
public:
    void Vibrate(const VibrationRequest& request) override { requests.push_back(request); }
    std::vector<VibrationRequest> requests;
};

class Vibration {
public:
    static constexpr int kSelection = 0, kLight = 1, kMedium = 2, kHeavy = 3, kSuccess = 4, kWarning = 5,
                         kFailure = 6;

    // A kind outside 0..6 is dropped; length and amplitude are kept within their ranges.
    static void Vibrate(int kind, float seconds, int amplitude0to255);
    // The kind's own pulse.
    static void Vibrate(int kind);
    static VibrationRequest DefaultPulse(int kind);

    // Takes ownership; nullptr restores a fresh recording backend.
    static void SetBackend(std::unique_ptr<VibrationBackend> backend);
    static VibrationBackend& backend();
    // The recording backend's requests, or an empty list when another backend is installed.
    static const std::vector<VibrationRequest>& recorded();
    static void ClearRecorded();
};

} // namespace engine
