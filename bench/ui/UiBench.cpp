// What the screen UI costs a frame: building the triangles of a HUD-sized canvas, finding the
// button under a press, and the joystick's input step.
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Joystick.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawList.h"

#include <benchmark/benchmark.h>
#include <string>

using namespace engine;

namespace {

// Three counters, a level label, an upgrade panel of three rows and a settings button: about
// the game's HUD, with numbers that change every frame.
struct Hud {
    Scene scene;
    std::vector<Text*> counters;
    // The whole tree is built here and run for one frame, so a bench that makes a Hud before its
    // loop leaves the building untimed. The counters are plain pointers into the scene's nodes and
    // are good only while this Hud lives.
    Hud() {
        Node* root = scene.CreateNode("Canvas");
        root->AddComponent<Canvas>();
        for (int i = 0; i < 3; ++i) {
            Node* icon = scene.CreateNode("Icon", root);
            auto& rt = EnsureRectTransform(*icon);
            rt.SetAnchors({0, 1}, {0, 1});
            // The centres fall at x 180, 540 and 900, evenly across a width of 1080, and 100 below
            // the top edge.
            rt.setAnchoredPosition({180.0f + 360.0f * static_cast<float>(i), -100});
            icon->AddComponent<Image>()->setSprite(Sprites::Icon(SpriteIcon::Coin));
            Node* label = scene.CreateNode("Count", icon);
            EnsureRectTransform(*label).setSizeDelta({200, 60});
            auto* t = label->AddComponent<Text>();
            t->SetOutline(Color::black(), 3);
            counters.push_back(t);
        }
        Node* panel = scene.CreateNode("UpgradePanel", root);
        EnsureRectTransform(*panel).setSizeDelta({1000, 700});
        panel->AddComponent<Image>()->setSprite(Sprites::RoundedRect(30));
        for (int row = 0; row < 3; ++row) {
            Node* r = scene.CreateNode("Row", panel);
            EnsureRectTransform(*r).setAnchoredPosition({0, 200.0f - 200.0f * static_cast<float>(row)});
            r->AddComponent<Text>()->setText("Speed");
            Node* bar = scene.CreateNode("Process", r);
            // The three bars get fills of 0, 0.25 and 0.5, so an empty bar is among the cases
            // measured.
            bar->AddComponent<Image>()->setFillAmount(0.25f * static_cast<float>(row));
            Node* buy = scene.CreateNode("UpgradeBtn", r);
            EnsureRectTransform(*buy).setAnchoredPosition({350, 0});
            buy->AddComponent<Image>()->setSprite(Sprites::RoundedRect(20));
            buy->AddComponent<Button>();
            scene.CreateNode("Price", buy)->AddComponent<Text>()->setText("$1600");
        }
        Node* stick = scene.CreateNode("Joystick", root);
        EnsureRectTransform(*stick).Stretch();
        stick->AddComponent<Joystick>();
        // One frame runs here so that first-frame work stays out of the timed loops.
        scene.RunFrame(1.0f / 60.0f);
    }
};

void BM_BuildHudDrawList(benchmark::State& state) {
    Hud hud;
    UiDrawList list;
    int frame = 0;
    for (auto _ : state) {
        // The numbers run from 1000 to 1096 and start over, so the text differs at each pass while
        // it keeps four digits, and the amount to draw stays steady.
        for (Text* t : hud.counters) t->setText(std::to_string(1000 + frame % 97));
        ++frame;
        list.Build();
        benchmark::DoNotOptimize(list.vertices().data());
    }
    // Read after the loop, so both figures describe the last build alone and are not sums over the
    // passes.
    state.counters["vertices"] = static_cast<double>(list.vertices().size());
    state.counters["batches"] = static_cast<double>(list.batches().size());
}
BENCHMARK(BM_BuildHudDrawList);

void BM_ButtonUnderPress(benchmark::State& state) {
    // Nothing reads this variable, yet it must stay: ButtonAt takes no scene, and the buttons it
    // searches exist only while the Hud does.
    Hud hud;
    // With rectangles centred on their parents on a 1080x1920 screen, the middle row's buy button
    // is at 540 + 350 = 890 and 1920 / 2 = 960.
    for (auto _ : state) benchmark::DoNotOptimize(EventSystem::ButtonAt({890, 960}));
}
BENCHMARK(BM_ButtonUnderPress);

void BM_InputStepWhileDragging(benchmark::State& state) {
    Hud hud;
    // The position is fed before the button goes down, so the press begins at this point and the
    // moves below count as a drag from it.
    Input::FeedMousePosition({300, 400});
    Input::FeedMouseButton(0, true);
    auto& input = hud.scene.System<InputSystem>();
    float x = 300;
    for (auto _ : state) {
        // x climbs by one to 501 and then drops back to 300, so the pointer moves at each pass and
        // the input step never sees a finger at rest.
        x = x > 500 ? 300 : x + 1;
        Input::FeedMousePosition({x, 420});
        // The input system is called directly, which keeps the rest of a frame out of the figure.
        input.OnInput(hud.scene);
    }
}
BENCHMARK(BM_InputStepWhileDragging);

} // namespace
