#pragma once
// A timed list of stick positions, key presses, mouse clicks and taps, for tests and bots, and its
// text form (the app's --input FILE), one event a line:
//     1.5 stick 0.3 1      the stick held at (0.3, 1) from 1.5 s on ("stick 0 0" lets go)
//     2 key Space          Space pressed at 2 s and released a frame later
//     3 mouse left         a click of the left button (left, right, middle or 0, 1, 2)
//     4 tap 540 300        a tap at that point of the 1080x1920 reference canvas (origin bottom-left)
// Times are seconds of unscaled scene time and never go backwards; "#" starts a comment.
//
// A recorded session (--record) is a script too. It spells out each half of every press, in
// screen pixels of the recorded screen, as the game took them:
//     2.5 keydown Space / keyup Space         a key goes down / comes up
//     3 mousedown left / mouseup left         a mouse button goes down / comes up
//     3 mousemove 270.5 400.5                 the mouse pointer moves there
//     4 press 0 540.5 300 / drag 0 560 320 / release 0 560 320 / cancel 0 560 320
//                                             finger 0 touches, drags, lifts, is taken away
//     0.1 screen 540 960                      the screen is this many pixels from now on
//     0 frames 0.016666668*60 0.0171 0.0163   the frame times the session had, in order
//                                             ("D*N": N frames of D seconds), starting at TIME
// and lines without a time that say how the session began:
//     seed 7                  the seed of the game's random numbers
//     option autoplay         an option of the command line that changes play
//     screen 1080 1920        the screen's size in pixels when the game was built
//     store int KEY N         a stored value at the start (keys and texts written with %XX for
//     store text KEY TEXT     spaces, "#", "%" and bytes outside printable ASCII)
//     file NAME TEXT          a file the session read, carried whole (escaped as the store's are)
// A script with frame times is played frame by frame with them, so a session replays exactly, and
// each event is played in the frame that the frames lines before it end with (its time says the
// same, but two frames can share a time).
#include "platform/input/KeyCode.h"
#include "platform/math/Vector.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct InputScriptEvent {
    enum class Kind {
        Stick,
        Key,
        Mouse,
        Tap,
        KeyDown,
        KeyUp,
        MouseDown,
        MouseUp,
        MouseMove,
        Press,
        Drag,
        Release,
        Cancel,
        Screen
    };
    double time = 0.0;
    Kind kind = Kind::Stick;
    Vector2 value;               // stick axes, tap position on the reference canvas, screen pixels or size
    KeyCode key = KeyCode::None; // Key, KeyDown, KeyUp
    int button = 0;              // Mouse, MouseDown, MouseUp; the finger of Press ... Cancel
    // In a script with frame times: the frames listed before the event's line, which is the frame
    // (counted from 1) it is played in; times alone cannot tell apart frames of no time.
    std::uint64_t frame = 0;
};

// `count` frames of `seconds` each.
struct InputScriptFrames {
    float seconds = 0.0f;
    std::uint32_t count = 1;
};

struct InputScriptStored {
    std::string key;
    bool isInt = false;
    int intValue = 0;
    std::string text;
};

struct InputScriptFile {
    std::string name;
    std::string text;
};

struct InputScriptError {
    int line = 0;
    std::string message;
};

struct InputScript {
    // A script is hand-written or recorded (an hour of uneven frames takes about 3 MB); past this
    // size it is a mistake (the wrong file).
    static constexpr std::uintmax_t maxBytes = 32 * 1024 * 1024;
    // Errors past this many are counted, not listed; a message quotes at most this much of a word.
    static constexpr std::size_t maxErrors = 20;
    static constexpr std::size_t maxQuoted = 40;

    std::vector<InputScriptEvent> events; // in time order
    // The recorded session's frame times, in order; empty: the loop keeps its own pace.
    std::vector<InputScriptFrames> frames;
    std::uint64_t frameCount = 0; // the sum of the counts in `frames`
    std::optional<std::uint64_t> seed;
    std::vector<std::string> options;
    int screenWidth = 0; // 0: not said
    int screenHeight = 0;
    std::vector<InputScriptStored> store;
    std::vector<InputScriptFile> files;

    std::vector<InputScriptError> errors; // the first maxErrors bad lines, in line order
    std::size_t moreErrors = 0;           // bad lines after those
    bool ok() const { return errors.empty(); }
    // "input script line 3: ..." for each error, one a line.
    std::string ErrorText() const;
};

InputScript ParseInputScript(std::string_view text);
// The lines without a time that start a record: seed, options, screen, store and files, each
// ending in a newline.
std::string FormatInputScriptHeader(const InputScript& script);
// One event's line, newline included, into `out` (no allocation: recording runs every frame).
// Returns the length, or 0 when it does not fit.
std::size_t FormatInputScriptEvent(const InputScriptEvent& event, char* out, std::size_t capacity);
// The shortest text that reads back as exactly this number.
std::size_t FormatExactFloat(float value, char* out, std::size_t capacity);
std::size_t FormatExactDouble(double value, char* out, std::size_t capacity);
// A file that cannot be read, is not a regular file or is larger than maxBytes gives one error at
// line 0.
InputScript LoadInputScript(const std::filesystem::path& path);

} // namespace engine
