// SDL events reach engine::Input with the y axis flipped and touches counted once.
#include "platform/render/SdlInput.h"
#include "platform/input/Input.h"
#include "tests/support/TestScene.h"

#include <SDL2/SDL.h>

using namespace engine;

namespace {

// Builds SDL events by hand, passes them to render::HandleInputEvent and reads the outcome through
// engine::Input. Down and up queries report changes per frame, so one frame runs between handing
// over an event and checking it. The fixed 1080 by 1920 screen is what the expected positions are
// worked out from.
class SdlInputTest : public TestScene {
protected:
    void SetUp() override {
        TestScene::SetUp();
        Screen::SetSize(1080, 1920); // no window: points and pixels are the screen's
    }
    // SDL_Event is a union, so the type decides whether the motion or the button member is filled
    // in.
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y, e.motion.which = which;
        } else {
            e.button.x = x, e.button.y = y, e.button.which = which, e.button.button = SDL_BUTTON_LEFT;
        }
        return e;
    }
    static SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        return e;
    }
};

TEST_F(SdlInputTest, KeysMapByNameAndRepeatsAreNotPresses) {
    struct KeyCase {
        SDL_Keycode sym;
        KeyCode key;
    };
    for (const KeyCase c : {KeyCase{SDLK_SPACE, KeyCode::Space}, KeyCase{SDLK_a, KeyCode::A},
                            KeyCase{SDLK_w, KeyCode::W}, KeyCase{SDLK_UP, KeyCode::UpArrow},
                            KeyCase{SDLK_3, KeyCode::Alpha3}, KeyCase{SDLK_F5, KeyCode::F5}}) {
        render::HandleInputEvent(Key(SDL_KEYDOWN, c.sym));
        Frames(1);
        EXPECT_TRUE(Input::GetKeyDown(c.key)) << KeyCodeName(c.key);
        // SDL sets repeat on the key-down events it sends while a key is held; the key is still
        // down here, so no new press may be reported.
        render::HandleInputEvent(Key(SDL_KEYDOWN, c.sym, 1));
        Frames(1);
        EXPECT_FALSE(Input::GetKeyDown(c.key)) << KeyCodeName(c.key);
        render::HandleInputEvent(Key(SDL_KEYUP, c.sym));
        Frames(1);
        EXPECT_TRUE(Input::GetKeyUp(c.key)) << KeyCodeName(c.key);
    }
}

TEST_F(SdlInputTest, MouseComesWithTheOriginAtTheBottomAndTouchesPressOnce) {
    render::HandleInputEvent(Mouse(SDL_MOUSEBUTTONDOWN, 100, 0));
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // SDL's y of 0 is the top row. The position is the pixel's centre: 100 + 0.5 across, and 1920
    // - 0 - 0.5 = 1919.5 up.
    EXPECT_EQ(static_cast<Vector2>(Input::mousePosition()), Vector2(100.5f, 1919.5f));
    render::HandleInputEvent(Mouse(SDL_MOUSEBUTTONUP, 100, 0));
    Frames(1);

    // A finger arrives as a touch and as SDL's mouse copy of it; only the touch counts.
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    // Finger coordinates run from 0 to 1 from the top left: 0.25 * 1080 = 270, and 0.75 * 1920 =
    // 1440 down, which is 480 up.
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.75f;
    finger.tfinger.fingerId = 7;
    render::HandleInputEvent(finger);
    render::HandleInputEvent(Mouse(SDL_MOUSEBUTTONDOWN, 270, 1440, SDL_TOUCH_MOUSEID));
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(270, 480));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // Whole numbers show the touch set this position; the mouse copy would have given the pixel
    // centre, 270.5 and 479.5.
    EXPECT_EQ(static_cast<Vector2>(Input::mousePosition()), Vector2(270, 480));
    finger.type = SDL_FINGERUP;
    render::HandleInputEvent(finger);
    render::HandleInputEvent(Mouse(SDL_MOUSEBUTTONUP, 270, 1440, SDL_TOUCH_MOUSEID));
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

} // namespace
