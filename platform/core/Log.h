#pragma once
// The debug logger. Info and warnings pass only while the logger is enabled (the game switches it
// off at start); errors always pass and are counted, so a run can report them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);

    static bool enabled() { return enabled_; }
    static void setEnabled(bool on) { enabled_ = on; }
    // Errors since the last reset (new Scene).
    static int errorCount() { return errorCount_; }
    // Replaces where lines go (default: standard error). An empty sink restores the default.
    static void SetSink(Sink sink);

private:
    static void Write(LogLevel level, std::string_view message);
    static inline bool enabled_ = true;
    static inline int errorCount_ = 0;
};

// Collects every line written while it lives (tests); restores the previous sink afterwards.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    int Count(LogLevel level) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    Log::Sink previous_;
};

} // namespace engine
