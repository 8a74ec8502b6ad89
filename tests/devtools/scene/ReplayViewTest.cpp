// The replay's line over the game's own screen: it must hide nothing the player saw, on any shape
// of phone.
#include "content/Game.h"

#include "devtools/ReplayView.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/support/TestScene.h"

#include <string>
#include <vector>

namespace {

// The comparisons are strict, so rectangles that merely touch do not overlap: one spanning x 0 to
// 10 and one starting at 10 give 10 < 10, which is false.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Climbs to the root and joins the names on the way back, as in "Root/Panel/Label", so a failure
// tells which graphic was covered.
std::string PathOf(const engine::Node& n) {
    return n.parent() ? PathOf(*n.parent()) + "/" + n.name() : n.name();
}

class ReplayLine : public TestScene {
protected:
    // The screen's size and insets are not part of the scene, so they are put back here for
    // whatever runs next.
    void TearDown() override {
        engine::Screen::SetSize(1080, 1920);
        engine::Screen::SetSafeInsets({});
        TestScene::TearDown();
    }
};

} // namespace

TEST_F(ReplayLine, CoversNothingTheHudShowsAtEveryShape) {
    content::BuildGame(scene(), {});
    engine::Node* view = scene().CreateNode("[ReplayView]");
    auto* replay = view->AddComponent<ReplayView>();
    // The speed shows up in the label as "REPLAY 4x", which is looked for below.
    replay->speed = 4.0;
    replay->recordedSeconds = 612.5;
    struct Shape {
        int width, height;
        engine::ScreenInsets insets;
    };
    // 390 by 844 appears with and without insets, so both the safe area and the bare screen are
    // tried; the others run from narrow and tall to nearly square.
    const Shape shapes[] = {{390, 844, {0, 47, 0, 34}}, {390, 844, {}},  {360, 640, {}},
                            {1080, 1920, {}},           {768, 1024, {}}, {1179, 2556, {0, 59, 0, 34}}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        engine::Screen::SetSize(shape.width, shape.height);
        engine::Screen::SetSafeInsets(shape.insets);
        // Gives the game and the line time to lay themselves out for the new size before
        // rectangles are read.
        Seconds(0.5);
        engine::Node* line = view->Find("ReplayLine");
        ASSERT_NE(line, nullptr);
        const engine::Rect pill = line->GetComponent<engine::RectTransform>()->worldRect();
        // The words lie inside their pill, and the pill inside the screen's safe area.
        const auto* words = line->Find("Text")->GetComponent<engine::Text>();
        EXPECT_NE(words->text().find("REPLAY 4x"), std::string::npos);
        // preferredSize is in the text's own units while the pill's rectangle is in world units;
        // the scale makes them comparable.
        const float scale = line->lossyScale().x;
        EXPECT_LE(words->preferredSize().x * scale, pill.width);
        EXPECT_LE(words->preferredSize().y * scale, pill.height);
        const engine::ScreenArea safe = engine::Screen::safeArea();
        EXPECT_GE(pill.x, static_cast<float>(safe.x));
        EXPECT_LE(pill.y + pill.height, static_cast<float>(safe.y + safe.height));

        // Guards against an empty pass: if the walk below found no graphics, no overlap would be
        // tested and the shape would seem fine.
        int looked = 0;
        bool sawLevel = false;
        std::vector<engine::Canvas*> canvases;
        engine::Canvas::Collect(canvases);
        for (engine::Canvas* canvas : canvases) {
            // The replay's own canvas is left out because the pill would overlap itself, and
            // world-space canvases because their rectangles are not screen positions.
            if (!canvas->isScreenSpace() || &canvas->node() == view) continue;
            for (engine::Graphic* g : canvas->node().GetComponentsInChildren<engine::Graphic>()) {
                // A graphic that is switched off, fully transparent or without area shows the
                // player nothing, so covering it does no harm.
                if (!g->isActiveAndEnabled() || g->color().a <= 0.0f) continue;
                const engine::Rect r = g->node().GetComponent<engine::RectTransform>()->worldRect();
                if (r.width <= 0.0f || r.height <= 0.0f) continue;
                ++looked;
                sawLevel = sawLevel || g->node().name() == "LevelText";
                EXPECT_FALSE(Overlap(pill, r)) << "covers " << PathOf(g->node());
            }
        }
        EXPECT_TRUE(sawLevel) << "the level label is among what the HUD shows";
        EXPECT_GT(looked, 10);
    }
}
