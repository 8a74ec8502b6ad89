// The developer tools as the game's scene carries them, beside everything else that listens to
// the same keys.
#include "content/DevTools.h"
#include "content/Game.h"

#include "devtools/ContextMemuDemo.h"
#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/device/ScreenCapture.h"
#include "platform/input/Input.h"
#include "tests/support/TestScene.h"

#include <filesystem>

using engine::Input;
using engine::KeyCode;

namespace {

// Builds the whole game with the tools in it, so a key press here reaches the game's listeners as
// well as the tool under test.
class DevToolsScene : public TestScene {
protected:
    void SetUp() override {
        TestScene::SetUp();
        engine::Application::SetPersistentDataPath(std::filesystem::path(::testing::TempDir()) /
                                                   "devtools-scene");
        // Drops requests left from before, so the screenshot test counts only its own.
        engine::ScreenCapture::TakePending();
        content::BuildGame(scene(), {.dev = true}); // a developer's game carries the tools
        Frames(2);
    }
    void TearDown() override {
        engine::ScreenCapture::TakePending();
        TestScene::TearDown();
    }
};

} // namespace

TEST_F(DevToolsScene, TheCoinFliesFromTheStartHandleToTheEndHandleOnA) {
    engine::Node* coin = scene().Find("BezierCoin");
    engine::Node* end = scene().Find("BezierEnd");
    ASSERT_NE(coin, nullptr);
    ASSERT_NE(end, nullptr);
    Input::PressKey(KeyCode::A);
    Frames(1);
    // Within 0.2 rather than equal, since the coin may already have moved a little in its first
    // frame.
    EXPECT_LT((coin->position() - scene().Find("BezierStart")->position()).magnitude(), 0.2f);
    // The flight takes three seconds; the extra 0.2 leaves room for the start and the last frame.
    Seconds(3.2);
    EXPECT_EQ(coin->position(), end->position());
}

TEST_F(DevToolsScene, SpacePausesTheGameAndAResumesIt) {
    Input::PressKey(KeyCode::Space);
    Frames(2);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // Frames keep running while the time scale is 0, so the key that resumes is still read.
    Input::PressKey(KeyCode::A);
    Frames(2);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(DevToolsScene, MiddleButtonAsksForAScreenshotUnderTheDataFolder) {
    Input::ClickMouse(2);
    Frames(2);
    const auto shots = engine::ScreenCapture::TakePending();
    ASSERT_EQ(shots.size(), 1u);
    // The last folder is named after the screen size, here 1080 by 1920.
    EXPECT_EQ(shots[0].parent_path(),
              engine::Application::persistentDataPath() / "Scrapyard_Screenshot" / "1080x1920");
}

TEST_F(DevToolsScene, F5CopiesTheMarkerUnderTheToolsAndNothingOfTheGame) {
    engine::Node* tools = scene().Find("[DevTools]");
    ASSERT_NE(tools, nullptr);
    Input::PressKey(KeyCode::F5);
    Frames(2);
    // Add copies under the active nodes of its own subtree, and the tools node is part of it. The
    // player and the UI manager stand for the rest of the game, which must stay without copies.
    EXPECT_NE(tools->Find("DevMarker"), nullptr);
    EXPECT_EQ(scene().Find("Player")->Find("DevMarker"), nullptr);
    EXPECT_EQ(scene().Find("[UIManager]")->Find("DevMarker"), nullptr);
}
