// What the player's panels cost per physics step: the upgrade panel counting the three HUD
// numbers toward the record, and a world label following its anchor.
#include "foundation/DataManager.h"
#include "foundation/FuncManager.h"
#include "platform/core/Scene.h"
#include "platform/graphics/Camera.h"
#include "platform/store/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/ShowUI.h"
#include "ui/UpgradePanel.h"

#include <benchmark/benchmark.h>
#include <string>

using engine::Node;

namespace {

// Gives the node a RectTransform before handing it back, so callers add an Image, Button or Text
// to a node that already has its rectangle.
Node* UiNode(engine::Scene& scene, const std::string& name, Node* parent) {
    Node* n = scene.CreateNode(name, parent);
    n->AddComponent<engine::RectTransform>();
    return n;
}

// The managers the panel reads, and the panel with its three rows and counters.
struct PanelScene {
    engine::Scene scene;
    UpgradePanel* panel = nullptr;
    PanelScene() {
        engine::Settings::UseMemory();
        // Stays open until the constructor returns, so the whole tree is built and the panel's
        // counters and target are assigned inside it.
        engine::Scene::BuildScope scope(scene);
        Node* registry = scene.CreateNode("[FuncManager]");
        registry->AddComponent<FuncManager>();
        scene.CreateNode("DataManager", registry)->AddComponent<DataManager>();
        Node* root = UiNode(scene, "[UIManager]", nullptr);
        Node* panelNode = UiNode(scene, "UpgradePanel", root);
        for (const char* row : {"Speed", "Capacity", "Weight"}) {
            Node* r = UiNode(scene, row, panelNode);
            UiNode(scene, "Process", r)->AddComponent<engine::Image>();
            Node* buy = UiNode(scene, "UpgradeBtn", r);
            buy->AddComponent<engine::Button>();
            UiNode(scene, "Price", buy)->AddComponent<engine::Text>();
        }
        UiNode(scene, "CloseBtn", panelNode)->AddComponent<engine::Button>();
        // Added after the rows and the close button exist; the counters and the target have to
        // wait, since they are set through the pointer this returns.
        panel = panelNode->AddComponent<UpgradePanel>();
        // Walks the addresses of the panel's three fields, so each gets a Text of its own although
        // the nodes share one name.
        for (auto* counter : {&panel->CoinCount, &panel->IronCount, &panel->PartCount})
            *counter = UiNode(scene, "Count", root)->AddComponent<engine::Text>();
        panel->target = UiNode(scene, "Shown", root);
    }
};

void BM_CountersStep(benchmark::State& state) {
    PanelScene s;
    s.scene.RunFrame(0.02f);
    // Bound once, after a frame has run on the finished scene; the loop then writes the targets
    // straight into the shared record.
    GameData& record = *DataManager::gameData;
    // The count goes up before the sign is picked: the first pass sees 1 / 4096 = 0 and sets
    // 100000, pass 4097 sees 4097 / 4096 = 1 and sets -100000.
    std::int64_t steps = 0;
    for (auto _ : state) {
        // Far targets that swap sides now and then keep all three labels counting.
        if (steps++ % 4096 == 0)
            record.money = record.iron = record.part = (steps / 4096 % 2) ? -100000 : 100000;
        // Called directly rather than through RunFrame, so the timing leaves out the rest of the
        // scene's frame.
        s.panel->FixedUpdate();
    }
    benchmark::DoNotOptimize(s.panel->CoinCount->text().data());
}
BENCHMARK(BM_CountersStep);

void BM_WorldLabelStep(benchmark::State& state) {
    engine::Scene scene;
    Node* cam = scene.CreateNode("Main Camera");
    cam->setTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    Node* label = scene.CreateNode("Rate");
    scene.CreateNode("UpText", label)->AddComponent<engine::Text>()->setText("5");
    scene.CreateNode("DownText", label)->AddComponent<engine::Text>()->setText("4");
    auto* show = scene.CreateNode("Factory")->AddComponent<ShowUI>();
    show->uiPre = label;
    show->showPos = scene.CreateNode("Anchor");
    scene.RunFrame(0.02f);
    float t = 0;
    for (auto _ : state) {
        // The anchor moves before each call, by 0.01 along x and -0.01 along z, so Show is not
        // handed the same position twice running.
        show->showPos->setPosition({t, 1, -t});
        t += 0.01f;
        show->Show();
    }
    benchmark::DoNotOptimize(label->position());
}
BENCHMARK(BM_WorldLabelStep);

} // namespace
