/*
 * Checks how UI elements are placed, pressed and turned into draw data, using small node trees
 * built mostly under one fixture canvas. Placement tests set the screen, fit the canvas to it and
 * read world rectangles back in pixels. Input tests feed pointer states to the EventSystem and
 * read a log that the button listeners write. Drawing tests call UiDrawList::Build and inspect the
 * vertices, indices, batches and passes, building again after each change since the list holds
 * what the last Build saw. Screen is static state that outlives a test, so the fixture sets it up
 * and puts it back.
 */
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawList.h"
#include "tests/support/TestScene.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

// Gives each test a scene with a single canvas on a 1080 by 1920 screen. At that size the canvas
// scale is 1, so canvas units and screen pixels are the same numbers until a test resizes the
// screen.
class UiTest : public TestScene {
protected:
    void SetUp() override {
        TestScene::SetUp();
        // The size is set before the canvas exists, so the canvas starts out on the reference
        // screen whatever ran earlier.
        Screen::SetSize(1080, 1920);
        canvasNode = Node("Canvas");
        canvas = canvasNode->AddComponent<Canvas>();
    }
    void TearDown() override {
        // Size and insets are put back here because a test may stop early at a fatal assertion,
        // and what it left in Screen would otherwise reach the next one.
        Screen::SetSize(1080, 1920);
        Screen::SetSafeInsets({});
        TestScene::TearDown();
    }
    // Adds a node with a RectTransform, under the canvas when parent is null. Where the two
    // anchors coincide, sizeDelta is the element's size; where they are apart, it is added to the
    // span between them, so a negative value leaves margins.
    RectTransform* Element(const char* name, engine::Node* parent, Vector2 anchorMin, Vector2 anchorMax,
                           Vector2 pivot, Vector2 sizeDelta, Vector2 anchored) {
        engine::Node* n = Node(name, parent ? parent : canvasNode);
        auto* rt = n->AddComponent<RectTransform>();
        rt->SetAnchors(anchorMin, anchorMax);
        rt->setPivot(pivot);
        rt->setSizeDelta(sizeDelta);
        rt->setAnchoredPosition(anchored);
        return rt;
    }
    // Anchors and pivot are all zero, so anchored is the button's bottom-left corner in canvas
    // units and the button reaches 200 right and 100 up from it. The listener keeps a reference to
    // log and the bare name pointer: both must outlive the button's clicks, which the tests ensure
    // with a local log and string literals.
    Button* MakeButton(const char* name, Vector2 anchored, std::vector<std::string>& log) {
        RectTransform* rt = Element(name, nullptr, {0, 0}, {0, 0}, {0, 0}, {200, 100}, anchored);
        rt->node().AddComponent<Image>();
        auto* b = rt->node().AddComponent<Button>();
        b->AddListener([&log, name] { log.push_back(name); });
        return b;
    }
    // A click takes two pointer states, a press and then a release, here at the same point. Tests
    // that let go elsewhere send the states themselves.
    void Tap(Vector2 at) {
        auto& events = scene().System<EventSystem>();
        events.ProcessPointer({at, true, true, false});
        events.ProcessPointer({at, false, false, true});
    }
    engine::Node* canvasNode = nullptr;
    Canvas* canvas = nullptr;
};

// The anchors and pivot are fractions, sizeDelta and anchored are canvas units, and expected is in
// screen pixels with y growing upwards.
struct RectCase {
    const char* what;
    Vector2 screen, anchorMin, anchorMax, pivot, sizeDelta, anchored;
    Rect expected;
};

TEST_F(UiTest, WorldRectangleFollowsAnchorsPivotAndScreenScale) {
    // Worked examples: the top-right case ends 5 short of the corner, so x is 1080 - 5 - 200 = 875
    // and y is 1920 - 5 - 100 = 1815. The stretched case is 1080 - 40 = 1040 wide, and its centred
    // pivot splits the 40 into 20 on each side. On the wide screen the ratios are 2 across and 1
    // up, and the smaller one is the scale.
    const RectCase cases[] = {
        {"bottom-left corner", {1080, 1920}, {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {10, 20, 100, 50}},
        {"top-right, pivot at its own top-right",
         {1080, 1920},
         {1, 1},
         {1, 1},
         {1, 1},
         {200, 100},
         {-5, -5},
         {875, 1815, 200, 100}},
        {"centred",
         {1080, 1920},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 100},
         {0, 0},
         {490, 910, 100, 100}},
        {"stretched with margins",
         {1080, 1920},
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-40, -40},
         {0, 0},
         {20, 20, 1040, 1880}},
        {"top bar", {1080, 1920}, {0, 1}, {1, 1}, {0.5f, 1}, {0, 200}, {0, 0}, {0, 1720, 1080, 200}},
        {"half-size screen halves everything",
         {540, 960},
         {0, 0},
         {0, 0},
         {0, 0},
         {100, 50},
         {10, 20},
         {5, 10, 50, 25}},
        {"wide screen scales by its height, the tighter side",
         {2160, 1920},
         {0, 0},
         {0, 0},
         {0, 0},
         {100, 100},
         {0, 0},
         {0, 0, 100, 100}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.what);
        Screen::SetSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
        // Fitted before the element is made, so its rectangle is worked out against this case's
        // screen and not the last one's.
        canvas->FitToScreen();
        RectTransform* rt = Element("R", nullptr, c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta, c.anchored);
        const Rect r = rt->worldRect();
        EXPECT_NEAR(r.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(r.width, c.expected.width, 1e-3f);
        EXPECT_NEAR(r.height, c.expected.height, 1e-3f);
        // The anchored position stays in canvas units: on the half-size screen it still reads (10,
        // 20) while the rectangle sits at (5, 10).
        EXPECT_EQ(rt->anchoredPosition(), c.anchored);
        // Removes the node at once, so elements do not pile up from case to case; rt is dangling
        // after this line.
        scene().DestroyImmediate(&rt->node());
    }
}

TEST_F(UiTest, NodeTransformDrivesTheRectangle) {
    // A panel anchored at the bottom centre, slid by writing its local height as a tween would.
    RectTransform* panel = Element("Panel", nullptr, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {800, 600}, {0, -1800});
    // Local positions are measured from the canvas centre, so the bottom edge is at -960 and the
    // panel, 1800 below it, is at -2760.
    EXPECT_EQ(panel->node().localPosition(), Vector3(0, -960 - 1800, 0));
    Vector3 p = panel->node().localPosition();
    p.y = -960 + 100;
    panel->node().setLocalPosition(p);
    // The conversion also runs backwards: a local height of -860 lies 100 above the anchor at
    // -960.
    EXPECT_EQ(panel->anchoredPosition(), Vector2(0, 100));
    EXPECT_NEAR(panel->worldRect().y, 100, 1e-3f);

    // Scale and rotation of the node reach the rectangle's corners.
    panel->node().setLocalScale({0.5f, 0.5f, 1});
    // The scale is applied to the 800 width, giving 400.
    EXPECT_NEAR(panel->worldRect().width, 400, 1e-3f);
    panel->node().setLocalEulerAngles({0, 0, 90});
    // The world rectangle is the upright box around the turned corners. After a quarter turn its
    // width is the panel's scaled height, 600 x 0.5 = 300.
    EXPECT_NEAR(panel->worldRect().width, 300, 1e-2f);
}

// A window of another shape: what is anchored to an edge stays at that edge, and a slide written
// to the node's local height after the change still lands where it means to.
TEST_F(UiTest, ElementsStayAtTheirAnchorsWhenTheScreenChangesShape) {
    canvas->FitToScreen();
    RectTransform* top = Element("Top", nullptr, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {300, 90}, {0, -100});
    RectTransform* corner = Element("Corner", nullptr, {1, 1}, {1, 1}, {1, 1}, {100, 100}, {-20, -20});
    // Anchored to the left middle of Top rather than of the canvas, so its position must follow
    // the parent's rectangle.
    RectTransform* inner = Element("Inner", &top->node(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {50, 50}, {10, 0});
    // The scales come out as 1, 1 and 0.5: one screen is taller than the reference, one wider, and
    // one the same shape at half size. For the last, Top's centre is at 960 - 100 x 0.5 = 910.
    for (Vector2 screen : {Vector2{1080, 2400}, Vector2{1440, 1920}, Vector2{540, 960}}) {
        SCOPED_TRACE(screen);
        Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        canvas->FitToScreen();
        const float s = canvas->scaleFactor();
        EXPECT_NEAR(top->worldRect().center().y, screen.y - 100 * s, 0.05f);
        EXPECT_NEAR(top->worldRect().center().x, screen.x * 0.5f, 0.05f);
        EXPECT_NEAR(corner->worldRect().x + corner->worldRect().width, screen.x - 20 * s, 0.05f);
        EXPECT_NEAR(inner->worldRect().x, top->worldRect().x + 10 * s, 0.05f);
        EXPECT_EQ(top->anchoredPosition(), Vector2(0, -100));
    }
}

// Phones from 9:21 to tablets at 3:4, with and without a notch and a home bar: whatever the game
// lays out on the reference screen, edge to edge, is on the screen and clear of what covers it.
TEST_F(UiTest, EveryPortraitShapeShowsTheWholeReferenceScreenInsideTheSafeArea) {
    struct Shape {
        const char* what;
        int width, height;
        Screen::Insets insets;
    };
    const Shape shapes[] = {
        {"9:21", 1080, 2520, {}},
        {"9:21 with a notch and a home bar", 1080, 2520, {0, 140, 0, 100}},
        {"19.5:9 at 3x", 1170, 2532, {0, 141, 0, 102}},
        {"9:16 small", 360, 640, {}},
        {"3:4 tablet", 1536, 2048, {}},
        {"3:4 with rounded corners at the sides", 1536, 2048, {40, 20, 40, 20}},
    };
    canvas->FitToScreen();
    // The HUD's outermost pills at the top, and a button in each bottom corner.
    RectTransform* left =
        Element("Left", nullptr, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {300, 92}, {-360, -100});
    // With the left one, this spans 30 to 1050 of the 1080 reference units, so a canvas narrower
    // than the reference would soon push them off the sides.
    RectTransform* right =
        Element("Right", nullptr, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {300, 92}, {360, -100});
    // The corner buttons have no margin at all, so even a small shift out of the safe area shows.
    RectTransform* lowLeft = Element("LowLeft", nullptr, {0, 0}, {0, 0}, {0, 0}, {120, 120}, {0, 0});
    RectTransform* lowRight = Element("LowRight", nullptr, {1, 0}, {1, 0}, {1, 0}, {120, 120}, {0, 0});
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.what);
        Screen::SetSize(shape.width, shape.height);
        Screen::SetSafeInsets(shape.insets);
        canvas->FitToScreen();
        // The rectangle starts at the bottom left, which is why the bottom inset becomes its y
        // while the top inset only shortens its height.
        const Rect safe(static_cast<float>(shape.insets.left), static_cast<float>(shape.insets.bottom),
                        static_cast<float>(shape.width - shape.insets.left - shape.insets.right),
                        static_cast<float>(shape.height - shape.insets.top - shape.insets.bottom));
        // The size is in canvas units, so being at least the reference both ways means the whole
        // layout fits. On the 3:4 tablet the ratios are 1.422 and 1.067; the smaller is used, and
        // the canvas is 1440 by 1920 units.
        const Vector2 canvasSize = canvas->rectTransform().size();
        EXPECT_GE(canvasSize.x, Canvas::kReferenceWidth - 0.01f);
        EXPECT_GE(canvasSize.y, Canvas::kReferenceHeight - 0.01f);
        // One side of the reference screen always spans the safe area: nothing is drawn smaller
        // than it has to be.
        EXPECT_TRUE(std::abs(canvasSize.x - Canvas::kReferenceWidth) < 0.01f ||
                    std::abs(canvasSize.y - Canvas::kReferenceHeight) < 0.01f);
        for (RectTransform* e : {left, right, lowLeft, lowRight}) {
            const Rect r = e->worldRect();
            EXPECT_GE(r.x, safe.x - 0.05f) << e->node().name();
            EXPECT_LE(r.x + r.width, safe.x + safe.width + 0.05f) << e->node().name();
            EXPECT_GE(r.y, safe.y - 0.05f) << e->node().name();
            EXPECT_LE(r.y + r.height, safe.y + safe.height + 0.05f) << e->node().name();
        }
        // Staying inside is not enough: the corner button must touch the safe area's right edge,
        // and the pill must hang 100 scaled units below its top.
        EXPECT_NEAR(lowRight->worldRect().max().x, safe.max().x, 0.05f);
        EXPECT_NEAR(left->worldRect().center().y, safe.max().y - 100 * canvas->scaleFactor(), 0.05f);
    }
    // Insets that would leave nothing are ignored rather than folding the UI to a point.
    Screen::SetSize(720, 1280);
    // 400 + 400 is more than the 720 pixels there are, so the safe area keeps the full width.
    Screen::SetSafeInsets({400, 0, 400, 0});
    EXPECT_EQ(Screen::safeArea().width, 720);
    // The blend of width and height is still there for a canvas that asks for it.
    Screen::SetSafeInsets({});
    Screen::SetSize(2160, 1920);
    canvas->setScreenMatch(Canvas::ScreenMatch::MatchWidthOrHeight);
    // The ratios are 2 for the width and 1 for the height, and an even blend of them is their
    // geometric mean, the square root of 2. Fitting to the tighter side would give 1 here.
    EXPECT_NEAR(canvas->scaleFactor(), 1.41421356f, 1e-5f);
}

TEST_F(UiTest, ScreenCanvasOfFindsTheOutermostScreenCanvas) {
    // The coin is two levels below the canvas, so the search has to climb past a node that has no
    // canvas.
    engine::Node* item = Node("Coin", Node("Hud", canvasNode));
    engine::Node* worldCanvas = Node("Label");
    worldCanvas->AddComponent<Canvas>()->setRenderMode(Canvas::RenderMode::WorldSpace);
    engine::Node* onLabel = Node("Text", worldCanvas);
    EXPECT_EQ(Canvas::ScreenCanvasOf(*item), canvas);
    EXPECT_EQ(Canvas::ScreenCanvasOf(*canvasNode), canvas);
    // A canvas is found above this node, but it is in world space, so the answer is null just as
    // for a node with no canvas.
    EXPECT_EQ(Canvas::ScreenCanvasOf(*onLabel), nullptr);
    EXPECT_EQ(Canvas::ScreenCanvasOf(*Node("Loose")), nullptr);
}

TEST_F(UiTest, PressReachesOnlyTheTopmostButton) {
    std::vector<std::string> log;
    // Under covers x 100 to 300 and y 100 to 200, Over x 200 to 400 and y 150 to 250. They share x
    // 200 to 300 and y 150 to 200, where the first tap lands.
    MakeButton("Under", {100, 100}, log);
    MakeButton("Over", {200, 150}, log); // later sibling: drawn on top
    Tap({250, 170});                     // where both overlap
    Tap({120, 110});                     // only "Under"
    Tap({900, 900});                     // nothing
    // Comparing the whole log also proves that the tap on the overlap did not reach Under as well,
    // and that the tap on nothing added no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"Over", "Under"}));
}

TEST_F(UiTest, ClickNeedsReleaseOverTheSameButtonAndAnInteractableButton) {
    std::vector<std::string> log;
    Button* b = MakeButton("B", {100, 100}, log);
    auto& events = scene().System<EventSystem>();
    events.ProcessPointer({{150, 150}, true, true, false});
    EXPECT_TRUE(b->pressed());
    EXPECT_TRUE(events.pressOnButton());
    EXPECT_EQ(b->targetGraphic()->tint(), b->pressedTint); // the pressed look, the game's colour untouched
    EXPECT_EQ(b->targetGraphic()->color(), Color::white());
    events.ProcessPointer({{800, 800}, false, false, true}); // dragged off, then let go
    EXPECT_FALSE(b->pressed());
    EXPECT_EQ(b->targetGraphic()->tint(), b->normalTint);
    b->setInteractable(false);
    // Pressed and released over the button, so only the interactable flag can keep the log empty.
    Tap({150, 150});
    EXPECT_TRUE(log.empty());

    // A label on the button takes the press for it; an image laid over it blocks it.
    b->setInteractable(true);
    // Stretched over the button with no margins, so the next tap meets the label first.
    RectTransform* label = Element("Label", &b->node(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    label->node().AddComponent<Text>()->setText("Go");
    Tap({150, 150});
    // Made after the button and covering 0 to 400 both ways, so it lies over the whole of it.
    RectTransform* cover = Element("Cover", nullptr, {0, 0}, {0, 0}, {0, 0}, {400, 400}, {0, 0});
    cover->node().AddComponent<Image>();
    Tap({150, 150});
    cover->node().GetComponent<Image>()->setRaycastTarget(false);
    Tap({150, 150});
    // Three taps leave two entries: the one through the label and the one made after the cover
    // stopped being a raycast target.
    EXPECT_EQ(log, (std::vector<std::string>{"B", "B"}));
}

TEST_F(UiTest, CanvasGroupAlphaReachesItsWholeSubtree) {
    RectTransform* panel = Element("Panel", nullptr, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {0, 0});
    auto* group = panel->node().AddComponent<CanvasGroup>();
    group->setAlpha(0.5f);
    RectTransform* inner = Element("Inner", &panel->node(), {0, 0}, {0, 0}, {0, 0}, {10, 10}, {0, 0});
    inner->node().AddComponent<CanvasGroup>()->setAlpha(0.5f);
    engine::Node* deep = Node("Deep", &inner->node());
    deep->AddComponent<Image>()->setColor(Color(1, 0, 0, 0.8f));
    engine::Node* outside = Node("Outside", canvasNode);
    outside->AddComponent<Image>()->setColor(Color(0, 1, 0, 0.8f));

    UiDrawList list;
    list.Build();
    std::vector<float> alphas;
    for (const UiVertex& v : list.vertices()) alphas.push_back(v.a);
    // Two images of four vertices each. The vertices follow the tree's order, so 0 to 3 belong to
    // Deep and 4 to 7 to Outside.
    ASSERT_EQ(alphas.size(), 8u);
    EXPECT_NEAR(alphas[0], 0.2f, 1e-6f); // 0.8 x 0.5 x 0.5
    EXPECT_NEAR(alphas[4], 0.8f, 1e-6f);
    // The groups' product alone, 0.5 x 0.5, without the image's own 0.8.
    EXPECT_NEAR(GroupAlphaOf(*deep), 0.25f, 1e-6f);

    group->setAlpha(0.0f);
    list.Build();
    EXPECT_EQ(list.vertices().size(), 4u); // only the image outside the group
    // Values above the range are clamped on the way in, so the getter returns 1 and not 7.
    group->setAlpha(7.0f);
    EXPECT_EQ(group->alpha(), 1.0f);
}

TEST_F(UiTest, FillAmountDrawsFromTheLeftAndStaysWithinRange) {
    RectTransform* bar = Element("Bar", nullptr, {0, 0}, {0, 0}, {0, 0}, {200, 20}, {100, 100});
    auto* image = bar->node().AddComponent<Image>();
    // Leftmost and rightmost x of what was built. With no vertices it returns its starting values,
    // so an empty list is tested directly instead.
    const auto extent = [](const UiDrawList& l) {
        float lo = 1e9f, hi = -1e9f;
        for (const UiVertex& v : l.vertices()) lo = std::min(lo, v.x), hi = std::max(hi, v.x);
        return std::pair{lo, hi};
    };
    struct FillCase {
        float set, stored, right;
    };
    UiDrawList list;
    // The bar runs from 100 to 300, so a fill of 0.25 ends at 100 + 0.25 x 200 = 150. The 1.7 is
    // stored as 1 and ends at 300. The half fill after it must read 200, which vertices left from
    // the earlier Build would spoil.
    for (const FillCase c :
         {FillCase{0.25f, 0.25f, 150}, FillCase{1.7f, 1.0f, 300}, FillCase{0.5f, 0.5f, 200}}) {
        image->setFillAmount(c.set);
        EXPECT_EQ(image->fillAmount(), c.stored);
        list.Build();
        EXPECT_NEAR(extent(list).first, 100, 1e-3f);
        EXPECT_NEAR(extent(list).second, c.right, 1e-3f);
    }
    // A nine-sliced bar is cut at the same place, its corner kept as far as it shows.
    image->setSprite(Sprites::RoundedRect(8));
    image->setFillAmount(0.5f);
    list.Build();
    EXPECT_NEAR(extent(list).second, 200, 1e-3f);
    // A negative fill leaves no quads at all, rather than quads of zero width.
    image->setFillAmount(-0.3f);
    list.Build();
    EXPECT_TRUE(list.vertices().empty());
}

TEST_F(UiTest, TextIsLaidOutInItsRectangleByAlignment) {
    // The box spans x 100 to 700 and y 500 to 600, which gives the 100, 400 and 700 expected
    // below.
    RectTransform* box = Element("Label", nullptr, {0, 0}, {0, 0}, {0, 0}, {600, 100}, {100, 500});
    auto* text = box->node().AddComponent<Text>();
    // Fatal, since without a font there would be no glyphs to measure.
    ASSERT_NE(text->font(), nullptr) << "DejaVu Sans is installed with the build's packages";
    text->setText("Level 3");
    text->setFontSize(40);
    // Where the glyphs' box must sit: its left edge, centre or right edge, in x.
    struct AlignCase {
        TextAnchor anchor;
        int edge; // 0 left, 1 centre, 2 right
        float x;
    };
    UiDrawList list;
    for (const AlignCase c :
         {AlignCase{TextAnchor::MiddleLeft, 0, 100}, AlignCase{TextAnchor::MiddleCenter, 1, 400},
          AlignCase{TextAnchor::LowerRight, 2, 700}}) {
        text->setAlignment(c.anchor);
        list.Build();
        ASSERT_EQ(list.vertices().size(), 6u * 4u); // six glyphs, the space has none
        float lo = 1e9f, hi = -1e9f, bottom = 1e9f, top = -1e9f;
        for (const UiVertex& v : list.vertices())
            lo = std::min(lo, v.x), hi = std::max(hi, v.x), bottom = std::min(bottom, v.y),
            top = std::max(top, v.y);
        const float measured[] = {lo, (lo + hi) / 2, hi};
        // The slack of 8 is there because a glyph's quad need not start or end exactly where the
        // line of text does.
        EXPECT_NEAR(measured[c.edge], c.x, 8);
        EXPECT_GE(bottom, 500 - 8);
        EXPECT_LE(top, 600 + 8);
        if (c.anchor == TextAnchor::MiddleCenter) {
            EXPECT_NEAR((bottom + top) / 2, 550, 10);
        }
    }
    EXPECT_EQ(list.batches().size(), 1u);
    // Glyphs are drawn from the single-channel texture in the Field slot, and the Sprite slot
    // stays empty.
    EXPECT_EQ(list.batches()[0].textures[SlotOfKind(TextureKind::Sprite)], nullptr);
    EXPECT_EQ(list.batches()[0].textures[SlotOfKind(TextureKind::Field)]->channels, 1);
}

// Counters as the HUD draws them (a rounded back, an icon and a label on it), laid out apart or
// piled up. Quads that cover nothing of another texture drawn after them share that texture's
// draw; wherever two quads overlap, the one made later is still drawn later.
TEST_F(UiTest, QuadsShareADrawUnlessThatWouldReorderAnOverlap) {
    // Side by side, counters 300 wide stand 360 apart and do not touch. Three textures then need
    // only two draws: back and icon both want the Sprite slot, while the label uses the Field slot
    // and can ride along. Piled up, each back covers part of the counter before it, so the three
    // backs and three icons must alternate, which makes six.
    struct LayoutCase {
        const char* what;
        Vector2 step; // from one counter to the next
        std::size_t batches;
    };
    for (const LayoutCase c :
         {LayoutCase{"side by side", {360, 0}, 2}, LayoutCase{"piled up", {40, 10}, 6}}) {
        SCOPED_TRACE(c.what);
        // Walks a copy of the child list, as destroying nodes may alter the real one. The frame
        // run next completes the removal; otherwise the first layout's quads would be counted with
        // the second's.
        for (engine::Node* child : std::vector<engine::Node*>(canvasNode->children())) scene().Destroy(child);
        scene().RunFrame(0.016f);
        for (int i = 0; i < 3; ++i) {
            const Vector2 at{100 + c.step.x * static_cast<float>(i), 1700 + c.step.y * static_cast<float>(i)};
            RectTransform* back = Element("Back", nullptr, {0, 0}, {0, 0}, {0, 0}, {300, 90}, at);
            back->node().AddComponent<Image>()->setSprite(Sprites::RoundedRect(40));
            RectTransform* icon = Element("Icon", &back->node(), {0, 0}, {0, 0}, {0, 0}, {80, 80}, {5, 5});
            icon->node().AddComponent<Image>()->setSprite(Sprites::Icon(SpriteIcon::Coin));
            RectTransform* label =
                Element("Label", &back->node(), {0, 0}, {0, 0}, {0, 0}, {200, 90}, {90, 0});
            label->node().AddComponent<Text>()->setText("125");
        }
        UiDrawList list;
        list.Build();
        ASSERT_EQ(list.passes().size(), 1u);
        EXPECT_EQ(list.batches().size(), c.batches);

        // Each quad's place in the drawing (its first index) against the order it was made in.
        const auto& v = list.vertices();
        // A quad has four vertices and six indices. Vertices stay in the order they were made and
        // only the indices are rearranged, so index value 8 belongs to quad 8 / 4 = 2, and the
        // place where it is found tells when that quad is drawn.
        const std::size_t quads = v.size() / 4;
        std::vector<std::size_t> drawnAt(quads);
        for (std::size_t i = 0; i < list.indices().size(); i += 6) drawnAt[list.indices()[i] / 4] = i;
        const auto box = [&](std::size_t q) {
            const auto [lx, hx] = std::minmax({v[q * 4].x, v[q * 4 + 1].x, v[q * 4 + 2].x, v[q * 4 + 3].x});
            const auto [ly, hy] = std::minmax({v[q * 4].y, v[q * 4 + 1].y, v[q * 4 + 2].y, v[q * 4 + 3].y});
            return Rect::MinMax({lx, ly}, {hx, hy});
        };
        int overlaps = 0;
        for (std::size_t a = 0; a < quads; ++a)
            for (std::size_t b = a + 1; b < quads; ++b) {
                const Rect ra = box(a), rb = box(b);
                // Strict comparisons: quads that merely share an edge, like neighbouring slices of
                // a rounded back, do not count as overlapping.
                if (ra.x < rb.x + rb.width && rb.x < ra.x + ra.width && ra.y < rb.y + rb.height &&
                    rb.y < ra.y + ra.height) {
                    ++overlaps;
                    EXPECT_LT(drawnAt[a], drawnAt[b]) << "quad " << b << " drawn before quad " << a;
                }
            }
        // Keeps the check above from passing on no pairs at all. Even side by side, each icon lies
        // on its own back.
        EXPECT_GT(overlaps, 0);
    }
}

// World labels keep their order: what overlaps there depends on where the camera stands.
TEST_F(UiTest, WorldCanvasesKeepTheirQuadsInOrder) {
    canvas->setRenderMode(Canvas::RenderMode::WorldSpace);
    // Backs 100 wide stand 150 apart, so no counter touches another and sharing draws would change
    // no overlap. Six batches, a back and an icon three times over, show that it is not done here.
    for (int i = 0; i < 3; ++i) {
        RectTransform* back =
            Element("Back", nullptr, {0, 0}, {0, 0}, {0, 0}, {100, 40}, {150 * static_cast<float>(i), 0});
        back->node().AddComponent<Image>()->setSprite(Sprites::RoundedRect(20));
        RectTransform* icon = Element("Icon", &back->node(), {0, 0}, {0, 0}, {0, 0}, {30, 30}, {5, 5});
        icon->node().AddComponent<Image>()->setSprite(Sprites::Icon(SpriteIcon::Coin));
    }
    UiDrawList list;
    list.Build();
    ASSERT_EQ(list.passes().size(), 1u);
    EXPECT_FALSE(list.passes()[0].screenSpace);
    EXPECT_EQ(list.batches().size(), 6u);
    // Indices 0 to 5 must belong to quad 0, 6 to 11 to quad 1 and so on: the drawing order is
    // exactly the order of making.
    for (std::size_t i = 0; i < list.indices().size(); ++i) EXPECT_EQ(list.indices()[i] / 4, i / 6);
}

} // namespace
