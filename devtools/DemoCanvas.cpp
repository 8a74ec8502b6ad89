/*
 * Assembles a small interactive screen from nodes under one canvas root. BuildDemoCanvas creates
 * that root and passes it to the builders below it, and these get their elements from Panel and
 * Label, or straight from Place, which sets anchor, size and offset. After that two components
 * keep the screen moving: one derives the bar's fill from the clock, the other shifts the box by
 * the stick's direction. The only link between separate elements is by Ref: the button's listener
 * to the count label, and the box to the stick.
 */
#include "devtools/DemoCanvas.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Joystick.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <string>

using namespace engine;

namespace {

// Sweeps the bar from empty to full every three seconds.
class DemoFill : public Component {
    ENGINE_COMPONENT(DemoFill)
public:
    void Update() override {
        auto* image = GetComponent<Image>();
        const float t = Time::time() / 3.0f;
        // Dropping the whole part leaves the fraction: at 7.5 s t is 2.5, so the fill is 0.5, and
        // at 9 s it starts again from 0.
        image->setFillAmount(t - static_cast<float>(static_cast<int>(t)));
    }
};

// Drives the box with the stick, kept inside the canvas.
class DemoBoxMover : public Component {
    ENGINE_COMPONENT(DemoBoxMover)
public:
    Ref<Joystick> stick;
    float speed = 600.0f;
    void Update() override {
        Joystick* j = stick.get();
        // Until a stick has been assigned the box keeps its place and tilt.
        if (!j) return;
        auto& rt = EnsureRectTransform(node());
        // Scaling by the frame time keeps the speed independent of the frame rate: a direction of
        // length 1 moves the box 12 units in a 0.02 s frame.
        const Vector2 p = rt.anchoredPosition() + j->Direction() * (speed * Time::deltaTime());
        // The limits are offsets from the anchor, which BuildDemoCanvas puts at the centre of the
        // canvas, so another anchor would need other limits.
        rt.setAnchoredPosition({std::clamp(p.x, -480.0f, 480.0f), std::clamp(p.y, -900.0f, 900.0f)});
        // The tilt is set from the current reading and not added up, so a centred stick brings the
        // box upright again.
        node().setLocalEulerAngles({0, 0, -j->Horizontal() * 15.0f});
    }
};

RectTransform& Place(Node& n, Vector2 anchor, Vector2 size, Vector2 at) {
    auto& rt = EnsureRectTransform(n);
    // Both anchors are the same point, so the rect does not stretch with its parent and size is
    // its full size.
    rt.SetAnchors(anchor, anchor);
    rt.setSizeDelta(size);
    rt.setAnchoredPosition(at);
    return rt;
}

Text* Label(Scene& scene, Node* parent, std::string text, float size, Vector2 anchor, Vector2 box,
            Vector2 at) {
    Node* n = scene.CreateNode("Label", parent);
    Place(*n, anchor, box, at);
    auto* t = n->AddComponent<Text>();
    t->setText(std::move(text));
    t->setFontSize(size);
    t->SetOutline(Color::Hex(0x1E2430), 3.0f);
    return t;
}

Image* Panel(Scene& scene, Node* parent, const char* name, Color color, Vector2 anchor, Vector2 size,
             Vector2 at, int radius = 24) {
    Node* n = scene.CreateNode(name, parent);
    Place(*n, anchor, size, at);
    auto* image = n->AddComponent<Image>();
    image->setSprite(Sprites::RoundedRect(radius));
    image->setColor(color);
    return image;
}

void BuildCounterButton(Scene& scene, Node* root) {
    Image* face =
        Panel(scene, root, "CountButton", Color::Hex(0xF28C28), {0.5f, 1}, {420, 140}, {0, -420}, 36);
    Text* caption = Label(scene, &face->node(), "Press me", 54, {0.5f, 0.5f}, {400, 120}, {0, 0});
    caption->setBold(true);
    Text* count = Label(scene, root, "Clicks: 0", 48, {0.5f, 1}, {600, 80}, {0, -540});
    auto* button = face->node().AddComponent<Button>();
    // The listener runs long after this function has returned, so it holds a Ref it can test and
    // not the bare pointer.
    Ref<Text> label = count;
    // The count needs a home that outlives this call; the listener's copy of the shared pointer
    // keeps it alive.
    auto clicks = std::make_shared<int>(0);
    button->AddListener([label, clicks] {
        // The increment comes before the text is made, so the first press shows 1. It sits inside
        // the test, so nothing is counted once the label is gone.
        if (Text* t = label.get()) t->setText("Clicks: " + std::to_string(++*clicks));
    });
}

void BuildFillBar(Scene& scene, Node* root) {
    Image* track =
        Panel(scene, root, "BarTrack", Color::Hex(0x1E2430, 0.85f), {0.5f, 1}, {760, 56}, {0, -660}, 28);
    // As a child of the track, centred on it, the fill leaves a rim of 10 units at the sides and 8
    // above and below.
    Image* fill =
        Panel(scene, &track->node(), "Process", Color::Hex(0x4CD964), {0.5f, 0.5f}, {740, 40}, {0, 0}, 20);
    fill->node().AddComponent<DemoFill>();
}

void BuildIcons(Scene& scene, Node* root) {
    const SpriteIcon icons[] = {SpriteIcon::Coin,         SpriteIcon::Ingot,    SpriteIcon::Gear,
                                SpriteIcon::SoundOn,      SpriteIcon::SoundOff, SpriteIcon::VibrationOn,
                                SpriteIcon::VibrationOff, SpriteIcon::Check,    SpriteIcon::Close};
    const Color tints[] = {Color::Hex(0xFFC93C), Color::Hex(0xA7B1BC), Color::Hex(0xD9A441)};
    Node* row = scene.CreateNode("Icons", root);
    Place(*row, {0.5f, 1}, {1000, 100}, {0, -790});
    row->AddComponent<CanvasGroup>()->setAlpha(0.9f);
    // The bound must match the length of icons.
    for (int i = 0; i < 9; ++i) {
        Node* n = scene.CreateNode("Icon", row);
        // Subtracting 4 centres the nine icons: offsets run from -440 through 0 to 440, and
        // 90-unit icons at a step of 110 leave gaps of 20.
        Place(*n, {0.5f, 0.5f}, {90, 90}, {(static_cast<float>(i) - 4.0f) * 110.0f, 0});
        auto* image = n->AddComponent<Image>();
        image->setSprite(Sprites::Icon(icons[i]));
        // The test also keeps the index inside tints, which has three entries; the other icons
        // stay white.
        image->setColor(i < 3 ? tints[i] : Color::white());
        image->setRaycastTarget(false);
    }
}

} // namespace

void BuildDemoCanvas(Scene& scene) {
    Node* root = scene.CreateNode("DemoCanvas");
    root->AddComponent<Canvas>();
    Panel(scene, root, "TopBar", Color::Hex(0x1E2430, 0.85f), {0.5f, 1}, {1040, 150}, {0, -95}, 30);
    Label(scene, root, "Scrapyard UI", 64, {0.5f, 1}, {1000, 120}, {0, -95})->setBold(true);
    Label(scene, root, "drag in the lower two thirds, or use WASD", 34, {0.5f, 1}, {1000, 60}, {0, -230});
    BuildCounterButton(scene, root);
    BuildFillBar(scene, root);
    BuildIcons(scene, root);

    Image* box = Panel(scene, root, "Box", Color::Hex(0xF2B705), {0.5f, 0.5f}, {160, 160}, {0, -300}, 20);
    box->setRaycastTarget(false);
    Node* stickNode = scene.CreateNode("Joystick", root);
    EnsureRectTransform(*stickNode).Stretch();
    auto* stick = stickNode->AddComponent<Joystick>();
    // The mover can only be wired here, once both the box and the stick exist.
    box->node().AddComponent<DemoBoxMover>()->stick = stick;
}
