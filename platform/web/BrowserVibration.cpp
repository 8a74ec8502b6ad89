// Vibration in the browser: the page's vibration call where the browser has one (phones, mostly),
// nothing where not. It takes the place of the desktop's SDL haptics, with the same entry point.
#include "platform/core/Log.h"
#include "platform/device/Vibration.h"
#include "platform/render/SdlHaptics.h"
#include "platform/web/BrowserFrame.h"

#include <emscripten.h>

#include <memory>

// clang-format off
EM_JS(int, scrapyard_can_vibrate, (), { return typeof navigator.vibrate === 'function' ? 1 : 0; });
EM_JS(void, scrapyard_vibrate, (int milliseconds), {
    try { navigator.vibrate(milliseconds); } catch (e) {}
});
// clang-format on

namespace engine::render {
namespace {

// A phone's motor has no amplitude the page can set: a pulse is its length alone. The fast mode
// plays a minute of the game in a second or two, where the pulses would run into one long buzz, so
// it leaves the motor still.
class BrowserVibration : public VibrationBackend {
public:
    void Vibrate(const VibrationRequest& r) override {
        if (r.amplitude > 0 && !browser::fastMode())
            scrapyard_vibrate(static_cast<int>(r.seconds * 1000.0f + 0.5f));
    }
};

} // namespace

bool StartSdlHaptics() {
    if (!scrapyard_can_vibrate()) return false;
    Log::Info("vibration: using the browser's vibration");
    Vibration::SetBackend(std::make_unique<BrowserVibration>());
    return true;
}

} // namespace engine::render
