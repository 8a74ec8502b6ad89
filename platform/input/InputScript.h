#pragma once
// A timed list of stick positions, key presses, mouse clicks and taps, for tests and bots, and its
// text form (the app's --input FILE), one event a line:
//     1.5 stick 0.3 1      the stick held at (0.3, 1) from 1.5 s on ("stick 0 0" lets go)
//     2 key Space          Space pressed at 2 s and released a frame later
//     3 mouse left         a click of the left button (left, right, middle or 0, 1, 2)
//     4 tap 540 300        a tap at that point of the 1080x1920 reference canvas (origin bottom-left)
// Times are seconds of unscaled scene time and never go backwards; "#" starts a comment.
#include "platform/input/KeyCode.h"
#include "platform/math/Vector.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct InputScriptEvent {
    enum class Kind { Stick, Key, Mouse, Tap };
    double time = 0.0;
    Kind kind = Kind::Stick;
    Vector2 value;               // stick axes, or tap position on the reference canvas
    KeyCode key = KeyCode::None; // Key
    int button = 0;              // Mouse
};

struct InputScriptError {
    int line = 0;
    std::string message;
};

struct InputScript {
    // A script is hand-written or made by a tool; past this size it is a mistake (the wrong file).
    static constexpr std::uintmax_t maxBytes = 4 * 1024 * 1024;
    // Errors past this many are counted, not listed; a message quotes at most this much of a word.
    static constexpr std::size_t maxErrors = 20;
    static constexpr std::size_t maxQuoted = 40;

    std::vector<InputScriptEvent> events; // in time order
    std::vector<InputScriptError> errors; // the first maxErrors bad lines, in line order
    std::size_t moreErrors = 0;           // bad lines after those
    bool ok() const { return errors.empty(); }
    // "input script line 3: ..." for each error, one a line.
    std::string ErrorText() const;
};

InputScript ParseInputScript(std::string_view text);
// A file that cannot be read, is not a regular file or is larger than maxBytes gives one error at
// line 0.
InputScript LoadInputScript(const std::filesystem::path& path);

} // namespace engine
