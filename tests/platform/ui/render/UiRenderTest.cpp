// Draws the screen UI into real frames through SDL's offscreen video driver and looks at the
// pixels. Skips where no GL context can be made.
#include "platform/graphics/Camera.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/support/TestScene.h"

#include <cstdlib>

using namespace engine;

namespace {

// Renders UI nodes into a hidden GL window, reads the frame back and checks single pixels against
// loose colour bounds. SetUp opens the window, matches Screen to it and makes a root canvas; a
// test then adds its nodes, calls Draw once and samples with At. Draw fills the pixel buffer and
// its size, which At depends on, so sampling comes after it. Sample points are given in 1080 by
// 1920 reference units whatever the real window size.
struct Rgb {
    int r, g, b;
};
std::ostream& operator<<(std::ostream& os, Rgb c) {
    return os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

class UiRenderTest : public TestScene {
protected:
    void SetUp() override {
        TestScene::SetUp();
        // The final 0 keeps a driver already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        window = render::GlWindow::Open(
            {.title = "ui test", .width = 270, .height = 480, .samples = 0, .vsync = false, .hidden = true},
            &error);
        // The skip returns from SetUp here, so renderer and root stay null; TearDown still runs
        // and has to cope with that.
        if (!window) GTEST_SKIP() << "no GL context: " << error;
        int w = 0, h = 0;
        window->DrawableSize(w, h);
        Screen::SetSize(w, h);
        renderer = &scene().System<render::Renderer>();
        root = Node("Canvas");
        root->AddComponent<Canvas>();
    }
    void TearDown() override {
        // GPU objects are released while the window, and with it the GL context, still exists.
        if (renderer) renderer->ReleaseGpu();
        window.reset();
        Screen::SetSize(1080, 1920);
        TestScene::TearDown();
    }
    // An image covering a rectangle of the reference screen (1080 x 1920, bottom-left origin).
    Image* Box(const char* name, Rect r, Color color, engine::Node* parent = nullptr) {
        engine::Node* n = Node(name, parent ? parent : root);
        auto& rt = EnsureRectTransform(*n);
        // With anchors and pivot all at the bottom left, sizeDelta is the full size and
        // anchoredPosition the lower left corner, measured from the parent's own corner.
        rt.SetAnchors({0, 0}, {0, 0});
        rt.setPivot({0, 0});
        rt.setSizeDelta(r.size());
        rt.setAnchoredPosition(r.min());
        auto* image = n->AddComponent<Image>();
        image->setColor(color);
        return image;
    }
    void Draw() {
        scene().RunFrame(frameTime);
        ASSERT_TRUE(renderer->ReadPixels(pixels, width, height));
    }
    // The pixel at a point of the reference screen.
    Rgb At(float x, float y) const {
        const int px = std::clamp(static_cast<int>(x / 1080.0f * static_cast<float>(width)), 0, width - 1);
        // Rows are stored from the top, so y is flipped: in a 480 pixel high frame, y 250 is 62
        // rows up and lands in row 480 - 1 - 62 = 417. The clamp keeps y 1920, which would give
        // row -1, inside the buffer.
        const int py = std::clamp(height - 1 - static_cast<int>(y / 1920.0f * static_cast<float>(height)), 0, height - 1);
        // Four bytes a pixel; the fourth is not read.
        const std::size_t i = (static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    std::unique_ptr<render::GlWindow> window;
    render::Renderer* renderer = nullptr;
    engine::Node* root = nullptr;
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
};

TEST_F(UiRenderTest, ImagesFillsGroupsAndTextShowWhereTheyShould) {
    Box("Red", {100, 100, 300, 300}, Color::red());
    // The bar spans x 100 to 900, so half filled it ends at 500; the samples at 300 and 800 fall
    // on either side.
    Box("Bar", {100, 600, 800, 100}, Color::green())->setFillAmount(0.5f);
    Image* hidden = Box("Hidden", {600, 100, 300, 300}, Color::blue());
    hidden->node().AddComponent<CanvasGroup>()->setAlpha(0.0f);
    Box("Half", {100, 1000, 300, 300}, Color(1, 1, 1, 0.5f));
    Image* panel = Box("Panel", {500, 1000, 500, 300}, Color::black());
    engine::Node* label = Node("Label", &panel->node());
    EnsureRectTransform(*label).Stretch();
    auto* text = label->AddComponent<Text>();
    text->setText("IIIIII");
    text->setFontSize(260);
    text->setBold(true);
    Draw();

    // No box reaches this high, so the point gives the bare background that the later checks
    // compare with, instead of assuming a clear colour.
    const Rgb background = At(1000, 1800);
    const Rgb red = At(250, 250);
    EXPECT_GT(red.r, 200) << red;
    EXPECT_LT(red.g, 40) << red;
    const Rgb barLeft = At(300, 650), barRight = At(800, 650);
    EXPECT_GT(barLeft.g, 200) << barLeft;
    EXPECT_LT(std::abs(barRight.g - background.g), 8)
        << "the unfilled half shows the background " << barRight;
    const Rgb gone = At(750, 250);
    EXPECT_LT(std::abs(gone.b - background.b), 8) << "a group at alpha 0 hides its image " << gone;
    const Rgb blend = At(250, 1150);
    // White at alpha 0.5 gives 0.5 * 255 + 0.5 * background; the margin of 12 allows for rounding.
    EXPECT_NEAR(blend.r, (255 + background.r) / 2, 12) << "half alpha blends with what lies below " << blend;
    // The letters draw white on the black panel: some bright pixels across the label's middle.
    int bright = 0;
    // Takes 115 samples along the panel's mid-height, 4 reference units apart, which is one pixel
    // at a width of 270. Counting bright ones avoids relying on exact glyph positions.
    for (float x = 520; x < 980; x += 4) bright += At(x, 1150).r > 200;
    EXPECT_GT(bright, 10);
    EXPECT_GT(render::UiRenderer::lastDrawCalls(), 0);
}

TEST_F(UiRenderTest, WorldCanvasDrawsWhereTheCameraSeesIt) {
    engine::Node* eye = Node("Main Camera");
    eye->setTag("MainCamera");
    auto* camera = eye->AddComponent<Camera>();
    // Black keeps red near 0 wherever the label is not drawn.
    camera->setBackgroundColor(Color::black());
    // A label one unit wide, 10 units ahead and 2 to the right, facing the camera.
    engine::Node* label = Node("Label");
    label->AddComponent<Canvas>()->setRenderMode(Canvas::RenderMode::WorldSpace);
    label->setPosition({2, 0, 10});
    label->setLocalScale({0.01f, 0.01f, 0.01f});
    auto& rt = EnsureRectTransform(*label);
    // 100 units at a scale of 0.01 make the label's one world unit.
    rt.setSizeDelta({100, 100});
    label->AddComponent<Image>()->setColor(Color::red());
    Draw();
    // The projected point is in screen pixels, while At takes reference units, so it is scaled up
    // by 1080 / width and 1920 / height. Both measure y from the bottom, so no flip is needed.
    // Width and height are known only once Draw has run.
    const Vector3 seen = camera->WorldToScreenPoint({2, 0, 10});
    const Rgb centre = At(seen.x / static_cast<float>(width) * 1080.0f, seen.y / static_cast<float>(height) * 1920.0f);
    EXPECT_GT(centre.r, 200) << centre;
    // The mirrored point catches a label drawn on the wrong side or across the whole screen.
    const Vector3 aside = camera->WorldToScreenPoint({-2, 0, 10});
    const Rgb other = At(aside.x / static_cast<float>(width) * 1080.0f, aside.y / static_cast<float>(height) * 1920.0f);
    EXPECT_LT(other.r, 40) << "nothing on the left " << other;
}

} // namespace
