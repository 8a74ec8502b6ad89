// Frame costs: percentiles read from the histogram, and what a frame counts as game work.
#include "platform/core/FrameCosts.h"
#include "platform/core/Application.h"
#include "platform/core/Core.h"

#include <gtest/gtest.h>

namespace {

using engine::TimeHistogram;

TEST(TimeHistogram, PercentilesAndMaximumOfKnownFrames) {
    TimeHistogram h;
    EXPECT_EQ(h.PercentileMs(0.5), 0.0) << "nothing added";
    // 98 frames of 0.1 ms, one of 3 ms, one of 40 ms (past the fine bins).
    for (int i = 0; i < 98; ++i) h.Add(0.0001);
    h.Add(0.003);
    h.Add(0.040);
    struct Case {
        double fraction, ms, tolerance;
    };
    for (const Case c : {Case{0.5, 0.1, 0.001}, {0.98, 0.1, 0.001}, {0.99, 3.0, 0.001}, {1.0, 40.0, 0.06}}) {
        SCOPED_TRACE(c.fraction);
        EXPECT_NEAR(h.PercentileMs(c.fraction), c.ms, c.tolerance);
    }
    EXPECT_DOUBLE_EQ(h.maxMs(), 40.0);
    EXPECT_NEAR(h.meanMs(), (98 * 0.1 + 3 + 40) / 100.0, 1e-9);
    h.Add(5.0); // beyond the last bin: kept in it, the maximum exact
    EXPECT_DOUBLE_EQ(h.maxMs(), 5000.0);
    EXPECT_LE(h.PercentileMs(1.0), 5000.0);
    h.Clear();
    EXPECT_EQ(h.count(), 0);
    EXPECT_EQ(h.maxMs(), 0.0);
}

// Burns CPU in its Update, the game's work, or in the drawing step.
class Burner : public engine::Component {
    ENGINE_COMPONENT(Burner)
public:
    void Update() override { Burn(0.002); }
    static void Burn(double seconds) {
        const double until = engine::ThreadCpuSeconds() + seconds;
        while (engine::ThreadCpuSeconds() < until) {
        }
    }
};

struct SlowDraw : engine::SceneSystem {
    explicit SlowDraw(engine::Scene&) {}
    void OnDraw(engine::Scene& scene) override {
        Burner::Burn(0.004);
        scene.NoteDrawn(7);
    }
    bool DrawsThisFrame() const override { return true; }
};

TEST(FrameCosts, DrawingIsTimedApartFromTheGamesWork) {
    engine::Scene scene;
    scene.CreateNode("burner")->AddComponent<Burner>();
    scene.System<SlowDraw>();
    engine::Application::SetWindowed(true);
    for (int i = 0; i < 5; ++i) scene.RunFrame(1.0f / 60.0f);
    engine::Application::SetWindowed(false);
    const engine::FrameCosts& costs = scene.frameCosts();
    EXPECT_EQ(costs.game.count(), 5);
    EXPECT_EQ(costs.drawnFrames, 5);
    EXPECT_DOUBLE_EQ(costs.meanDrawCalls(), 7.0);
    EXPECT_GE(costs.game.PercentileMs(0.5), 2.0);
    EXPECT_LT(costs.game.PercentileMs(0.5), 4.0) << "the drawing is not the game's work";
    EXPECT_GE(costs.draw.PercentileMs(0.5), 4.0);
}

} // namespace
