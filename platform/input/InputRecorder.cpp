/*
 * Turns the input poll's calls into lines of an input script file. Frame packs equal frame times
 * into runs, and WriteFrames puts the waiting runs on one line; Event does so before it writes its
 * own line, and Screen goes through Event. Nothing reaches the file before Open or after Close,
 * and a write error sets failed_, which stays set until another file is opened.
 */
#include "platform/input/InputRecorder.h"

#include <cerrno>
#include <cstring>

namespace engine {

bool InputRecorder::Open(const std::filesystem::path& path, const InputScript& session, double startTime,
                         std::string& error) {
    Close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = "cannot write the record " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    path_ = path;
    failed_ = false;
    runCount_ = 0;
    frames_ = 0;
    // The first frames line carries the session's start time, since no poll has come before it.
    lineStart_ = lastPoll_ = startTime;
    screenWidth_ = session.screenWidth;
    screenHeight_ = session.screenHeight;
    const std::string header = FormatInputScriptHeader(session);
    static constexpr std::string_view intro =
        "# a recorded session: scrapyard --input THIS_FILE plays it again\n";
    Write(intro.data(), intro.size());
    Write(header.data(), header.size());
    FlushFile();
    return !failed_;
}

void InputRecorder::Frame(double pollTime, float seconds) {
    if (!file_) return;
    // At a steady 60 frames a second, sixty equal times become the single run 0.016666668*60; the
    // count check keeps a full counter from wrapping to 0.
    if (runCount_ > 0 && runs_[runCount_ - 1].seconds == seconds && runs_[runCount_ - 1].count < UINT32_MAX) {
        ++runs_[runCount_ - 1].count;
    } else {
        // This must come before lastPoll_ changes: the new line then starts at the previous poll,
        // which is where the frame now being added begins.
        if (runCount_ == kRuns) WriteFrames();
        runs_[runCount_++] = {seconds, 1};
    }
    lastPoll_ = pollTime;
    ++frames_;
    if (pollTime - lineStart_ >= kLineSeconds) WriteFrames();
}

void InputRecorder::Event(const InputScriptEvent& event) {
    if (!file_) return;
    // The frames up to this one go first, so the file's times never go backwards.
    WriteFrames();
    char line[160];
    const std::size_t n = FormatInputScriptEvent(event, line, sizeof line);
    if (n > 0) Write(line, n);
}

void InputRecorder::Screen(double pollTime, int width, int height) {
    if (width == screenWidth_ && height == screenHeight_) return;
    screenWidth_ = width;
    screenHeight_ = height;
    InputScriptEvent e;
    e.time = pollTime;
    e.kind = InputScriptEvent::Kind::Screen;
    e.value = {static_cast<float>(width), static_cast<float>(height)};
    Event(e);
}

void InputRecorder::WriteFrames() {
    if (runCount_ == 0) return;
    char line[kRuns * 24 + 64];
    std::size_t n = FormatExactDouble(lineStart_, line, sizeof line);
    static constexpr std::string_view word = " frames";
    std::memcpy(line + n, word.data(), word.size());
    n += word.size();
    for (std::size_t i = 0; i < runCount_; ++i) {
        line[n++] = ' ';
        n += FormatExactFloat(runs_[i].seconds, line + n, sizeof line - n);
        if (runs_[i].count > 1)
            n += static_cast<std::size_t>(std::snprintf(line + n, sizeof line - n, "*%u", runs_[i].count));
    }
    line[n++] = '\n';
    Write(line, n);
    runCount_ = 0;
    lineStart_ = lastPoll_;
    FlushFile();
}

void InputRecorder::Write(const char* text, std::size_t length) {
    if (file_ && std::fwrite(text, 1, length, file_) != length) failed_ = true;
}

void InputRecorder::Flush() {
    WriteFrames();
    FlushFile();
}

void InputRecorder::FlushFile() {
    if (file_ && std::fflush(file_) != 0) failed_ = true;
}

void InputRecorder::Close() {
    if (!file_) return;
    Flush();
    // Closing can still report a write error, so its result counts toward failed_ too.
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
}

} // namespace engine
