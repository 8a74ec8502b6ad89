/*
 * Drives the ScreenShot component through keys, mouse clicks and direct calls, and checks the time
 * scale, the file paths it asks for and what it logs. No picture is examined: a shot leaves its
 * path in ScreenCapture's pending list, and TakePending hands the list over and empties it. That
 * list outlives a single test, so the fixture drains it before and after each one. The folder and
 * text cases at the end call static functions and need no scene.
 */
#include "devtools/ScreenShot.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/device/ScreenCapture.h"
#include "platform/input/Input.h"
#include "tests/support/TestScene.h"

#include <cctype>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;
using engine::Input;
using engine::KeyCode;

namespace {

class ScreenShotTest : public TestScene {
protected:
    void SetUp() override {
        TestScene::SetUp();
        // CTest runs each test in its own process, side by side: each needs its own folder.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dataDir = fs::path(::testing::TempDir()) / (std::string("screenshot-test-") + info->name());
        // A folder left by an earlier run would make the later check that the shot created its
        // folder pass for nothing.
        fs::remove_all(dataDir);
        engine::Application::SetPersistentDataPath(dataDir);
        engine::Log::setEnabled(true);
        engine::ScreenCapture::TakePending();
        shot = Node("[ScreenShot]")->AddComponent<ScreenShot>();
    }
    void TearDown() override {
        engine::ScreenCapture::TakePending();
        TestScene::TearDown();
    }

    // Open for the whole test; a test that reads log lines opens a second capture of its own.
    engine::LogCapture quiet;
    fs::path dataDir;
    ScreenShot* shot = nullptr;
};

// Accepts the version 4 form: 36 characters, hyphens at 8, 13, 18 and 23, hex digits elsewhere, a
// '4' at 14 and one of 8, 9, a or b at 19.
bool IsGuid(const std::string& text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = text[i];
        if (hyphen != (c == '-')) return false;
        // isxdigit is undefined for negative values, which a plain char may hold, hence the cast.
        if (!hyphen && !std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return text[14] == '4' && std::string_view("89ab").find(text[19]) != std::string_view::npos;
}

} // namespace

TEST_F(ScreenShotTest, SpaceFreezesAndAResumesWithAWinningATheSameFrame) {
    struct Case {
        bool space, a;
        float expected;
    };
    for (const Case c : {Case{false, false, 0.5f}, Case{true, false, 0.0f}, Case{false, true, 1.0f},
                         Case{true, true, 1.0f}}) {
        // Starts at 0.5, neither paused nor normal, so the case without keys shows that nothing
        // writes the scale.
        engine::Time::setTimeScale(0.5f);
        if (c.space) Input::PressKey(KeyCode::Space);
        if (c.a) Input::PressKey(KeyCode::A);
        Frames(2); // the press, then its release
        EXPECT_EQ(engine::Time::timeScale(), c.expected) << "space " << c.space << " a " << c.a;
    }
}

TEST_F(ScreenShotTest, MiddleButtonShootsOnlyWithSingleShotsOn) {
    for (const bool single : {false, true}) {
        shot->setUsingSingleScreenShot(single);
        Input::ClickMouse(2);
        // The left button is clicked as well; a single pending shot then proves that it took none.
        Input::ClickMouse(0);
        Frames(2);
        EXPECT_EQ(engine::ScreenCapture::TakePending().size(), single ? 1u : 0u) << "single " << single;
    }
}

TEST_F(ScreenShotTest, ShotsGoToAFolderPerResolutionUnderTheDataFolderWithFreshNames) {
    engine::Screen::SetSize(720, 1280);
    engine::LogCapture log;
    shot->Shoot();
    shot->Shoot();
    // The size changes after the shots but before their paths are read: folder and names must keep
    // the size at the moment of shooting.
    engine::Screen::SetSize(1080, 1920);

    const std::vector<fs::path> shots = engine::ScreenCapture::TakePending();
    ASSERT_EQ(shots.size(), 2u);
    const fs::path folder = dataDir / "Scrapyard_Screenshot" / "720x1280";
    EXPECT_TRUE(fs::is_directory(folder));
    for (const fs::path& path : shots) {
        EXPECT_EQ(path.parent_path(), folder);
        const std::string name = path.filename().string();
        // "720x1280_" is 9 characters, the id 36 and ".png" 4, so 49 in all.
        ASSERT_EQ(name.size(), std::string("720x1280_").size() + 36 + 4) << name;
        EXPECT_EQ(name.substr(0, 9), "720x1280_");
        EXPECT_TRUE(IsGuid(name.substr(9, 36))) << name;
        EXPECT_EQ(path.extension(), ".png");
        EXPECT_TRUE(log.Contains("***Screenshot" + name + "***")) << name;
    }
    // Both shots share folder and prefix; only the id keeps the second from overwriting the first.
    EXPECT_NE(shots[0], shots[1]);
}

TEST_F(ScreenShotTest, ShootingLeavesTheGameRandomSequenceAlone) {
    // Seeding with 7 twice replays the same sequence. If a shot or NewGuid drew from it, the next
    // number would no longer be `first`.
    engine::Random::InitState(7);
    const std::uint32_t first = engine::Random::NextU32();
    engine::Random::InitState(7);
    shot->Shoot();
    EXPECT_TRUE(IsGuid(ScreenShot::NewGuid()));
    EXPECT_EQ(engine::Random::NextU32(), first);
}

TEST(ScreenShotFolder, AssetsInTheDataPathMakeWayForTheScreenshotFolder) {
    struct Case {
        const char* dataPath;
        const char* expected;
    };
    // Each "Assets" in the path is replaced, not just the last one, and the match is
    // case-sensitive. A path without it gets the screenshot folder appended.
    for (const Case c : {
             Case{"/home/dev/yard/Assets", "/home/dev/yard/Scrapyard_Screenshot/1080x1920"},
             Case{"/a/Assets/b/Assets", "/a/Scrapyard_Screenshot/1080x1920/b/Scrapyard_Screenshot/1080x1920"},
             Case{"/home/dev/.local/share/scrapyard",
                  "/home/dev/.local/share/scrapyard/Scrapyard_Screenshot/1080x1920"},
             Case{"/home/dev/assets", "/home/dev/assets/Scrapyard_Screenshot/1080x1920"},
         })
        EXPECT_EQ(ScreenShot::ScreenshotFolder(c.dataPath, "Scrapyard", "1080x1920"), fs::path(c.expected))
            << c.dataPath;
}

TEST(ScreenShotText, ShowTxtPrefixesTheText) {
    engine::Log::setEnabled(true);
    engine::LogCapture log;
    ScreenShot::ShowTxt("hello");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "t---->hello");
}
