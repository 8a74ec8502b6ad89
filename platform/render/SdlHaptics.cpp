#include "platform/render/SdlHaptics.h"
#include "platform/core/Log.h"
#include "platform/device/Vibration.h"

#include <SDL2/SDL.h>
#include <memory>

namespace engine::render {
namespace {

class ControllerRumble : public VibrationBackend {
public:
    explicit ControllerRumble(SDL_GameController* c) : controller_(c) {}
    ~ControllerRumble() override { SDL_GameControllerClose(controller_); }
    void Vibrate(const VibrationRequest& r) override {
        const auto strength = static_cast<Uint16>(r.amplitude * 257);
        SDL_GameControllerRumble(controller_, strength, strength,
                                 static_cast<Uint32>(r.seconds * 1000.0f + 0.5f));
    }

private:
    SDL_GameController* controller_;
};

class HapticRumble : public VibrationBackend {
public:
    explicit HapticRumble(SDL_Haptic* h) : haptic_(h) {}
    ~HapticRumble() override { SDL_HapticClose(haptic_); }
    void Vibrate(const VibrationRequest& r) override {
        SDL_HapticRumblePlay(haptic_, static_cast<float>(r.amplitude) / 255.0f,
                             static_cast<Uint32>(r.seconds * 1000.0f + 0.5f));
    }

private:
    SDL_Haptic* haptic_;
};

std::unique_ptr<VibrationBackend> OpenController() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (c && SDL_GameControllerHasRumble(c)) return std::make_unique<ControllerRumble>(c);
        if (c) SDL_GameControllerClose(c);
    }
    return nullptr;
}

std::unique_ptr<VibrationBackend> OpenHaptic() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
            return std::make_unique<HapticRumble>(h);
        if (h) SDL_HapticClose(h);
    }
    return nullptr;
}

} // namespace

bool StartSdlHaptics() {
    auto backend = OpenController();
    if (!backend) backend = OpenHaptic();
    if (!backend) return false;
    Log::Info("vibration: using a rumble device");
    Vibration::SetBackend(std::move(backend));
    return true;
}

} // namespace engine::render
