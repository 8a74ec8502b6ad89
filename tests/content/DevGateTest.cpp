// A player's game carries no developer tools: the keys that pause, burst coins or fly the test
// coin do nothing there, and --dev brings them all back.
#include "content/Game.h"

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "tests/support/TestScene.h"

namespace {

struct Case {
    bool dev;
    float timeScaleAfterSpace;
    int coinsInBurst;
};

class DevGate : public TestScene, public ::testing::WithParamInterface<Case> {};

int ActiveChildren(const engine::Node* n) {
    int count = 0;
    if (n)
        for (const engine::Node* c : n->children()) count += c->activeSelf() ? 1 : 0;
    return count;
}

} // namespace

TEST_P(DevGate, SpaceAndAChangeNothingInAPlayersGame) {
    const Case c = GetParam();
    const content::GameHandles game = content::BuildGame(scene(), {.dev = c.dev});
    EXPECT_EQ(scene().Find("[DevTools]") != nullptr, c.dev);
    EXPECT_EQ(scene().Find("BezierCoin") != nullptr, c.dev) << "the test coin in the yard";

    engine::Input::SetScript(engine::ParseInputScript("0.5 key Space\n"));
    Seconds(1.0);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.timeScaleAfterSpace);
    EXPECT_EQ(ActiveChildren(scene().Find("[UIManager]")->Find("CoinBurst")), c.coinsInBurst);

    // A resumes a paused game and flies the test coin in a developer's; in a player's it only
    // steers: the loader turns left and the clock keeps running.
    const float yaw = game.player->rotation().eulerAngles().y;
    engine::Input::FeedKey(engine::KeyCode::A, true);
    Seconds(0.5);
    engine::Input::FeedKey(engine::KeyCode::A, false);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    if (!c.dev) {
        EXPECT_NE(game.player->rotation().eulerAngles().y, yaw);
    }
}

INSTANTIATE_TEST_SUITE_P(PlainAndDev, DevGate, ::testing::Values(Case{false, 1.0f, 0}, Case{true, 0.0f, 10}),
                         [](const auto& param) { return param.param.dev ? "Dev" : "Plain"; });
