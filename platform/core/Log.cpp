/*
 * Sends log lines to one replaceable sink, or to standard error while none is set. Info and
 * Warning are dropped when logging is off, while Error counts and writes regardless. LogCapture
 * installs its own sink for its lifetime and copies each line into a list.
 */
#include "platform/core/Log.h"

#include "platform/core/StaticState.h"

#include <cstdio>

namespace engine {
namespace {
Log::Sink& CurrentSink() {
    // Created on first use, so code that logs during static initialisation finds it ready.
    static Log::Sink sink;
    return sink;
}
const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "";
    case LogLevel::Warning:
        return "warning: ";
    case LogLevel::Error:
        return "error: ";
    }
    return "";
}
} // namespace

ENGINE_REGISTER_RESET(Log, [] { Log::setEnabled(true); });

void Log::Info(std::string_view message) {
    if (enabled_) Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    if (enabled_) Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    ++errorCount_;
    Write(LogLevel::Error, message);
}

void Log::SetSink(Sink sink) {
    CurrentSink() = std::move(sink);
}

void Log::Write(LogLevel level, std::string_view message) {
    if (const Sink& sink = CurrentSink()) {
        sink(level, message);
        return;
    }
    // A string_view need not end in a zero byte, so its length is passed along.
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
}

LogCapture::LogCapture() : previous_(CurrentSink()) {
    // The sink holds this, so nested captures must end in reverse order of creation.
    Log::SetSink([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
    });
}
LogCapture::~LogCapture() {
    Log::SetSink(std::move(previous_));
}

bool LogCapture::Contains(std::string_view fragment) const {
    for (const Line& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const Line& l : lines_) n += l.level == level ? 1 : 0;
    return n;
}

} // namespace engine
