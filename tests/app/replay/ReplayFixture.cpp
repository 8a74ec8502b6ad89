/*
 * Runs the game in-process for replay tests and makes its reports comparable as text. SetUp gives
 * a test its own temporary folder, Play runs the game inside it and collects exit code, output and
 * report, and TearDown deletes the folder. The report passes through WithoutWallClock first, so
 * string equality compares what the game did.
 */
#include "tests/app/replay/ReplayFixture.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace replaytest {

std::string WithoutWallClock(const std::string& json) {
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    // A missing or empty report file arrives here as an empty string, fails to parse and comes
    // back as just the prefix.
    if (doc.HasParseError() || !doc.IsObject()) return "not a report: " + json;
    // What the frames and the drawing cost, and how many draw calls a window made, are the
    // machine's; EraseMember keeps the order of the rest.
    for (const char* member : {"wallSeconds", "frameMs", "drawMs", "drawCalls"})
        if (auto it = doc.FindMember(member); it != doc.MemberEnd()) doc.EraseMember(it);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    doc.Accept(w);
    return buffer.GetString();
}

std::int64_t Outcome::frames() const {
    rapidjson::Document doc;
    doc.Parse(report.c_str());
    // Text that isn't JSON leaves the document null, so it also gives -1.
    return doc.IsObject() && doc.HasMember("frames") ? doc["frames"].GetInt64() : -1;
}

void Sessions::SetUp() {
    // The process id keeps test processes running at once apart.
    dir_ = std::filesystem::temp_directory_path() /
           ("scrapyard-replay-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
}

void Sessions::TearDown() {
    std::filesystem::remove_all(dir_);
}

std::filesystem::path Sessions::WriteFile(const std::string& name, const std::string& text) const {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return dir_ / name;
}

std::string Sessions::ReadFile(const std::filesystem::path& path) {
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

Outcome Sessions::Play(std::vector<std::string> args, const WindowRunner& window) {
    // The first call uses folder run1 and report run1.json, the second run2 and run2.json, so runs
    // within a test share no progress.
    const std::string run = "run" + std::to_string(++runs_);
    args.insert(args.end(),
                {"--data-dir", (dir_ / run).string(), "--report", (dir_ / (run + ".json")).string()});
    CommandLine cl = ParseCommandLine(args);
    EXPECT_EQ(cl.error, "");
    Outcome outcome;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    outcome.code = RunGame(cl, window);
    outcome.out = testing::internal::GetCapturedStdout();
    outcome.err = testing::internal::GetCapturedStderr();
    outcome.report = WithoutWallClock(ReadFile(dir_ / (run + ".json")));
    return outcome;
}

} // namespace replaytest
