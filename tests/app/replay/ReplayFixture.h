#pragma once
// Whole runs of the game in this process, each on a fresh data folder, with their reports read
// back without the wall-clock figures (which no two runs share).
#include "app/CommandLine.h"
#include "app/GameRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace replaytest {

struct Outcome {
    int code = -1;
    std::string report; // the run report without its wall-clock figures
    std::string out, err;
    std::int64_t frames() const;
};

// The report's JSON without the members that measure the machine rather than the game: the wall
// clock, what frames and drawing cost, the draw calls.
std::string WithoutWallClock(const std::string& json);

class Sessions : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path Path(const std::string& name) const { return dir_ / name; }
    std::filesystem::path WriteFile(const std::string& name, const std::string& text) const;
    static std::string ReadFile(const std::filesystem::path& path);
    // Runs the game with these options, a report and a fresh data folder of its own.
    Outcome Play(std::vector<std::string> args, const WindowRunner& window = {});

private:
    std::filesystem::path dir_;
    int runs_ = 0;
};

} // namespace replaytest
