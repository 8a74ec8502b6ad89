#pragma once
// Writes a session's input as it is played: every frame's time and every event the input poll
// applies, as lines of an input script (InputScript.h), so that playing the file back steps the
// same frames with the same input. The file is written as the session goes, about once a second
// and at every event, so a session that ends badly still leaves its record up to then.
#include "platform/input/InputScript.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class InputRecorder {
public:
    InputRecorder() = default;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;
    ~InputRecorder() { Close(); }

    // Starts the file with the header of `session` (FormatInputScriptHeader; its screen is the one
    // the scene was built for) at unscaled time `startTime`; false,
    // with the reason in `error`, when the file cannot be written.
    bool Open(const std::filesystem::path& path, const InputScript& session, double startTime,
              std::string& error);
    // A frame's poll: the unscaled time after the frame's own time was added, and that time.
    void Frame(double pollTime, float seconds);
    // An event the current poll applied.
    void Event(const InputScriptEvent& event);
    // The screen's size at the current poll: written when it differs from the last one written.
    void Screen(double pollTime, int width, int height);
    // Writes what waits and hands it to the operating system.
    void Flush();
    void Close();

    bool open() const { return file_ != nullptr; }
    bool failed() const { return failed_; }
    const std::filesystem::path& path() const { return path_; }
    std::uint64_t frames() const { return frames_; }

private:
    void WriteFrames();
    void FlushFile();
    void Write(const char* text, std::size_t length);

    // A frames line holds at most this many runs of equal times, and at most a second of play.
    static constexpr std::size_t kRuns = 16;
    static constexpr double kLineSeconds = 1.0;

    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    bool failed_ = false;
    InputScriptFrames runs_[kRuns];
    std::size_t runCount_ = 0;
    double lineStart_ = 0.0; // the unscaled time at the start of the first frame of the line
    double lastPoll_ = 0.0;
    std::uint64_t frames_ = 0;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
};

} // namespace engine
