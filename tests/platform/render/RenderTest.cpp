// Draws real frames through SDL's offscreen video driver (Mesa's software GL here) and looks at
// the pixels. Skips where no GL context can be made.
#include "platform/device/ScreenCapture.h"
#include "platform/graphics/Graphics.h"
#include "platform/render/GlShader.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Renderer.h"
#include "platform/render/WindowLoop.h"
#include "platform/ui/Canvas.h"
#include "tests/support/TestScene.h"

#include <cstdlib>
#include <filesystem>
#include <stb_image.h>
#include <unistd.h>

using namespace engine;
using engine::render::GlWindow;
using engine::render::Renderer;

namespace {

struct Rgb {
    int r, g, b;
};
std::ostream& operator<<(std::ostream& os, Rgb c) {
    return os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

bool Reddish(Rgb c) {
    return c.r > 120 && c.r > 2 * c.g && c.r > 2 * c.b;
}
bool Bluish(Rgb c) {
    return c.b > 120 && c.b > 2 * c.r && c.b > 2 * c.g;
}
bool Greenish(Rgb c) {
    return c.g > 120 && c.g > 2 * c.r && c.g > 2 * c.b;
}
bool Greyish(Rgb c) {
    return std::abs(c.r - c.g) < 16 && std::abs(c.g - c.b) < 16 && c.r > 40;
}
int Brightness(Rgb c) {
    return c.r + c.g + c.b;
}

class RenderTest : public TestScene {
protected:
    void SetUp() override {
        TestScene::SetUp();
        setenv("SDL_VIDEODRIVER", "offscreen", 0); // a developer may point it elsewhere
        std::string error;
        window = GlWindow::Open(
            {.title = "render test", .width = 270, .height = 480, .vsync = false, .hidden = true}, &error);
        if (!window) GTEST_SKIP() << "no GL context: " << error;
        int w = 0, h = 0;
        window->DrawableSize(w, h);
        Screen::SetSize(w, h);
        renderer = &scene().System<Renderer>();
        BuildYard();
    }
    void TearDown() override {
        Renderer::mergeSmallMeshes = true;
        if (renderer) renderer->ReleaseGpu();
        window.reset();
        Screen::SetSize(1080, 1920);
        TestScene::TearDown();
    }

    engine::Node* Solid(const char* name, Mesh mesh, Color color, Vector3 at,
                        ShaderKind kind = ShaderKind::Lit) {
        engine::Node* n = Node(name);
        n->setPosition(at);
        n->AddComponent<MeshFilter>(std::make_shared<Mesh>(std::move(mesh)));
        n->AddComponent<MeshRenderer>(Material::Create(kind, color));
        return n;
    }

    void BuildYard() {
        engine::Node* rig = Node("Main Camera");
        rig->setTag("MainCamera");
        rig->setPosition({0, 9, -9});
        rig->LookAt({0, 0, 0});
        camera = rig->AddComponent<Camera>();
        ground = Solid("ground", Shapes::Plane({60, 60}), Color::gray(), {0, 0, 0});
        box = Solid("box", Shapes::Box({2, 2, 2}), Color::red(), {0, 1, 0});
    }

    void Draw() {
        scene().RunFrame(frameTime);
        ASSERT_TRUE(renderer->ReadPixels(pixels, width, height));
    }
    // Pixel at screen coordinates, origin bottom-left as the camera reports them.
    Rgb At(Vector3 screen) const {
        const int x = std::clamp(static_cast<int>(screen.x), 0, width - 1);
        const int y = std::clamp(height - 1 - static_cast<int>(screen.y), 0, height - 1);
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    Rgb Seen(Vector3 world) const { return At(camera->WorldToScreenPoint(world)); }

    std::unique_ptr<GlWindow> window;
    Renderer* renderer = nullptr;
    Camera* camera = nullptr;
    engine::Node* ground = nullptr;
    engine::Node* box = nullptr;
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
};

} // namespace

TEST_F(RenderTest, ARedBoxOnAGreyGround) {
    Draw();
    EXPECT_TRUE(Reddish(Seen({0, 1, 0}))) << Seen({0, 1, 0});
    EXPECT_TRUE(Reddish(Seen({0, 1.9f, -0.5f}))) << "the lit top " << Seen({0, 1.9f, -0.5f});
    for (Vector3 p : {Vector3{-5, 0, 2}, Vector3{5, 0, 4}, Vector3{0, 0, -4}})
        EXPECT_TRUE(Greyish(Seen(p))) << p << " " << Seen(p);
    // The box's blob shadow darkens the ground beside it, and only near it.
    EXPECT_LT(Brightness(Seen({1.25f, 0, 0})), Brightness(Seen({5, 0, 0})) - 30)
        << Seen({1.25f, 0, 0}) << " vs " << Seen({5, 0, 0});
}

TEST_F(RenderTest, TheFlashShaderPulsesBetweenTheColourAndTheLightColour) {
    Material& m = *box->GetComponent<MeshRenderer>()->material();
    m.setShader(ShaderKind::Flash);
    m.SetColor("_LightColor", Color::blue());
    // A quarter-second frame and four pi a second: full light colour after one frame, the
    // material's own colour after two.
    frameTime = 0.25f;
    m.SetFloat("_Speed", 4.0f * Mathf::PI);
    Draw();
    EXPECT_TRUE(Bluish(Seen({0, 1, 0}))) << Seen({0, 1, 0});
    Draw();
    EXPECT_TRUE(Reddish(Seen({0, 1, 0}))) << Seen({0, 1, 0});
}

TEST_F(RenderTest, ObjectsUnderAScreenCanvasDrawInPixelsInFrontOfTheWorld) {
    engine::Node* hud = Node("HUD");
    hud->AddComponent<Canvas>();
    engine::Node* coin = Solid("coin", Shapes::Box({1, 1, 1}), Color::green(), {0, 0, 0}, ShaderKind::Unlit);
    coin->SetParent(hud, false);
    const Vector3 boxOnScreen = camera->WorldToScreenPoint({0, 1, 0});
    // The canvas root is scaled to the reference screen; its world units are pixels.
    coin->setPosition({boxOnScreen.x, boxOnScreen.y, 0});
    coin->setLocalScale(Vector3::one() * (30.0f / hud->lossyScale().x));
    Draw();
    EXPECT_TRUE(Greenish(At(boxOnScreen))) << "over the red box: " << At(boxOnScreen);
    // Drawn once, on the canvas, and not in the world as well: the world has the ground and the
    // box, merged into one draw.
    const auto& drawn = renderer->lastFrame();
    EXPECT_EQ(drawn.canvasDraws, 1);
    EXPECT_EQ(drawn.meshDraws - drawn.shadows - drawn.canvasDraws, 1);
    EXPECT_EQ(drawn.merged, 2);
}

TEST_F(RenderTest, MeshesGoUpOnceAndAgainOnlyWhenMelted) {
    auto* melt = box->AddComponent<MeltDeformer>();
    melt->TakeUpMesh(true);
    Draw();
    const auto first = renderer->lastFrame().uploads;
    Draw();
    Draw();
    EXPECT_EQ(renderer->lastFrame().uploads, first);
    melt->setAmount(100);
    Draw();
    EXPECT_EQ(renderer->lastFrame().uploads, first + 1);
    // Flattened: where the top used to be, the ground shows through.
    EXPECT_TRUE(Greyish(Seen({0, 1.9f, 0.9f}))) << Seen({0, 1.9f, 0.9f});
}

// A mesh built again alike, or a deformer's copy not yet crushed, is drawn with the first one in
// one instanced draw, each in its own colour; crushing the copy parts them, and undoing it joins
// them again. (Merging small meshes would put them all in one draw anyway.)
TEST_F(RenderTest, MeshesOfTheSameShapeShareADrawUntilOneIsCrushed) {
    Renderer::mergeSmallMeshes = false;
    engine::Node* twin = Solid("twin", Shapes::Box({2, 2, 2}), Color::blue(), {3, 1, 0});
    auto* melt = twin->AddComponent<MeltDeformer>();
    melt->TakeUpMesh(true);
    const auto draws = [&] {
        Draw();
        const auto& drawn = renderer->lastFrame();
        return drawn.meshDraws - drawn.canvasDraws;
    };
    const int together = draws();
    EXPECT_TRUE(Reddish(Seen({0, 1, -1}))) << Seen({0, 1, -1});
    EXPECT_TRUE(Bluish(Seen({3, 1, -1}))) << Seen({3, 1, -1});
    melt->setAmount(60);
    EXPECT_EQ(draws(), together + 1);
    EXPECT_TRUE(Bluish(Seen({3, 0.4f, -1}))) << Seen({3, 0.4f, -1});
    EXPECT_TRUE(Greyish(Seen({3, 1.9f, 0.9f}))) << "the crushed copy is lower " << Seen({3, 1.9f, 0.9f});
    EXPECT_TRUE(Reddish(Seen({0, 1.9f, 0.9f}))) << "the other keeps its height " << Seen({0, 1.9f, 0.9f});
    melt->setAmount(0);
    EXPECT_EQ(draws(), together);
    EXPECT_TRUE(Bluish(Seen({3, 1.9f, 0.9f}))) << Seen({3, 1.9f, 0.9f});
}

// What the camera cannot see is left out before anything is batched: a box beside the view,
// behind the camera or past the far plane is not drawn, one reaching into sight is.
TEST_F(RenderTest, ObjectsOutOfSightAreNotDrawn) {
    engine::Node* other = Solid("other", Shapes::Box({2, 2, 2}), Color::blue(), {0, 1, 0});
    struct Case {
        Vector3 at;
        int culled;
    };
    for (const Case& c :
         {Case{{40, 1, 0}, 1}, Case{{0, 1, -20}, 1}, Case{{0, 1, 2000}, 1}, Case{{0, 1, 3}, 0}}) {
        other->setPosition(c.at);
        Draw();
        EXPECT_EQ(renderer->lastFrame().culled, c.culled) << c.at;
    }
    // Stretched from x = 3 to 33: only its near end shows, at the edge of the view.
    other->setPosition({18, 1, 0});
    other->setLocalScale({15, 1, 1});
    Draw();
    EXPECT_EQ(renderer->lastFrame().culled, 0);
    EXPECT_TRUE(Bluish(Seen({3.2f, 1, -1}))) << Seen({3.2f, 1, -1});
}

// Small meshes of any shape drawn alike share a draw, more than one block of objects of them
// too; mirrored and unlit ones get draws of their own, and big ones stay instanced. The frame
// is the same, pixel for pixel, as when each mesh is drawn on its own.
TEST_F(RenderTest, SmallMeshesShareMergedDrawsThatLookTheSameAsDrawingThemOneByOne) {
    // Forty sizes of bits, seven of each: 280 objects, more than one block holds.
    for (int i = 0; i < 280; ++i) {
        const float s = 0.15f + 0.005f * static_cast<float>(i % 40);
        const Vector3 at{-3.6f + 0.25f * static_cast<float>(i % 28), s * 0.5f,
                         -2.0f + 0.5f * static_cast<float>(i / 28)};
        const float t = static_cast<float>(i) / 280.0f;
        Solid("bit", Shapes::Box({s, s, s}), Color(t, 1.0f - t, 0.5f), at);
    }
    Solid("mirrored", Shapes::Box({2, 2, 2}), Color::green(), {-3, 1, 1})->setLocalScale({-1, 1, 1});
    Solid("unlit", Shapes::Box({1, 1, 1}), Color(1, 1, 0), {3, 0.5f, 1}, ShaderKind::Unlit);
    for (float x : {-2.5f, 2.5f}) Solid("ball", Shapes::Sphere(0.8f, 24, 24), Color::blue(), {x, 0.8f, -2});
    const auto frame = [&](bool merging, std::vector<std::uint8_t>& out) {
        Renderer::mergeSmallMeshes = merging;
        Draw();
        out = pixels;
        const auto& drawn = renderer->lastFrame();
        EXPECT_EQ(drawn.culled, 0) << "everything is in sight";
        return drawn.meshDraws - 1 - drawn.canvasDraws; // one draw is all the blob shadows
    };
    std::vector<std::uint8_t> merged, apart;
    const int mergedDraws = frame(true, merged);
    EXPECT_EQ(renderer->lastFrame().merged, 284) << "all but the balls";
    const int apartDraws = frame(false, apart);
    EXPECT_EQ(renderer->lastFrame().merged, 0);
    // Apart: the ground, the box, forty sizes of bits, the mirrored box, the unlit one, the balls.
    EXPECT_EQ(apartDraws, 45);
    // Merged: the ground, the box and the bits in two or three blocks, as many as the driver's
    // blocks need; the mirrored box, the unlit one, the balls.
    EXPECT_GE(mergedDraws, 5);
    EXPECT_LE(mergedDraws, 6);
    EXPECT_TRUE(merged == apart) << "merging changed the picture";
    EXPECT_TRUE(Greenish(Seen({-3, 1, 0}))) << Seen({-3, 1, 0});
}

TEST_F(RenderTest, ACaptureAskedForDuringTheFrameIsWrittenAsPng) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("scrapyard-capture-" + std::to_string(getpid())) / "1080x1920_shot.png";
    std::filesystem::remove_all(path.parent_path());
    ScreenCapture::Request(path);
    Draw();
    int w = 0, h = 0, comp = 0;
    ASSERT_TRUE(stbi_info(path.string().c_str(), &w, &h, &comp)) << path;
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    EXPECT_FALSE(ScreenCapture::HasPending());
    std::filesystem::remove_all(path.parent_path());
}

TEST_F(RenderTest, TheShaderAlsoBuildsAsOpenGlEs) {
    if (!epoxy_has_gl_extension("GL_ARB_ES3_compatibility") && epoxy_is_desktop_gl())
        GTEST_SKIP() << "this desktop GL cannot compile ES shaders";
    // Each also as the program of merged draws, its objects in a block.
    for (int mergedSlots : {0, 113}) {
        const render::GlShader es(true, mergedSlots);
        EXPECT_TRUE(es.valid()) << es.error();
        const render::GlShader desktop(!epoxy_is_desktop_gl(), mergedSlots);
        EXPECT_TRUE(desktop.valid()) << desktop.error();
    }
}

TEST_F(RenderTest, LinesAndShownMarkersDrawOverTheGround) {
    auto* line = Node("curve")->AddComponent<LineRenderer>();
    const Vector3 points[] = {{-6, 0.05f, 3}, {0, 0.05f, 3}, {6, 0.05f, 3}};
    line->SetPositions(points);
    line->setWidth(0.6f);
    line->setColor(Color::green());
    const Vector3 marker{-3, 0.5f, -3};
    DebugDraw::setVisible(true);
    DebugDraw::DrawSphere(marker, 0.5f, Color::blue(), 10.0f);
    Draw();
    EXPECT_TRUE(Greenish(Seen({3, 0.05f, 3}))) << Seen({3, 0.05f, 3});
    EXPECT_TRUE(Bluish(Seen(marker))) << Seen(marker);
    DebugDraw::setVisible(false);
    Draw();
    EXPECT_TRUE(Greyish(Seen(marker))) << "hidden again: " << Seen(marker);
}

namespace {

// Asks the loop to stop from inside a frame, as a quit button would.
class QuitAt : public Component {
    ENGINE_COMPONENT(QuitAt)
public:
    int frame = 0;
    void Update() override {
        if (Time::frameCount() + 1 >= frame) Application::Quit();
    }
};

} // namespace

using WindowLoopTest = TestScene;

TEST_F(WindowLoopTest, RunsToItsLimitOrAQuitAndShootsTheLastFrame) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (auto probe = GlWindow::Open({.hidden = true}); !probe) GTEST_SKIP() << "no GL context";
    const auto dir = std::filesystem::temp_directory_path() / ("scrapyard-loop-" + std::to_string(getpid()));
    struct Case {
        const char* what;
        std::int64_t frames;
        int quitAt;
        std::int64_t ran;
    };
    const Case cases[] = {{"frame limit", 3, 0, 3}, {"quit", 50, 2, 2}};
    for (const Case& c : cases) {
        Scene scene;
        if (c.quitAt) scene.CreateNode("quitter")->AddComponent<QuitAt>()->frame = c.quitAt;
        const auto shot = dir / (std::string(c.what) + ".png");
        const LoopStats stats = render::RunWindowed(
            scene, {.frames = c.frames, .screenshot = shot, .fps = 0, .vsync = false, .hidden = true});
        EXPECT_EQ(stats.frames, c.ran) << c.what;
        EXPECT_TRUE(std::filesystem::exists(shot)) << c.what;
        EXPECT_EQ(Screen::width(), 540) << c.what;
        EXPECT_EQ(Screen::height(), 960) << c.what;
        EXPECT_FALSE(Application::isWindowed()) << c.what;
    }
    std::filesystem::remove_all(dir);
    Application::ClearQuit();
    Screen::SetSize(1080, 1920);
}
