#pragma once
// Keys, mouse buttons and touches, as the game reads them: "went down this frame", "is held" and
// "went up this frame". The window loop (or a test, or a scripted source) feeds raw events at any
// time; they take effect when input is polled in step 1 of the next frame, so every component of
// a frame sees the same state and a "went down" flag holds for exactly one frame.
//
// The pointer is the mouse; the first finger down also drives mouse button 0 and the mouse
// position, so the screen UI and the joystick need only follow one pointer. Positions are screen
// pixels from the bottom-left corner.
#include "platform/input/InputScript.h"
#include "platform/input/KeyCode.h"
#include "platform/math/Vector.h"

#include <array>
#include <vector>

namespace engine {

class InputRecorder;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static constexpr int kMouseButtons = 3; // 0 left, 1 right, 2 middle
    static constexpr int kMaxTouches = 10;

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();
    // Where the button last went down; with the press and a drag polled in one frame, where the
    // drag started rather than where it got to.
    static Vector3 mousePressPosition(int button);

    static int touchCount();
    static Touch GetTouch(int index);

    // The stick position of the scripted source, held until the script lets go.
    static bool hasScriptedStick();
    static Vector2 scriptedStick();

    // ---- feeding (window loop, tests, bots) ----
    static void FeedKey(KeyCode key, bool down);
    static void FeedMouseButton(int button, bool down);
    static void FeedMousePosition(Vector2 screenPixels);
    static void FeedTouch(int fingerId, TouchPhase phase, Vector2 screenPixels);
    static void FeedStick(Vector2 axes);
    static void ReleaseStick();
    // A press released one frame later, made by the game's own code (the autopilot): a recorded
    // session leaves these out, for its replay makes them again.
    static void Tap(Vector2 screenPixels);
    static void PressKey(KeyCode key);
    static void ClickMouse(int button);

    // Plays the script's events at their times of unscaled scene time (events already due fire at
    // the next poll). Set it after the scene is made: a new scene starts with no script.
    static void SetScript(InputScript script);
    static bool scriptFinished();
    // Hands every poll's frame time and everything it applies (fed, scripted or replayed) to the
    // recorder, which must outlive the recording; null stops. A new scene starts with none.
    static void SetRecorder(InputRecorder* recorder);

    // Applies what was fed since the last poll; the scene's input system calls it in step 1.
    static void Poll();
    // Forgets every key, button, touch, the stick and the script.
    static void Reset();
    // Makes sure the current scene polls input (idempotent; the feed functions call it).
    static void AttachToCurrentScene();
};

} // namespace engine
