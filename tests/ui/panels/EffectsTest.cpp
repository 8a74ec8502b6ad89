// The coin burst, the world label that faces the camera, and the direction holder.
#include "tests/ui/panels/PanelScene.h"

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/CoinEffectMgr.h"
#include "ui/ShowUI.h"
#include "ui/UICurrencyCollect.h"
#include "ui/UIDirectionControl.h"

#include <string>

using engine::Vector2;
using engine::Vector3;

namespace {

// Compares by distance, for positions and directions that pass through cameras, parents or tweens
// and pick up rounding errors. The tolerance itself already counts as too far.
bool Near(Vector3 a, Vector3 b, float tolerance = 0.01f) {
    return (a - b).magnitude() < tolerance;
}

// Keeps the UI root and the target of the latest Burst call, so a test can move the target or
// inspect the canvas after the build.
class EffectTests : public PanelScene {
protected:
    engine::Camera* MainCamera() {
        engine::Node* n = Node("Main Camera");
        n->setTag("MainCamera");
        return n->AddComponent<engine::Camera>();
    }
    // `flies` is captured by value because the lambda runs later, when a coin is made from the
    // template, after this call has returned. Without UICurrencyCollect the coin is still created
    // but has nothing to move it.
    static engine::Template CoinTemplate(bool flies = true) {
        return {"UICoin", [flies](engine::Node& coin) {
                    engine::EnsureRectTransform(coin);
                    coin.AddComponent<engine::Image>();
                    coin.AddComponent<engine::CanvasGroup>();
                    if (flies) coin.AddComponent<UICurrencyCollect>();
                }};
    }
    // A burst manager on a UI node (or, with `inWorld`, on a world object at `where`) flying to a
    // target at the top left of the screen canvas.
    CoinEffectMgr* Burst(bool inWorld, int num, Vector3 where = {}, bool flies = true) {
        CoinEffectMgr* mgr = nullptr;
        root = BuildUI([&](engine::Node& ui) {
            ui.AddComponent<engine::Canvas>();
            target = UiNode("CoinsIcon", ui);
            // The world host has no parent and so stands outside the canvas, while the UI host is
            // a child of it. This difference decides whether coins gather under the manager or
            // under a separate coin parent.
            engine::Node* host = inWorld ? Node("Crusher") : UiNode("Burst", ui);
            host->setPosition(where);
            mgr = host->AddComponent<CoinEffectMgr>();
            mgr->Coin = CoinTemplate(flies);
            mgr->num = num;
            mgr->targetPos = target;
        });
        // The target is read when a burst starts, so placing it after the build is early enough
        // for the tests, which launch later.
        target->setPosition({100, 1800, 0});
        return mgr;
    }
    engine::Node* root = nullptr;
    engine::Node* target = nullptr;
};

} // namespace

TEST_F(EffectTests, CanvasPositionIsMeasuredFromTheCanvasCentre) {
    engine::Camera* camera = MainCamera();
    // Away from the origin, so that a conversion ignoring the camera's position would fail.
    camera->node().setPosition({3, 2, -5});
    engine::Node* canvasNode = Node("Canvas");
    auto& rect = engine::EnsureRectTransform(*canvasNode);
    rect.setSizeDelta({1080, 1920});
    struct Case {
        Vector3 viewport;
        Vector2 expected;
    };
    // The expected value is the viewport point minus one half, times the canvas size: (0.25, 0.75)
    // gives -0.25 * 1080 = -270 and 0.25 * 1920 = 480. The depths differ between rows because
    // depth must not affect the result.
    const Case cases[] = {
        {{0.5f, 0.5f, 10}, {0, 0}},
        {{0, 0, 10}, {-540, -960}},
        {{1, 1, 4}, {540, 960}},
        {{0.25f, 0.75f, 7}, {-270, 480}},
    };
    for (const Case& c : cases) {
        // A round trip: the camera turns the viewport point into a world point, and the function
        // under test has to bring it back to the same place on the canvas.
        const Vector2 got =
            CoinEffectMgr::WorldToCanvasPosition(rect, *camera, camera->ViewportToWorldPoint(c.viewport));
        EXPECT_NEAR(got.x, c.expected.x, 0.05f);
        EXPECT_NEAR(got.y, c.expected.y, 0.05f);
    }
}

TEST_F(EffectTests, FlyParamScalesBothLegs) {
    // Each row holds the parameter, then the expected t1 and t2, which are six times and twice the
    // parameter: 0.1 gives 0.6 and 0.2.
    const float cases[][3] = {{1, 6, 2}, {0.1f, 0.6f, 0.2f}, {0, 0, 0}};
    UICurrencyCollect coin;
    for (const auto& c : cases) {
        coin.SetFlyParam(c[0]);
        EXPECT_FLOAT_EQ(coin.t1, c[1]);
        EXPECT_FLOAT_EQ(coin.t2, c[2]);
    }
}

// The Space key starts a burst from a UI element: every coin starts at the element, ends at the
// target's launch-time position, fades out on the way and stays there.
TEST_F(EffectTests, SpaceStartsABurstThatEndsTransparentAtTheTarget) {
    CoinEffectMgr* mgr = Burst(false, 3);
    // Leads to legs of 0.6 and 0.2 seconds, checked on each coin below; the waits in this test are
    // chosen around them.
    mgr->time = 0.1f;
    mgr->node().setPosition({540, 900, 0});
    Frames(1);
    engine::Log::setEnabled(true); // the registry switched it off
    engine::LogCapture log;
    engine::Input::PressKey(engine::KeyCode::Space);
    Frames(1);
    EXPECT_TRUE(log.Contains("111111111111"));
    ASSERT_EQ(mgr->node().childCount(), 3);
    // Copied before the target moves, since the landing is compared with where the target stood at
    // launch.
    const Vector3 launchTarget = target->position();
    target->setPosition({0, 0, 0}); // moving the target after launch does not move the landing
    for (engine::Node* coin : mgr->node().children()) {
        EXPECT_FLOAT_EQ(coin->GetComponent<UICurrencyCollect>()->t1, 0.6f);
        EXPECT_FLOAT_EQ(coin->GetComponent<UICurrencyCollect>()->t2, 0.2f);
    }
    Seconds(0.6);
    for (engine::Node* coin : mgr->node().children())
        EXPECT_FLOAT_EQ(coin->GetComponent<engine::CanvasGroup>()->alpha(), 1.0f)
            << "faded before the last leg";
    // Brings the wait to 1.3 seconds, past the 0.6 + 0.2 = 0.8 seconds of both legs, so the coins
    // have come to rest.
    Seconds(0.7);
    for (engine::Node* coin : mgr->node().children()) {
        EXPECT_TRUE(Near(coin->position(), launchTarget)) << coin->position();
        EXPECT_FLOAT_EQ(coin->GetComponent<engine::CanvasGroup>()->alpha(), 0.0f);
        EXPECT_TRUE(coin->activeSelf());
    }
    // The last child of a parent is drawn last, hence on top.
    EXPECT_EQ(mgr->node().GetSiblingIndex(), mgr->node().parent()->childCount() - 1)
        << "the burst draws above the rest of the UI";
}

// The canvas grows with the window; the coins grow with it.
TEST_F(EffectTests, CoinsOfABurstTakeTheSameShareOfTheScreenAtEveryWindowSize) {
    for (const bool inWorld : {false, true}) {
        SCOPED_TRACE(inWorld ? "from the world" : "from the UI");
        // Negative means that no size has been measured yet. The first pass only stores its share,
        // and each later pass is compared with the one before it.
        float share = -1.0f;
        // All three sizes have the same 9:16 shape, so the width alone is enough to measure the
        // share.
        for (const Vector2 screen : {Vector2{1080, 1920}, Vector2{540, 960}, Vector2{1620, 2880}}) {
            // Each size needs a fresh scene, so the fixture is restarted by hand. The final scene
            // is left for the framework's own TearDown.
            TearDown();
            SetUp();
            engine::Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
            if (inWorld) MainCamera();
            CoinEffectMgr* mgr = Burst(inWorld, 1);
            // The canvas must be fitted to the new size before the launch, since the coins' scale
            // on screen depends on the canvas above them.
            root->GetComponent<engine::Canvas>()->FitToScreen();
            mgr->StartEffect();
            engine::Node* coins = inWorld ? scene().Find(CoinEffectMgr::kCoinParent) : &mgr->node();
            ASSERT_EQ(coins->childCount(), 1);
            // The lossy scale includes the scale of every parent. A coin that ignored the window
            // would keep the same scale and so double its share when the width drops from 1080 to
            // 540.
            const float now = coins->GetChild(0)->lossyScale().x / screen.x;
            if (share >= 0.0f) {
                EXPECT_NEAR(now, share, 1e-6f) << screen.x;
            }
            share = now;
        }
    }
}

TEST_F(EffectTests, CoinsOfABurstFromTheUiStartAtTheElement) {
    CoinEffectMgr* mgr = Burst(false, 2);
    mgr->node().setPosition({300, 700, 0});
    Frames(1);
    mgr->StartEffect();
    ASSERT_EQ(mgr->node().childCount(), 2);
    for (engine::Node* coin : mgr->node().children()) {
        // Checked straight after the launch, before a frame can move the coins. A zero local
        // position shows that they start on the manager's own node, and the world position
        // confirms where that is.
        EXPECT_EQ(coin->localPosition(), Vector3::zero());
        EXPECT_TRUE(Near(coin->position(), {300, 700, 0}));
    }
}

TEST_F(EffectTests, ABurstFromTheUiClearsTheCoinsOfTheOneBefore) {
    CoinEffectMgr* mgr = Burst(false, 2);
    Frames(1);
    mgr->StartEffect();
    Frames(120);
    mgr->StartEffect();
    // Gives the old coins a frame to go before counting; if they stayed, the count would be 4.
    Frames(1);
    EXPECT_EQ(mgr->node().childCount(), 2);
}

TEST_F(EffectTests, ABurstFromTheWorldGathersUnderCoinParentWhereTheCameraSeesIt) {
    engine::Camera* camera = MainCamera();
    CoinEffectMgr* mgr = Burst(true, 2);
    Frames(1);
    // The lower left corner of the view, which must come out as minus half the canvas size on both
    // axes, because anchored positions are measured from the centre.
    mgr->node().setPosition(camera->ViewportToWorldPoint({0, 0, 12}));
    mgr->StartEffect();
    engine::Node* coinParent = scene().Find(CoinEffectMgr::kCoinParent);
    ASSERT_NE(coinParent, nullptr);
    EXPECT_EQ(coinParent->parent(), root);
    const Vector2 size = root->GetComponent<engine::RectTransform>()->size();
    const Vector2 at = coinParent->GetComponent<engine::RectTransform>()->anchoredPosition();
    EXPECT_NEAR(at.x, -size.x / 2, 0.05f);
    EXPECT_NEAR(at.y, -size.y / 2, 0.05f);
    ASSERT_EQ(coinParent->childCount(), 2);
    // A Ref can be tested after its node is destroyed, which the check below relies on; a raw
    // pointer would dangle.
    const engine::Ref<engine::Node> first = coinParent->GetChild(0);

    // A second burst clears the coins of the first at the end of its frame.
    mgr->node().setPosition(camera->ViewportToWorldPoint({0.5f, 0.5f, 12}));
    mgr->StartEffect();
    EXPECT_EQ(coinParent->childCount(), 4);
    Frames(1);
    EXPECT_FALSE(first);
    EXPECT_EQ(coinParent->childCount(), 2);
    // The coin parent is reused and moved by the second burst, not replaced by a new node.
    EXPECT_EQ(scene().Find(CoinEffectMgr::kCoinParent), coinParent);
    EXPECT_TRUE(Near(Vector3(coinParent->GetComponent<engine::RectTransform>()->anchoredPosition()), {}));
}

TEST_F(EffectTests, AnEmptyBurstStillPlacesCoinParentAndACoinThatCannotFlyOnlySaysSo) {
    MainCamera();
    CoinEffectMgr* mgr = Burst(true, 0);
    Frames(1);
    engine::Log::setEnabled(true);
    engine::LogCapture log;
    mgr->StartEffect();
    engine::Node* coinParent = scene().Find(CoinEffectMgr::kCoinParent);
    ASSERT_NE(coinParent, nullptr);
    EXPECT_EQ(coinParent->childCount(), 0);

    // The manager is already awake and has run a burst, so this relies on Coin and num being read
    // at every start.
    mgr->Coin = CoinTemplate(false);
    mgr->num = 1;
    mgr->StartEffect();
    EXPECT_TRUE(log.Contains("222222222222222233333:UICoin"));
    Seconds(1);
    ASSERT_EQ(coinParent->childCount(), 1);
    // A full second later the coin still lies where it was created: the launch logged the problem
    // and left it alone.
    EXPECT_EQ(coinParent->GetChild(0)->localPosition(), Vector3::zero());
}

TEST_F(EffectTests, WithoutAUiRootABurstMakesItsOwnCanvas) {
    MainCamera();
    // BuildUI is not used here, so there is no UI root and no canvas in the scene before the
    // burst.
    engine::Node* host = Node("Crusher");
    auto* mgr = host->AddComponent<CoinEffectMgr>();
    mgr->Coin = CoinTemplate();
    mgr->num = 1;
    mgr->targetPos = Node("Goal");
    Frames(1);
    mgr->StartEffect();
    engine::Node* canvas = scene().Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_NE(canvas->GetComponent<engine::Canvas>(), nullptr);
    EXPECT_EQ(scene().Find(CoinEffectMgr::kCoinParent)->parent(), canvas);
}

namespace {

class ShowUITests : public PanelScene {
protected:
    // Camera, label and anchor are built in the same scope as ShowUI, so its references are set
    // before it wakes. The frame at the end lets it run once, and tests can then read camTrans, up
    // and down.
    ShowUI* Label(const char* upper = "5", const char* lower = "4") {
        ShowUI* show = nullptr;
        BuildUI([&](engine::Node&) {
            camera = Node("Main Camera");
            camera->setTag("MainCamera");
            camera->AddComponent<engine::Camera>();
            engine::Node* label = Node("Rate");
            label->AddComponent<engine::Canvas>()->setRenderMode(engine::Canvas::RenderMode::WorldSpace);
            TextOn("UpText", *label, upper);
            TextOn("DownText", *label, lower);
            show = Node("Factory")->AddComponent<ShowUI>();
            show->uiPre = label;
            show->showPos = Node("Anchor");
        });
        Frames(1);
        return show;
    }
    engine::Node* camera = nullptr;
};

} // namespace

TEST_F(ShowUITests, TradesOnlyWhenIronIsHeldAndTheStockHasRoom) {
    struct Case {
        std::int32_t iron, stock;
        std::int32_t ironAfter, stockAfter;
    };
    // A trade takes 5 iron and adds 4 stock, provided iron is above 0 and stock below 100. The
    // rows sit on both sides of each limit: 0 and 1 iron, 100 and 99 stock. The amounts are
    // applied whole, so 3 iron with stock 99 becomes -2 and 103.
    const Case cases[] = {{0, 10, 0, 10}, {3, 100, 3, 100}, {3, 99, -2, 103}, {1, 0, -4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.iron) + " iron, stock " + std::to_string(c.stock));
        TearDown();
        SetUp();
        ShowUI* show = Label();
        engine::Log::setEnabled(true);
        engine::LogCapture log;
        // Fetched after Label, because each pass builds a new DataManager.
        GameData& record = *DataManager::gameData;
        record.iron = c.iron;
        record.FactoryData->CurrentCapacity = c.stock;
        show->Create();
        // Expected in every row: the message appears whether or not a trade takes place.
        EXPECT_TRUE(log.Contains("cccc"));
        EXPECT_EQ(record.iron, c.ironAfter);
        EXPECT_EQ(record.FactoryData->CurrentCapacity, c.stockAfter);
    }
}

TEST_F(ShowUITests, TheLabelFollowsAMovingAnchorFacingTheWayTheCameraLooks) {
    ShowUI* show = Label();
    EXPECT_EQ(show->camTrans.get(), camera);
    EXPECT_EQ(show->up->text(), "5");
    EXPECT_EQ(show->down->text(), "4");
    for (int i = 0; i < 5; ++i) {
        // Anchor and camera both change on each pass, so a label that was placed only once would
        // fail from the second pass on.
        show->showPos->setPosition({1.5f * static_cast<float>(i), 2, -3.0f * static_cast<float>(i)});
        camera->setRotation(engine::Quaternion::Euler(40, 20.0f * static_cast<float>(i), 0));
        Steps(1);
        EXPECT_TRUE(Near(show->uiPre->position(), show->showPos->position(), 1e-4f));
        EXPECT_TRUE(Near(show->uiPre->forward(), camera->forward(), 1e-4f));
        // The anchor itself is turned as well, not just the label.
        EXPECT_TRUE(Near(show->showPos->forward(), camera->forward(), 1e-4f));
    }
}

TEST_F(EffectTests, ADirectionHolderKeepsItsParentsFirstLocalRotationAsItsWorldRotation) {
    engine::Node* parent = Node("Pad");
    // Set before the holder exists, because the holder keeps the parent's local rotation as it
    // finds it at the start.
    parent->setLocalRotation(engine::Quaternion::Euler(0, 30, 0));
    engine::Node* label = Node("Label", parent);
    label->AddComponent<UIDirectionControl>();
    Frames(1);
    const engine::Quaternion held = engine::Quaternion::Euler(0, 30, 0);
    // The last turn puts the parent back to no rotation at all, and the label must still point 30
    // degrees round.
    for (Vector3 turn : {Vector3{0, 90, 0}, Vector3{20, -45, 10}, Vector3{0, 0, 0}}) {
        parent->setLocalRotation(engine::Quaternion::Euler(turn));
        Frames(1);
        EXPECT_TRUE(Near(label->forward(), held * Vector3::forward(), 1e-4f));
        // Forward alone would leave the roll about that axis unchecked; forward and up together
        // fix the whole rotation.
        EXPECT_TRUE(Near(label->up(), held * Vector3::up(), 1e-4f));
    }
}
