// What leads the player: the chevron to the next goal, the hint for a loader standing still on a
// car, the numbers of the HUD (cars left, cargo, "+N", the punching coin counter), and the pads'
// icons that light up while the loader stands in their zone.
#include "content/Guidance.h"

#include "content/ClearOfHud.h"
#include "content/Palette.h"
#include "content/ScreenParts.h"
#include "content/WorldParts.h"

#include "foundation/LevelManager.h"
#include "foundation/NameManager.h"
#include "platform/graphics/MeshBuilder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "ui/GoalGuide.h"
#include "ui/HudNumbers.h"
#include "ui/Onboarding.h"
#include "ui/PadGlow.h"
#include "ui/UpgradePanel.h"

#include <cmath>
#include <memory>
#include <utility>

using engine::Node;
using engine::Placement;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
namespace Shapes = engine::Shapes;

namespace content {
namespace {

constexpr float kIconHeight = 0.09f;
constexpr float kIconThickness = 0.03f;
const engine::Color kIconColor = palette::fence;

Placement Flat(Vector3 at, float yaw = 0, Vector3 scale = {1, 1, 1}) {
    return Placement{at, Quaternion::Euler(0, yaw, 0), scale, std::nullopt};
}

// A flat arrow pointing along +z: a shaft and a head of two slanted bars.
void AddArrow(engine::MeshBuilder& b, Vector3 at, float yaw, float length, engine::Color c) {
    const Quaternion turn = Quaternion::Euler(0, yaw, 0);
    const float w = length * 0.22f;
    b.Add(Shapes::Box({w, kIconThickness, length * 0.7f}, c),
          {at + turn * Vector3{0, 0, -length * 0.15f}, turn});
    for (float side : {-1.0f, 1.0f}) {
        // The two bars of the head meet at the tip and open backwards.
        const Quaternion bar = turn * Quaternion::Euler(0, -side * 40.0f, 0);
        b.Add(Shapes::Box({w, kIconThickness, length * 0.5f}, c),
              {at + turn * Vector3{side * length * 0.16f, 0, length * 0.11f}, bar});
    }
}

MeshPtr IconMesh(PadIcon icon) {
    engine::MeshBuilder b;
    const engine::Color c = kIconColor;
    switch (icon) {
    case PadIcon::Recycle:
        // Three arrows chasing each other round a circle.
        for (int i = 0; i < 3; ++i) {
            const float a = static_cast<float>(i) * 120.0f;
            const float rad = a * 3.14159265f / 180.0f;
            AddArrow(b, {1.1f * std::sin(rad), 0, 1.1f * std::cos(rad)}, a + 90.0f, 1.6f, c);
        }
        break;
    case PadIcon::Ingot:
        b.Add(Shapes::TaperedBox({2.6f, kIconThickness, 1.3f}, {1.9f, 0.8f}, 0, c), Flat({}));
        break;
    case PadIcon::Gear:
        b.Add(Shapes::Cylinder(1.0f, kIconThickness, 16, c), Flat({}));
        for (int i = 0; i < 8; ++i)
            b.Add(Shapes::Box({0.45f, kIconThickness, 0.5f}, c),
                  Flat(Quaternion::Euler(0, static_cast<float>(i) * 45.0f, 0) * Vector3{0, 0, 1.1f},
                       static_cast<float>(i) * 45.0f));
        b.Add(Shapes::Cylinder(0.4f, kIconThickness * 1.5f, 12, palette::asphalt), Flat({}));
        break;
    case PadIcon::Coin:
        b.Add(Shapes::Cylinder(1.2f, kIconThickness, 20, palette::coin), Flat({}));
        b.Add(Shapes::Cylinder(0.85f, kIconThickness * 1.5f, 20, palette::coin.Shade(0.8f)), Flat({}));
        break;
    case PadIcon::Up:
        AddArrow(b, {0, 0, 0}, 0, 2.4f, c);
        break;
    }
    return b.BuildShared("padIcon");
}

engine::Text& Label(Node& n, const char* text, float fontSize) {
    return AddText(n, text, fontSize);
}

// A label standing in the world, on a small canvas of its own.
engine::Text& WorldLabel(engine::Scene& scene, const char* name, float fontSize) {
    Node* board = scene.CreateNode(name);
    board->AddComponent<engine::Canvas>()->setRenderMode(engine::Canvas::RenderMode::WorldSpace);
    engine::EnsureRectTransform(*board).setSizeDelta({360, 110});
    board->setLocalScale({0.012f, 0.012f, 0.012f});
    // Moved by the HUD's numbers first (its node is older), then kept from under the top bar.
    board->AddComponent<ClearOfHud>();
    Node* text = scene.CreateNode("Text", board);
    engine::EnsureRectTransform(*text).setSizeDelta({360, 110});
    return Label(*text, "", fontSize);
}

MeshPtr ChevronMesh() {
    engine::MeshBuilder b;
    for (float side : {-1.0f, 1.0f})
        b.Add(Shapes::Box({0.5f, 0.06f, 2.0f}, palette::accent),
              {{side * 0.65f, 0, 0}, Quaternion::Euler(0, -side * 45.0f, 0)});
    return b.BuildShared("chevron");
}

// The marker over the goal: a point turned down at it, a flat diamond that spins.
MeshPtr MarkerMesh() {
    engine::MeshBuilder b;
    b.Add(Shapes::TaperedBox({1.6f, 1.9f, 1.6f}, {0.05f, 0.05f}, 0, palette::accent),
          {{0, 0, 0}, Quaternion::Euler(180, 0, 0)});
    b.Add(Shapes::TaperedBox({1.6f, 0.45f, 1.6f}, {0.7f, 0.7f}, 0, palette::accent.Shade(0.85f)),
          {{0, 1.17f, 0}, Quaternion::identity()});
    return b.BuildShared("goalMarker");
}

engine::Image& Shape(Node& parent, const char* name, Vector2 at, Vector2 size, engine::SpritePtr sprite,
                     engine::Color color) {
    Node* n = parent.scene().CreateNode(name, &parent);
    PlaceUi(*n, {0.5f, 0.5f}, at, size);
    auto* image = n->AddComponent<engine::Image>();
    image->setSprite(std::move(sprite));
    image->setColor(color);
    image->setRaycastTarget(false);
    return *image;
}

// The goal's icon on a round badge, on `parent` (a board of a world canvas or the edge arrow).
engine::Image& IconBadge(Node& parent, Vector2 at, float size) {
    Node* badge = parent.scene().CreateNode("GoalIcon", &parent);
    PlaceUi(*badge, {0.5f, 0.5f}, at, {size, size});
    Shape(*badge, "Back", {0, 0}, {size, size}, engine::Sprites::Circle(), palette::panel);
    return Shape(*badge, "Icon", {0, 0}, {size * 0.62f, size * 0.62f},
                 engine::Sprites::Icon(engine::SpriteIcon::Car), palette::text);
}

// A board standing in the world on a canvas of its own, for the goal's icon; the guide keeps it
// facing the camera.
Node& IconBoard(engine::Scene& scene, const char* name, Node& parent, Vector3 at, float size,
                GoalGuide& guide) {
    Node* board = scene.CreateNode(name, &parent);
    board->AddComponent<engine::Canvas>()->setRenderMode(engine::Canvas::RenderMode::WorldSpace);
    engine::EnsureRectTransform(*board).setSizeDelta({size, size});
    board->setLocalPosition(at);
    guide.icons.emplace_back(&IconBadge(*board, {0, 0}, size));
    guide.boards.emplace_back(board);
    return *board;
}

// The hand that shows the drag, over the place a thumb rests, and the prompt under the top bar.
void BuildOnboarding(engine::Scene& scene, Node& uiRoot, GoalGuide& guide) {
    auto* lessons = guide.node().AddComponent<Onboarding>();
    lessons->guide = &guide;
    Node* hand = scene.CreateNode("OnboardingHand", &uiRoot);
    // Beside the loader, where a right thumb rests, so it never hides the loader.
    PlaceUi(*hand, {0.5f, 0.0f}, {250, 330}, {0, 0});
    Shape(*hand, "Ring", {0, 0}, {300, 300}, engine::Sprites::Ring(0.14f), engine::Color(1, 1, 1, 0.55f));
    Node* finger = scene.CreateNode("Finger", hand);
    PlaceUi(*finger, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // A fingertip pressing at the ring's middle, its finger and palm below it, outlined dark.
    for (const auto& [colour, grow] :
         {std::pair{palette::loaderTrim, 10.0f}, std::pair{palette::text, 0.0f}}) {
        Shape(*finger, "Tip", {0, 0}, {74 + grow, 74 + grow}, engine::Sprites::Circle(), colour);
        Shape(*finger, "Digit", {0, -70}, {74 + grow, 150 + grow}, engine::Sprites::RoundedRect(37), colour);
        Shape(*finger, "Palm", {34, -190}, {170 + grow, 150 + grow}, engine::Sprites::RoundedRect(60),
              colour);
        Shape(*finger, "Thumb", {-62, -150}, {60 + grow, 110 + grow}, engine::Sprites::RoundedRect(30),
              colour);
    }
    lessons->hand = hand;
    lessons->finger = finger;

    Node* prompt = scene.CreateNode("OnboardingPrompt", &uiRoot);
    // Just under the counters: lower down, the cargo label climbs with a full stack into it.
    PlaceUi(*prompt, {0.5f, 1.0f}, {0, -400}, {940, 110});
    Shape(*prompt, "Back", {0, 0}, {940, 110}, engine::Sprites::RoundedRect(44), palette::accent);
    Node* words = scene.CreateNode("Text", prompt);
    PlaceUi(*words, {0.5f, 0.5f}, {0, 0}, {920, 100});
    lessons->promptText = &Label(*words, "", 52);
    lessons->prompt = prompt;
}

} // namespace

void MarkPad(Node& zone, Node& pad, PadIcon icon) {
    Node* mark = AddMesh(*pad.parent(), pad.name() + "Icon", IconMesh(icon),
                         pad.localPosition() + Vector3{0, kIconHeight, 0});
    auto* glow = zone.AddComponent<PadGlow>();
    glow->pad = &pad;
    glow->icon = mark;
    glow->color = palette::accent;
}

void BuildGuidance(engine::Scene& scene, Node& uiRoot, Node& player, Node& registry, const HudNodes& hud) {
    Node* arrow = AddMesh(*scene.CreateNode("[Guide]"), "Chevron", ChevronMesh());
    auto* guide = arrow->parent()->AddComponent<GoalGuide>();
    guide->player = &player;
    guide->arrow = arrow;
    guide->levels = registry.GetComponentInChildren<LevelManager>(true);
    guide->upgrades = uiRoot.GetComponentInChildren<UpgradePanel>(true);

    Node* edge = scene.CreateNode("EdgeArrow", &uiRoot);
    PlaceUi(*edge, {0.5f, 0.5f}, {0, 0}, {120, 120});
    for (float side : {-1.0f, 1.0f}) {
        Node* bar = scene.CreateNode(side < 0 ? "Left" : "Right", edge);
        PlaceUi(*bar, {0.5f, 0.5f}, {side * 26.0f, 0}, {30, 100});
        bar->setLocalRotation(Quaternion::Euler(0, 0, side * 40.0f));
        auto* image = bar->AddComponent<engine::Image>();
        image->setSprite(engine::Sprites::RoundedRect(15));
        image->setColor(palette::accent);
        image->setRaycastTarget(false);
    }
    // The goal's icon behind the arrow's head, toward the screen's middle.
    engine::Image& edgeIcon = IconBadge(*edge, {0, -100}, 96);
    guide->icons.emplace_back(&edgeIcon);
    guide->edgeIcon = edgeIcon.node().parent();
    edge->SetActive(false);
    guide->edgeArrow = edge;

    // A marker bobbing over the goal itself, its icon over it; and the icon over the chevron.
    Node* marker = AddMesh(*arrow->parent(), "GoalMarker", MarkerMesh());
    IconBoard(scene, "MarkerIcon", *marker, {0, 2.6f, 0}, 100, *guide);
    marker->SetActive(false);
    guide->marker = marker;
    // Small and low in the chevron's open end, so the chevron still shows over it.
    IconBoard(scene, "ChevronIcon", *arrow, {0, 0.7f, -1.7f}, 70, *guide);

    Node* hint = scene.CreateNode("Hint", &uiRoot);
    PlaceUi(*hint, {0.5f, 1.0f}, {0, -420}, {820, 100});
    auto* back = hint->AddComponent<engine::Image>();
    back->setSprite(engine::Sprites::RoundedRect(40));
    back->setColor(palette::panel);
    back->setRaycastTarget(false);
    Node* hintText = scene.CreateNode("Text", hint);
    PlaceUi(*hintText, {0.5f, 0.5f}, {0, 0}, {800, 90});
    Label(*hintText, "Keep driving to crush it!", 50);
    guide->hint = hint;
    hint->SetActive(false);

    BuildOnboarding(scene, uiRoot, *guide);

    auto* numbers = guide->node().AddComponent<HudNumbers>();
    numbers->player = &player;
    numbers->guide = guide;
    // The cars left in a pill of their own under the level label, with the yard's progress.
    Node* carsLeft = scene.CreateNode("CarsLeft", &uiRoot);
    PlaceUi(*carsLeft, {0.5f, 1.0f}, {0, -300}, {300, 92});
    auto* pillBack = carsLeft->AddComponent<engine::Image>();
    pillBack->setSprite(engine::Sprites::RoundedRect(30));
    pillBack->setColor(palette::panel);
    pillBack->setRaycastTarget(false);
    Node* carsText = scene.CreateNode("Text", carsLeft);
    PlaceUi(*carsText, {0.5f, 0.5f}, {0, 14}, {280, 56});
    numbers->carsLeft = &Label(*carsText, "", 44);
    Node* track = scene.CreateNode("Track", carsLeft);
    PlaceUi(*track, {0.5f, 0.5f}, {0, -26}, {250, 16});
    for (Node* bar : {track, scene.CreateNode("Fill", track)}) {
        if (bar != track) PlaceUi(*bar, {0.5f, 0.5f}, {0, 0}, {250, 16});
        auto* image = bar->AddComponent<engine::Image>();
        image->setSprite(engine::Sprites::RoundedRect(8));
        image->setColor(bar == track ? engine::Color(1, 1, 1, 0.25f) : palette::progress);
        image->setRaycastTarget(false);
        if (bar != track) image->setFillAmount(0), numbers->carsBar = image;
    }
    numbers->carsPill = carsLeft;
    engine::Text& cargo = WorldLabel(scene, "CargoBoard", 50);
    numbers->cargo = &cargo;
    numbers->cargoBoard = cargo.node().parent();
    // The cargo is read at a glance while driving: on a dark pill, over the factory boards and the
    // coins flying past.
    Node* cargoBoard = numbers->cargoBoard.get();
    auto* cargoCanvas = cargoBoard->GetComponent<engine::Canvas>();
    cargoCanvas->setOverlay(true);
    cargoCanvas->setSortingOrder(1);
    engine::EnsureRectTransform(*cargoBoard).setSizeDelta({220, 80});
    auto* cargoBack = cargoBoard->AddComponent<engine::Image>();
    cargoBack->setSprite(engine::Sprites::RoundedRect(36));
    cargoBack->setColor(palette::panel);
    cargoBack->setRaycastTarget(false);
    engine::Text& pay = WorldLabel(scene, "PayBoard", 80);
    pay.setColor(palette::coin);
    numbers->pay = &pay;
    numbers->payBoard = pay.node().parent();
    numbers->payBoard->SetActive(false);
    numbers->coinPill = hud.coinsPill;
    numbers->coinCount = hud.coins;
}

} // namespace content
