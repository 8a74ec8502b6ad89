// A process killed in the middle of writing keeps every write that returned and leaves a sound file.
#include "platform/store/Settings.h"

#include "tests/platform/store/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <random>
#include <sys/wait.h>

namespace engine {
namespace {

// Sizes vary from a few bytes to a few pages, so a kill lands in small writes, overflow pages and
// the checkpoints the log triggers alike.
std::string StormText(int round, std::uint32_t i) {
    std::string text = "round " + std::to_string(round) + " write " + std::to_string(i) + " ";
    text.append((i * 37u) % 9000u, static_cast<char>('a' + i % 26));
    return text;
}

// Writes forever, reporting each write that returned; only SIGKILL stops it. Writing at the frame's
// end, frames of 1 to 16 writes end at random, and the larger texts fill the change log now and
// then, so a kill lands in kept changes, the frame's transaction and a full log's write alike.
[[noreturn]] void Storm(const std::filesystem::path& path, int round, bool atFrameEnd, int reportFd) {
    try {
        Settings::OpenFile(path);
        Settings::setWriteAtFrameEnd(atFrameEnd);
        std::mt19937 random(static_cast<std::uint32_t>(round));
        for (std::uint32_t i = 1;; ++i) {
            Settings::SetString("storm", StormText(round, i));
            Settings::SetInt("count", static_cast<int>(i));
            // Reported only once it is in the file, or kept where a kill cannot lose it.
            if (!atFrameEnd && Settings::pendingWrites() != 0) ::_exit(5);
            if (::write(reportFd, &i, sizeof i) != sizeof i) ::_exit(4);
            if (atFrameEnd && random() % 8 == 0) Settings::RetryPending();
        }
    } catch (...) {
        ::_exit(3);
    }
}

// Reads reports until `wanted` have come (or the child died), starting from the last one already
// read, and returns the last one read.
std::uint32_t ReadReports(int fd, std::uint32_t wanted, std::uint32_t last = 0) {
    std::uint32_t value = 0;
    while (last < wanted && ::read(fd, &value, sizeof value) == sizeof value) last = value;
    return last;
}

class SettingsCrash : public ::testing::TestWithParam<bool> {};

TEST_P(SettingsCrash, AKilledWriterLeavesASoundFileHoldingItsLastWrite) {
    const bool atFrameEnd = GetParam();
    test::TempFolder folder;
    const std::filesystem::path path = folder / Settings::fileName;
    Settings::Close();
    std::mt19937 random(20240611);
    for (int round = 1; round <= 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            Storm(path, round, atFrameEnd, fds[1]);
        }
        ::close(fds[1]);
        const std::uint32_t before =
            ReadReports(fds[0], std::uniform_int_distribution<std::uint32_t>(5, 400)(random));
        ::usleep(std::uniform_int_distribution<unsigned>(0, 3000)(random));
        ::kill(child, SIGKILL);
        // Writes reported before the kill count too, even when none is reported after it.
        const std::uint32_t last = ReadReports(fds[0], UINT32_MAX, before);
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own, status " << status;

        {
            test::RawDb db(path);
            ASSERT_EQ(db.Query("PRAGMA integrity_check"), "ok");
        }
        Settings::OpenFile(path);
        const std::string stored = Settings::GetString("storm");
        const int count = Settings::GetInt("count");
        Settings::Close();
        // The write in flight at the kill may or may not have made it; every earlier one did, and
        // none is taken ahead of one made before it.
        EXPECT_TRUE(stored == StormText(round, last) || stored == StormText(round, last + 1))
            << "last reported write " << last << ", stored: " << stored.substr(0, 40);
        EXPECT_TRUE(count == static_cast<int>(last) ||
                    (count == static_cast<int>(last) + 1 && stored == StormText(round, last + 1)))
            << "last reported write " << last << ", count stored " << count;
        // What was kept is in the store now, and the change log with nothing left in it is gone.
        EXPECT_FALSE(std::filesystem::exists(path.string() + "-changes"));
    }
}

INSTANTIATE_TEST_SUITE_P(Store, SettingsCrash, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "WritingAtTheFrameEnd" : "WritingThrough";
                         });

} // namespace
} // namespace engine
