/*
 * Checks tweens of colour and alpha on images, texts, materials and canvas groups with one shared
 * set of steps. A maker adds the element to a node and returns three functions that start the
 * tween, read the value as a colour, and destroy what the tween depends on. The tests run these
 * through frames and compare the values, so a new kind of target needs a maker and a table row.
 */
#include "TweenFixture.h"

#include "platform/graphics/Material.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <functional>
#include <memory>

using engine::Color;
using engine::Node;
using engine::Tween;
using engine::Tweens;

namespace {

// Each case tweens one kind of colour from white to (0, 0.5, 1, 0), or an alpha from 1 to 0,
// and reads it back as a colour.
struct Target {
    std::function<Tween*(Node&)> make;
    std::function<Color()> read;
    std::function<void(engine::Scene&)> destroy; // takes away what the tween lives by
};

using Maker = std::function<Target(Node&)>;

// Compares each channel with a small tolerance, as the values are reached through float steps.
void ExpectColor(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

const Color kTo{0, 0.5f, 1, 0};

Target ImageTarget(Node& node) {
    auto* image = node.AddComponent<engine::Image>();
    return {[image](Node&) { return Tweens::Color(*image, kTo, 1); }, [image] { return image->color(); },
            [image](engine::Scene& s) { s.Destroy(image); }};
}

Target TextTarget(Node& node) {
    auto* text = node.AddComponent<engine::Text>();
    return {[text](Node&) { return Tweens::Color(*text, kTo, 1); }, [text] { return text->color(); },
            [text](engine::Scene& s) { s.Destroy(text); }};
}

// The material is no component of a node, so the tween is tied to an owner node, and destroying
// that node is what must stop it. The node is captured by reference and has to be alive when
// destroy is called.
Target MaterialTarget(Node& node) {
    auto material = engine::Material::Create();
    return {[material](Node& owner) { return Tweens::Color(material, owner, kTo, 1); },
            [material] { return material->color(); }, [&node](engine::Scene& s) { s.Destroy(&node); }};
}

Target GroupTarget(Node& node) {
    auto* group = node.AddComponent<engine::CanvasGroup>();
    return {[group](Node&) { return Tweens::Fade(*group, 0, 1); },
            [group] {
                // Wraps the alpha in white, so that a group can be compared by the same code as
                // the real colours.
                return Color{1, 1, 1, group->alpha()};
            },
            [group](engine::Scene& s) { s.Destroy(group); }};
}

} // namespace

using ColorTween = TweenFixture;

TEST_F(ColorTween, ImageTextMaterialColoursAndCanvasGroupAlphaPassHalfwayAndEnd) {
    struct Case {
        const char* name;
        Maker target;
        Color half, end;
    };
    const Case cases[] = {
        {"image", ImageTarget, {0.5f, 0.75f, 1, 0.5f}, kTo},
        {"text", TextTarget, {0.5f, 0.75f, 1, 0.5f}, kTo},
        {"material", MaterialTarget, {0.5f, 0.75f, 1, 0.5f}, kTo},
        {"canvas group", GroupTarget, {1, 1, 1, 0.5f}, {1, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = MakeNode("element");
        const Target t = c.target(*node);
        bool done = false;
        t.make(*node)->OnComplete([&] { done = true; });
        // Five of the ten frames that the one-second tween takes. Green goes from 1 to 0.5 and
        // stands at 0.75, while blue stays at 1 throughout.
        Frames(5);
        ExpectColor(t.read(), c.half);
        Frames(5);
        ExpectColor(t.read(), c.end);
        EXPECT_TRUE(done);
        scene.DestroyImmediate(node);
    }
}

TEST_F(ColorTween, ColourTweensStopSilentlyWithWhatTheyLiveBy) {
    const std::pair<const char*, Maker> cases[] = {{"image", ImageTarget},
                                                   {"text", TextTarget},
                                                   {"material's owner", MaterialTarget},
                                                   {"group", GroupTarget}};
    for (const auto& [name, maker] : cases) {
        SCOPED_TRACE(name);
        Node* node = MakeNode("element");
        // The material case destroys the node itself midway, so the final cleanup goes through
        // this reference and not through the raw pointer.
        const engine::Ref<Node> alive(node);
        const Target t = maker(*node);
        bool done = false;
        engine::TweenHandle h = t.make(*node)->OnComplete([&] { done = true; });
        Frames(3);
        t.destroy(scene);
        // Together with the three frames before, more than the tween's full length: had it
        // survived, it would have completed and set done.
        Frames(10);
        EXPECT_FALSE(done);
        EXPECT_FALSE(h.IsActive());
        scene.DestroyImmediate(alive.get());
    }
}

TEST_F(ColorTween, UnscaledColourTweensRunAtTimeScaleZero) {
    Node* node = MakeNode("panel");
    auto* image = node->AddComponent<engine::Image>();
    Tweens::Color(*image, Color::black(), 1)->SetUnscaledTime();
    // Scaled time now stands still, so reaching black within ten frames shows that the tween
    // follows unscaled time.
    engine::Time::setTimeScale(0);
    Frames(10);
    ExpectColor(image->color(), Color::black());
}
