#include "platform/render/SdlInput.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"

#include <SDL2/SDL.h>

namespace engine::render {
namespace {

KeyCode KeyFor(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Return;
    case SDLK_ESCAPE:
        return KeyCode::Escape;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_DELETE:
        return KeyCode::Delete;
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_LSHIFT:
        return KeyCode::LeftShift;
    case SDLK_RSHIFT:
        return KeyCode::RightShift;
    case SDLK_LCTRL:
        return KeyCode::LeftControl;
    case SDLK_RCTRL:
        return KeyCode::RightControl;
    case SDLK_LALT:
        return KeyCode::LeftAlt;
    case SDLK_RALT:
        return KeyCode::RightAlt;
    default:
        return KeyCode::None;
    }
}

// Window points (top-left origin) to screen pixels (bottom-left origin); the drawable may have
// more pixels than the window has points on a high-density display.
Vector2 ToScreen(Uint32 windowId, int x, int y) {
    int w = Screen::width(), h = Screen::height();
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(window, &w, &h);
    const float sx = static_cast<float>(Screen::width()) / static_cast<float>(w > 0 ? w : 1);
    const float sy = static_cast<float>(Screen::height()) / static_cast<float>(h > 0 ? h : 1);
    return {(static_cast<float>(x) + 0.5f) * sx, (static_cast<float>(h - y) - 0.5f) * sy};
}

int ButtonFor(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

void HandleFinger(const SDL_TouchFingerEvent& f, TouchPhase phase) {
    const Vector2 at{f.x * static_cast<float>(Screen::width()),
                     (1.0f - f.y) * static_cast<float>(Screen::height())};
    Input::FeedTouch(static_cast<int>(f.fingerId & 0x7fffffff), phase, at);
}

} // namespace

void HandleInputEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (e.key.repeat) return;
        if (const KeyCode key = KeyFor(e.key.keysym.sym); key != KeyCode::None)
            Input::FeedKey(key, e.type == SDL_KEYDOWN);
        return;
    // Touches come as finger events too; SDL's mouse copies of them would press twice.
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
            Input::FeedMousePosition(ToScreen(e.motion.windowID, e.motion.x, e.motion.y));
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int button = ButtonFor(e.button.button);
        if (e.button.which == SDL_TOUCH_MOUSEID || button < 0) return;
        Input::FeedMousePosition(ToScreen(e.button.windowID, e.button.x, e.button.y));
        Input::FeedMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
        return;
    }
    case SDL_FINGERDOWN:
        HandleFinger(e.tfinger, TouchPhase::Began);
        return;
    case SDL_FINGERMOTION:
        HandleFinger(e.tfinger, TouchPhase::Moved);
        return;
    case SDL_FINGERUP:
        HandleFinger(e.tfinger, TouchPhase::Ended);
        return;
    default:
        return;
    }
}

} // namespace engine::render
