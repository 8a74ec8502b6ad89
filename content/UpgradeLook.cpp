// A purchase is felt on the loader itself: a burst of sparks round it, "+N%" and the row's name
// rising over it, and a look that grows with its levels (a bigger bucket and higher bed rails for
// capacity, chrome stacks and stripes for speed; the heavier wheel sets are fitted for weight by
// the wheels' own switcher).
#include "content/UpgradeLook.h"

#include "content/ClearOfHud.h"
#include "content/Palette.h"
#include "content/ScreenParts.h"
#include "content/WorldParts.h"

#include "foundation/DataManager.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshBuilder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using engine::Node;
using engine::Quaternion;
using engine::Vector3;
namespace Shapes = engine::Shapes;

// Finds purchases by comparing the saved record's stats with those of the frame before, so nothing
// has to tell it about one. A rise starts the cheer, the stats' shares of their ranges decide how
// many parts show, and Animate then moves the sparks and the label by one shared clock.
class UpgradeLook : public engine::Component {
    ENGINE_COMPONENT(UpgradeLook)
public:
    // Shown one more per level of their row, in order.
    std::vector<engine::Ref<Node>> capacityParts;
    std::vector<engine::Ref<Node>> speedParts;
    // The sparks, children of one node over the loader, and the rising label with its text.
    engine::Ref<Node> burst;
    // Not a child of the loader, so Animate has to carry it along each frame.
    engine::Ref<Node> cheer;
    engine::Ref<engine::Text> cheerText;

    static constexpr float kCheerSeconds = 1.6f;
    // Must not exceed kCheerSeconds: Animate stops at that age, and sparks still flying then would
    // never be hidden.
    static constexpr float kBurstSeconds = 0.7f;
    static constexpr float kBurstReach = 3.5f;
    static constexpr float kCheerRise = 2.5f;

    void LateUpdate() override {
        const GameData* record = DataManager::gameData.get();
        // Without a record the animation waits too, and the last stats are kept for the next
        // comparison.
        if (!record) return;
        const Stats now{record->maxSpeed.ToFloat(), static_cast<float>(record->loadCarCount),
                        record->weight.ToFloat()};
        // The first frame with a record only stores its stats; otherwise levels already owned
        // would be cheered as new. If several stats rise in one frame, the last one checked gives
        // the label its text.
        if (watching_) {
            if (now.speed > last_.speed) Cheer(now.speed / last_.speed, "SPEED");
            if (now.capacity > last_.capacity) Cheer(now.capacity / last_.capacity, "CAPACITY");
            if (now.weight > last_.weight) Cheer(now.weight / last_.weight, "WEIGHT");
        }
        watching_ = true;
        last_ = now;
        // Set from the current value rather than on a rise, so the parts are right from the first
        // record on, and a stat that falls hides its parts without a cheer.
        ShowLevels(speedParts,
                   Share(now.speed, DataManager::minSpeed.ToFloat(), DataManager::maxSpeed.ToFloat()));
        ShowLevels(capacityParts, Share(now.capacity, static_cast<float>(DataManager::minLoadCarCount),
                                        DataManager::maxLoadCarCount.ToFloat()));
        Animate();
    }

private:
    struct Stats {
        float speed = 0, capacity = 0, weight = 0;
    };
    // Where a value stands in its range, from 0 to 1. An empty or reversed range gives 0 instead
    // of a division by zero.
    static float Share(float value, float lowest, float highest) {
        return highest > lowest ? std::clamp((value - lowest) / (highest - lowest), 0.0f, 1.0f) : 0.0f;
    }
    // Rounds the share to a number of parts and shows that many from the front. With four parts, a
    // share of 0.5 shows two, and the first one appears at 0.125, since a half rounds up. Only
    // nodes whose state differs are switched, so calling it each frame costs little.
    static void ShowLevels(const std::vector<engine::Ref<Node>>& parts, float share) {
        const auto shown = static_cast<std::size_t>(std::lround(share * static_cast<float>(parts.size())));
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (Node* n = parts[i].get(); n && n->activeSelf() != (i < shown)) n->SetActive(i < shown);
    }

    // The ratio is new value over old: 1.25 reads "+25%". Setting the age back to zero lets a
    // purchase made during a cheer restart it with its own text.
    void Cheer(float ratio, const char* row) {
        age_ = 0.0f;
        char text[48];
        std::snprintf(text, sizeof text, "+%d%% %s", static_cast<int>(std::lround((ratio - 1.0f) * 100.0f)),
                      row);
        if (engine::Text* t = cheerText.get()) t->setText(text);
        for (Node* n : {burst.get(), cheer.get()})
            if (n) n->SetActive(true);
    }

    void Animate() {
        if (age_ >= kCheerSeconds) return;
        // Advanced before it is used, so the frame that passes the end still runs with the shares
        // held at 1 and hides the nodes; the return above takes over from the next frame.
        age_ += engine::Time::deltaTime();
        const float t = std::min(age_ / kBurstSeconds, 1.0f);
        if (Node* b = burst.get()) {
            const int count = b->childCount();
            for (int i = 0; i < count; ++i) {
                // Spreads the sparks evenly round a circle, whatever their number. Halfway
                // through, each is 1.75 out, at the top of its 1.2 arc and half its size.
                const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
                Node* spark = b->GetChild(i);
                spark->setLocalPosition({std::sin(a) * kBurstReach * t, 1.2f * std::sin(t * 3.14159f),
                                         std::cos(a) * kBurstReach * t});
                spark->setLocalScale(Vector3::one() * (1.0f - t));
            }
            if (t >= 1.0f) b->SetActive(false);
        }
        if (Node* c = cheer.get()) {
            const float u = std::min(age_ / kCheerSeconds, 1.0f);
            // A world position, climbing from 5.5 to 8 above the loader as it drives.
            c->setPosition(node().position() + Vector3{0, 5.5f + kCheerRise * u, 0});
            // Facing the way the camera faces keeps the label flat to the screen.
            if (const engine::Camera* camera = engine::Camera::main())
                c->setRotation(Quaternion::LookRotation(camera->node().forward()));
            if (engine::Text* text = cheerText.get()) {
                engine::Color colour = palette::progress;
                // Fades slowly at first: still 0.75 opaque at half time.
                colour.a = 1.0f - u * u;
                text->setColor(colour);
            }
            if (u >= 1.0f) c->SetActive(false);
        }
    }

    bool watching_ = false;
    Stats last_;
    // Starts far past the end, so nothing plays before the first cheer.
    float age_ = 1e9f;
};

namespace content {
namespace {

// Parts start hidden; ShowLevels turns them on.
Node* LookPart(Node& parent, const char* name, MeshPtr mesh, Vector3 at) {
    Node* n = AddMesh(parent, name, mesh, at);
    n->SetActive(false);
    return n;
}

MeshPtr Built(engine::MeshBuilder& b, const char* name) {
    return b.BuildShared(name);
}

} // namespace

// The order in which parts are added below is the order in which levels reveal them.
void AddUpgradeLook(Node& player) {
    engine::Scene& scene = player.scene();
    auto* look = player.AddComponent<UpgradeLook>();
    Node* body = player.Find("Body");
    // Without a "Body" child the parts hang on the loader itself.
    Node& on = body ? *body : player;

    // Capacity: the bucket grows a size, then the bed's rails rise a step each level.
    {
        engine::MeshBuilder b;
        b.Add(Shapes::Wedge({2.9f, 1.05f, 1.15f}, palette::loaderTrim.Shade(1.6f)));
        b.Add(Shapes::Box({2.9f, 0.1f, 0.24f}, palette::chrome), {{0, -0.42f, 0.5f}});
        look->capacityParts.emplace_back(LookPart(on, "BigBucket", Built(b, "bigBucket"), {0, 0.6f, 2.95f}));
    }
    for (int level = 0; level < 3; ++level) {
        engine::MeshBuilder b;
        // Rails at 1.86, 2.16 and 2.46. The posts are 0.3 tall and end at their rail, so each tier
        // stands on the one below; a new step height needs new posts.
        const float y = 1.86f + 0.3f * static_cast<float>(level);
        for (float sx : {-1.0f, 1.0f})
            b.Add(Shapes::Box({0.1f, 0.1f, 2.4f}, palette::accent), {{sx * 1.14f, y, -0.95f}});
        b.Add(Shapes::Box({2.4f, 0.1f, 0.1f}, palette::accent), {{0, y, -2.09f}});
        for (float sx : {-1.0f, 1.0f})
            for (float z : {0.2f, -2.09f})
                b.Add(Shapes::Box({0.1f, 0.3f, 0.1f}, palette::chrome), {{sx * 1.14f, y - 0.15f, z}});
        look->capacityParts.emplace_back(LookPart(on, "BedRail", Built(b, "bedRail"), {}));
    }
    // Speed: chrome stacks behind the cab, then stripes down its sides.
    {
        engine::MeshBuilder b;
        for (float sx : {-0.6f, 0.6f})
            b.Add(Shapes::Cylinder(0.1f, 1.1f, 8, palette::chrome), {{sx, 2.55f, 0.15f}});
        look->speedParts.emplace_back(LookPart(on, "Stacks", Built(b, "stacks"), {}));
    }
    for (int level = 0; level < 3; ++level) {
        engine::MeshBuilder b;
        const float y = 1.35f + 0.22f * static_cast<float>(level);
        for (float sx : {-1.0f, 1.0f})
            b.Add(Shapes::Box({0.03f, 0.1f, 1.3f}, palette::accent), {{sx * 0.92f, y, 0.95f}});
        look->speedParts.emplace_back(LookPart(on, "Stripe", Built(b, "stripe"), {}));
    }

    Node* burst = scene.CreateNode("UpgradeBurst", &player);
    burst->setLocalPosition({0, 2.0f, 0});
    engine::MeshBuilder spark;
    spark.Add(Shapes::Box({0.35f, 0.35f, 0.35f}, palette::coin));
    // One mesh serves all the sparks.
    const MeshPtr sparkMesh = spark.BuildShared("spark");
    // Animate counts the children, so the number can change here alone. It never turns them, so
    // these angles last.
    for (int i = 0; i < 14; ++i)
        AddMesh(*burst, "Spark", sparkMesh, {}, Quaternion::Euler(45, static_cast<float>(i) * 25.0f, 0));
    burst->SetActive(false);
    look->burst = burst;

    Node* cheer = scene.CreateNode("UpgradeCheer");
    cheer->AddComponent<engine::Canvas>()->setRenderMode(engine::Canvas::RenderMode::WorldSpace);
    cheer->GetComponent<engine::Canvas>()->setOverlay(true);
    engine::EnsureRectTransform(*cheer).setSizeDelta({600, 120});
    // Brings the 600 by 120 canvas down to about 13.2 by 2.6 world units.
    cheer->setLocalScale(Vector3::one() * 0.022f);
    // Moved over the loader by the look first (the loader's node is older), then kept whole on the
    // screen.
    cheer->AddComponent<ClearOfHud>();
    Node* text = scene.CreateNode("Text", cheer);
    engine::EnsureRectTransform(*text).setSizeDelta({600, 120});
    look->cheerText = &AddText(*text, "", 84);
    cheer->SetActive(false);
    look->cheer = cheer;
}

} // namespace content
