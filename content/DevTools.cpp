#include "content/DevTools.h"

#include "content/Palette.h"
#include "content/WorldParts.h"
#include "devtools/ContextMemuDemo.h"
#include "devtools/DrawLine.h"
#include "devtools/MarkerSwitch.h"
#include "devtools/ScreenShot.h"
#include "devtools/TestBezier.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/graphics/MeshBuilder.h"

#include <memory>

using engine::Node;
using engine::Vector3;

namespace content {
namespace {

// Behind the loader's start, in the camera's view: a low arc from left to right.
constexpr Vector3 kCurveStart{-1.6f, 0.6f, -4.0f};
constexpr Vector3 kCurveControl{0.0f, 2.8f, -4.0f};
constexpr Vector3 kCurveEnd{1.6f, 0.6f, -4.0f};
// The HUD coin is tiny; this makes it a coin one can see in the yard.
constexpr float kCoinScale = 18.0f;

Node* Handle(Node& parent, const char* name, Vector3 at) {
    Node* n = parent.scene().CreateNode(name, &parent);
    n->setLocalPosition(at);
    n->AddComponent<DrawLine>()->size = 0.12f;
    return n;
}

void AddCurveFlight(Node& tools) {
    Node* demo = tools.scene().CreateNode("BezierDemo", &tools);
    auto* flight = demo->AddComponent<TestBezier>();
    flight->startObj = Handle(*demo, "BezierStart", kCurveStart);
    flight->controlObj1 = Handle(*demo, "BezierControl", kCurveControl);
    flight->endObj = Handle(*demo, "BezierEnd", kCurveEnd);
    // Stood up and turned toward the camera, which looks down at the yard from behind.
    Node* coin = AddMesh(*demo, "BezierCoin", CoinMesh(), kCurveStart, engine::Quaternion::Euler(-40, 0, 0));
    coin->setLocalScale(Vector3::one() * kCoinScale);
    flight->obj = coin;
}

engine::Template MarkerTemplate() {
    static const MeshPtr mesh =
        std::make_shared<engine::Mesh>(engine::Shapes::Sphere(0.08f, 4, 8, palette::accent));
    return engine::Template("DevMarker", [](Node& root) { ShowMesh(root, mesh); });
}

} // namespace

void AddDevTools(engine::Scene& scene) {
    Node* tools = scene.CreateNode("[DevTools]");
    tools->AddComponent<ScreenShot>()->setUsingSingleScreenShot(true);
    tools->AddComponent<MarkerSwitch>();
    AddCurveFlight(*tools);
    auto* commands = tools->AddComponent<ContextMemuDemo>();
    commands->template_ = MarkerTemplate();
    commands->Parent = scene.CreateNode("Removed", tools);
}

} // namespace content
