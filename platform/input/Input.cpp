/*
 * Turns fed input, script events and the game's own simulated presses into per-frame key, mouse,
 * touch and stick state. Feeding only queues an item; Poll clears the last frame's edges, gathers
 * waiting releases, due script events and queued items in that order, and applies them in one
 * pass. A primary touch also drives mouse button 0, so pointer code can serve both. Queries read
 * the one State behind S(), which keeps their answers steady between polls. A recorder, when set,
 * is told of each poll and of the items a replay needs.
 */
#include "platform/input/Input.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/StaticState.h"
#include "platform/core/Time.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

// `down` and `up` mark changes within one poll, `held` the lasting state. A press and release in
// the same poll leave both marks true and held false; a repeated press while held marks nothing.
struct Flags {
    bool held = false, down = false, up = false;
    void Press() {
        if (!held) down = true;
        held = true;
    }
    void Release() {
        if (held) up = true;
        held = false;
    }
};

// One queued input of any type. `code` is a key, a button or a finger id depending on the type;
// `position` is a point, or the axes for a stick.
struct Fed {
    enum class Type { Key, Mouse, MouseMove, Touch, Stick, StickRelease };
    Fed(Type t, int c = 0, bool d = false, TouchPhase p = TouchPhase::Began, Vector2 at = {})
        : type(t), code(c), down(d), phase(p), position(at) {}
    Type type;
    int code;
    bool down;
    TouchPhase phase;
    Vector2 position;
    // Pressed by the game's own code (a bot): a replay runs that code again, so it is not recorded.
    bool made = false;
};

Fed Made(Fed f) {
    f.made = true;
    return f;
}

struct State {
    std::array<Flags, kKeyCodeCount> keys{};
    std::array<Flags, Input::kMouseButtons> mouse{};
    Vector2 mousePosition;
    // Where each button last went down: a press and the drag after it can arrive in one frame.
    std::array<Vector2, Input::kMouseButtons> pressPosition{};
    std::array<Touch, Input::kMaxTouches> touches{};
    int touchCount = 0;
    int primaryFinger = -1;
    bool stickHeld = false;
    Vector2 stick;
    std::vector<Fed> pending;
    std::vector<Fed> nextFrame;    // the releasing halves of taps and key presses
    std::vector<Fed> releaseAfter; // fed releases that wait for the press's poll to pass
    std::vector<Fed> applying;
    InputScript script;
    std::size_t scriptNext = 0;
    std::uint64_t scriptPolls = 0;
    InputRecorder* recorder = nullptr;
    Scene* attached = nullptr;
};

State& S() {
    static State state;
    return state;
}

void Push(Fed fed) {
    S().pending.push_back(fed);
    Input::AttachToCurrentScene();
}

int FindTouch(int fingerId) {
    for (int i = 0; i < S().touchCount; ++i)
        if (S().touches[static_cast<std::size_t>(i)].fingerId == fingerId) return i;
    return -1;
}

void ApplyTouch(const Fed& f) {
    State& s = S();
    int i = FindTouch(f.code);
    if (i < 0) {
        // A move or lift of an unknown finger is dropped. So is a touch beyond the limit, and its
        // later moves and lift then fall under the same rule.
        if (f.phase != TouchPhase::Began || s.touchCount == Input::kMaxTouches) return;
        i = s.touchCount++;
        s.touches[static_cast<std::size_t>(i)] = Touch{f.code, f.position, {}, TouchPhase::Began};
        if (s.primaryFinger < 0) {
            s.primaryFinger = f.code;
            s.mousePosition = s.pressPosition[0] = f.position;
            s.mouse[0].Press();
        }
        return;
    }
    Touch& t = s.touches[static_cast<std::size_t>(i)];
    // Adds up the moves of the whole frame: going from 100 to 110 to 125 gives a delta of 25, not
    // 15.
    t.deltaPosition += f.position - t.position;
    t.position = f.position;
    const bool ending = f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled;
    // Began survives moves within the same frame, so the game still sees the touch start. An
    // ending replaces it: a touch begun and lifted in one poll reads as ended, though for the
    // primary finger mouse button 0 shows both edges.
    if (ending)
        t.phase = f.phase;
    else if (t.phase != TouchPhase::Began)
        t.phase = TouchPhase::Moved;
    if (f.code != s.primaryFinger) return;
    s.mousePosition = f.position;
    if (ending) {
        s.mouse[0].Release();
        // Another finger already down is not promoted; only a touch that begins from now on can
        // become the primary.
        s.primaryFinger = -1;
    }
}

void Apply(const Fed& f) {
    State& s = S();
    switch (f.type) {
    case Fed::Type::Key:
        if (f.code > 0 && f.code < kKeyCodeCount) {
            Flags& k = s.keys[static_cast<std::size_t>(f.code)];
            f.down ? k.Press() : k.Release();
        }
        break;
    case Fed::Type::Mouse:
        if (f.code >= 0 && f.code < Input::kMouseButtons) {
            Flags& b = s.mouse[static_cast<std::size_t>(f.code)];
            // Only a fresh press sets the point. It takes the mouse position as applied so far, so
            // a move queued before the press counts and one queued after it does not.
            if (f.down && !b.held) s.pressPosition[static_cast<std::size_t>(f.code)] = s.mousePosition;
            f.down ? b.Press() : b.Release();
        }
        break;
    case Fed::Type::MouseMove:
        s.mousePosition = f.position;
        break;
    case Fed::Type::Touch:
        ApplyTouch(f);
        break;
    case Fed::Type::Stick:
        s.stickHeld = true;
        s.stick = f.position;
        break;
    case Fed::Type::StickRelease:
        s.stickHeld = false;
        s.stick = {};
        break;
    }
}

// Runs before new items are applied, so edges last one poll. Ended and cancelled touches stay
// readable for the poll that ended them and are squeezed out here. `kept` never passes i, so
// compacting in place overwrites no touch still to be read.
void BeginFrameFlags() {
    State& s = S();
    for (Flags& k : s.keys) k.down = k.up = false;
    for (Flags& b : s.mouse) b.down = b.up = false;
    int kept = 0;
    for (int i = 0; i < s.touchCount; ++i) {
        Touch t = s.touches[static_cast<std::size_t>(i)];
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
        s.touches[static_cast<std::size_t>(kept++)] = t;
    }
    s.touchCount = kept;
}

Fed TouchFed(const InputScriptEvent& e, TouchPhase phase) {
    return {Fed::Type::Touch, e.button, phase == TouchPhase::Began, phase, e.value};
}

// Turns due script events into fed input: presses now, their releases next frame.
void PlayScript(std::vector<Fed>& now) {
    State& s = S();
    // The small margin lets an event at 0.5 s fire when the clock reads 0.4999995.
    const double t = Time::unscaledTime() + 1e-6;
    const bool byFrame = !s.script.frames.empty();
    // Counted before the comparison, so the first poll after SetScript is frame 1.
    ++s.scriptPolls;
    const auto due = [&](const InputScriptEvent& e) {
        return byFrame ? e.frame <= s.scriptPolls : e.time <= t;
    };
    // Events have to be in order, since the loop stops at the first one not yet due. After a long
    // frame several can fire in one poll.
    while (s.scriptNext < s.script.events.size() && due(s.script.events[s.scriptNext])) {
        const InputScriptEvent& e = s.script.events[s.scriptNext++];
        switch (e.kind) {
        case InputScriptEvent::Kind::Stick:
            // A zero stick is the script's form of letting go, matching what Recorded writes for a
            // release.
            if (e.value.x == 0.0f && e.value.y == 0.0f)
                now.push_back({Fed::Type::StickRelease});
            else
                now.push_back({Fed::Type::Stick, 0, true, TouchPhase::Began, e.value});
            break;
        case InputScriptEvent::Kind::Key:
            now.push_back({Fed::Type::Key, static_cast<int>(e.key), true});
            // Poll has already emptied nextFrame into the current batch, so this waits for the
            // next poll.
            s.nextFrame.push_back({Fed::Type::Key, static_cast<int>(e.key), false});
            break;
        case InputScriptEvent::Kind::Mouse:
            now.push_back({Fed::Type::Mouse, e.button, true});
            s.nextFrame.push_back({Fed::Type::Mouse, e.button, false});
            break;
        case InputScriptEvent::Kind::Tap: {
            // Scripts give taps on the 1080x1920 reference canvas, whatever the window's size.
            const Vector2 at{e.value.x * static_cast<float>(Screen::width()) / 1080.0f,
                             e.value.y * static_cast<float>(Screen::height()) / 1920.0f};
            // On a 720 x 1280 screen a scripted tap at (540, 960) lands at (360, 640).
            now.push_back({Fed::Type::Touch, -1, true, TouchPhase::Began, at});
            s.nextFrame.push_back({Fed::Type::Touch, -1, false, TouchPhase::Ended, at});
            break;
        }
        // A recorded session's events: each is one half of a press, fed as the session took it.
        case InputScriptEvent::Kind::KeyDown:
        case InputScriptEvent::Kind::KeyUp:
            now.push_back(
                {Fed::Type::Key, static_cast<int>(e.key), e.kind == InputScriptEvent::Kind::KeyDown});
            break;
        case InputScriptEvent::Kind::MouseDown:
        case InputScriptEvent::Kind::MouseUp:
            now.push_back({Fed::Type::Mouse, e.button, e.kind == InputScriptEvent::Kind::MouseDown});
            break;
        case InputScriptEvent::Kind::MouseMove:
            now.push_back({Fed::Type::MouseMove, 0, false, TouchPhase::Moved, e.value});
            break;
        case InputScriptEvent::Kind::Press:
            now.push_back(TouchFed(e, TouchPhase::Began));
            break;
        case InputScriptEvent::Kind::Drag:
            now.push_back(TouchFed(e, TouchPhase::Moved));
            break;
        case InputScriptEvent::Kind::Release:
            now.push_back(TouchFed(e, TouchPhase::Ended));
            break;
        case InputScriptEvent::Kind::Cancel:
            now.push_back(TouchFed(e, TouchPhase::Canceled));
            break;
        // Positions that follow are pixels of this screen, so it changes first.
        case InputScriptEvent::Kind::Screen:
            Screen::SetSize(static_cast<int>(e.value.x), static_cast<int>(e.value.y));
            break;
        }
    }
}

// What a fed item is as a line of a record.
InputScriptEvent Recorded(const Fed& f, double time) {
    using Kind = InputScriptEvent::Kind;
    InputScriptEvent e;
    e.time = time;
    e.value = f.position;
    e.button = f.code;
    switch (f.type) {
    case Fed::Type::Key:
        e.kind = f.down ? Kind::KeyDown : Kind::KeyUp;
        e.key = static_cast<KeyCode>(f.code);
        break;
    case Fed::Type::Mouse:
        e.kind = f.down ? Kind::MouseDown : Kind::MouseUp;
        break;
    case Fed::Type::MouseMove:
        e.kind = Kind::MouseMove;
        break;
    case Fed::Type::Touch:
        e.kind = f.phase == TouchPhase::Began      ? Kind::Press
                 : f.phase == TouchPhase::Ended    ? Kind::Release
                 : f.phase == TouchPhase::Canceled ? Kind::Cancel
                                                   : Kind::Drag;
        break;
    case Fed::Type::Stick:
        e.kind = Kind::Stick;
        break;
    case Fed::Type::StickRelease:
        e.kind = Kind::Stick;
        e.value = {};
        break;
    }
    return e;
}

// Only what a replay can feed back, and must, is kept: keys and buttons the game knows, not the
// presses of its own bots.
bool Recordable(const Fed& f) {
    if (f.made) return false;
    switch (f.type) {
    case Fed::Type::Key:
        return f.code > 0 && f.code < kKeyCodeCount;
    case Fed::Type::Mouse:
        return f.code >= 0 && f.code < Input::kMouseButtons;
    default:
        return true;
    }
}

} // namespace

ENGINE_REGISTER_RESET(Input, [] { Input::Reset(); });

bool Input::GetKey(KeyCode key) {
    const int i = static_cast<int>(key);
    // Code 0 never reads as pressed; Apply rejects it as well.
    return i > 0 && i < kKeyCodeCount && S().keys[static_cast<std::size_t>(i)].held;
}
bool Input::GetKeyDown(KeyCode key) {
    const int i = static_cast<int>(key);
    return i > 0 && i < kKeyCodeCount && S().keys[static_cast<std::size_t>(i)].down;
}
bool Input::GetKeyUp(KeyCode key) {
    const int i = static_cast<int>(key);
    return i > 0 && i < kKeyCodeCount && S().keys[static_cast<std::size_t>(i)].up;
}
// Mouse buttons count as keys here, and so does the primary touch, through button 0.
bool Input::anyKey() {
    return std::any_of(S().keys.begin(), S().keys.end(), [](const Flags& f) { return f.held; }) ||
           std::any_of(S().mouse.begin(), S().mouse.end(), [](const Flags& f) { return f.held; });
}
bool Input::anyKeyDown() {
    return std::any_of(S().keys.begin(), S().keys.end(), [](const Flags& f) { return f.down; }) ||
           std::any_of(S().mouse.begin(), S().mouse.end(), [](const Flags& f) { return f.down; });
}

bool Input::GetMouseButton(int b) {
    return b >= 0 && b < kMouseButtons && S().mouse[static_cast<std::size_t>(b)].held;
}
bool Input::GetMouseButtonDown(int b) {
    return b >= 0 && b < kMouseButtons && S().mouse[static_cast<std::size_t>(b)].down;
}
bool Input::GetMouseButtonUp(int b) {
    return b >= 0 && b < kMouseButtons && S().mouse[static_cast<std::size_t>(b)].up;
}
Vector3 Input::mousePosition() {
    return Vector3(S().mousePosition);
}
Vector3 Input::mousePressPosition(int b) {
    return b >= 0 && b < kMouseButtons ? Vector3(S().pressPosition[static_cast<std::size_t>(b)]) : Vector3{};
}

int Input::touchCount() {
    return S().touchCount;
}
Touch Input::GetTouch(int index) {
    if (index < 0 || index >= S().touchCount) return {};
    return S().touches[static_cast<std::size_t>(index)];
}

bool Input::hasScriptedStick() {
    return S().stickHeld;
}
Vector2 Input::scriptedStick() {
    return S().stick;
}

void Input::FeedKey(KeyCode key, bool down) {
    Push({Fed::Type::Key, static_cast<int>(key), down});
}
void Input::FeedMouseButton(int button, bool down) {
    Push({Fed::Type::Mouse, button, down});
}
void Input::FeedMousePosition(Vector2 p) {
    Push({Fed::Type::MouseMove, 0, false, TouchPhase::Moved, p});
}
void Input::FeedTouch(int fingerId, TouchPhase phase, Vector2 p) {
    Push({Fed::Type::Touch, fingerId, phase == TouchPhase::Began, phase, p});
}
void Input::FeedStick(Vector2 axes) {
    Push({Fed::Type::Stick, 0, true, TouchPhase::Began, axes});
}
void Input::ReleaseStick() {
    Push({Fed::Type::StickRelease});
}

void Input::Tap(Vector2 p) {
    Push(Made({Fed::Type::Touch, -1, true, TouchPhase::Began, p}));
    // Cannot go straight into nextFrame: the coming poll applies that list before pending items,
    // so the release would be ignored and the press would stay held. From releaseAfter, the poll
    // that applies the press only moves the release along, and the following poll applies it.
    S().releaseAfter.push_back(Made({Fed::Type::Touch, -1, false, TouchPhase::Ended, p}));
}
void Input::PressKey(KeyCode key) {
    Push(Made({Fed::Type::Key, static_cast<int>(key), true}));
    S().releaseAfter.push_back(Made({Fed::Type::Key, static_cast<int>(key), false}));
}
void Input::ClickMouse(int button) {
    Push(Made({Fed::Type::Mouse, button, true}));
    S().releaseAfter.push_back(Made({Fed::Type::Mouse, button, false}));
}

// Starts the new script from its first event. Held keys and releases still waiting from an earlier
// script are left as they are.
void Input::SetScript(InputScript script) {
    S().script = std::move(script);
    S().scriptNext = 0;
    S().scriptPolls = 0;
    AttachToCurrentScene();
}
bool Input::scriptFinished() {
    // True with no script, and as soon as the last event is handed out, even if its release is
    // still due next poll.
    return S().scriptNext >= S().script.events.size();
}

void Input::Poll() {
    State& s = S();
    BeginFrameFlags();
    // Releases queued by last frame's taps go first, so a tap is down for exactly one frame.
    s.applying.clear();
    s.applying.swap(s.nextFrame);
    // Has to follow the swap; before it, these releases would join the current batch ahead of
    // their own presses.
    s.nextFrame.insert(s.nextFrame.end(), s.releaseAfter.begin(), s.releaseAfter.end());
    s.releaseAfter.clear();
    PlayScript(s.applying);
    // Fed items come after the script's, so where both set the same key the fed one has the last
    // word.
    s.applying.insert(s.applying.end(), s.pending.begin(), s.pending.end());
    s.pending.clear();
    for (const Fed& f : s.applying) Apply(f);
    // Frame time and screen size go out on every poll, even one without input, and ahead of the
    // events that belong to it.
    if (s.recorder) {
        const double t = Time::unscaledTimeAsDouble();
        s.recorder->Frame(t, Time::unscaledDeltaTime());
        s.recorder->Screen(t, Screen::width(), Screen::height());
        for (const Fed& f : s.applying)
            if (Recordable(f)) s.recorder->Event(Recorded(f, t));
    }
}

// The pointer is borrowed: the recorder must stay alive until this is called with another value or
// Reset runs.
void Input::SetRecorder(InputRecorder* recorder) {
    S().recorder = recorder;
    AttachToCurrentScene();
}

void Input::Reset() {
    State& s = S();
    s.keys = {};
    s.mouse = {};
    s.mousePosition = {};
    s.pressPosition = {};
    // Enough to forget every touch, since entries past touchCount are not read.
    s.touchCount = 0;
    s.primaryFinger = -1;
    s.stickHeld = false;
    s.stick = {};
    s.pending.clear();
    s.nextFrame.clear();
    s.releaseAfter.clear();
    s.script = {};
    s.scriptNext = 0;
    s.scriptPolls = 0;
    s.recorder = nullptr;
    // Without this, a new scene at the old one's address would be taken for already attached.
    s.attached = nullptr;
}

void Input::AttachToCurrentScene() {
    Scene* scene = Scene::current();
    // With no current scene a fed item simply stays queued, and the next feed tries to attach
    // again.
    if (!scene || scene == S().attached) return;
    scene->System<InputSystem>();
    S().attached = scene;
}

} // namespace engine
