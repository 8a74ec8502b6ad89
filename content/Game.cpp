/*
 * Puts the playable scene together: the collision layers first, then the managers with their
 * pools, the screen, the loader, the camera and the levels. The builders run in one build scope
 * and hand node pointers on to each other, so their order matters: the joystick must exist before
 * the loader, and the loader before the camera that follows it. The first level's cars are made
 * only after that scope has closed. BankUnderway stands apart from the building and works on
 * whatever factories and iron it finds in a scene.
 */
#include "content/Game.h"

#include "content/CameraRig.h"
#include "content/DevTools.h"
#include "content/Guidance.h"
#include "content/Hud.h"
#include "content/Layers.h"
#include "content/Level.h"
#include "content/LevelFile.h"
#include "content/LevelFlow.h"
#include "content/LoaderBuild.h"
#include "content/MadeYards.h"
#include "content/Palette.h"
#include "content/Panels.h"
#include "content/SaveNoticeBuild.h"
#include "content/ScreenHooks.h"
#include "content/Sounds.h"
#include "content/Templates.h"
#include "content/VoidCatcher.h"

#include "devtools/Autopilot.h"
#include "economy/IronCollect.h"
#include "economy/PartFactory.h"
#include "economy/RecycleFactory.h"
#include "foundation/AnalyticsStarter.h"
#include "foundation/AudioManager.h"
#include "foundation/BridgeRotate.h"
#include "foundation/DataManager.h"
#include "foundation/FuncManager.h"
#include "foundation/GCClear.h"
#include "foundation/LPoolManager.h"
#include "foundation/LevelInit.h"
#include "foundation/NameManager.h"
#include "foundation/VibratorManager.h"
#include "platform/core/Log.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/VirtualCamera.h"
#include "platform/input/Joystick.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/CoinEffectMgr.h"
#include "ui/UIManager.h"
#include "vehicle/CameraControl.h"

#include <utility>

using engine::Node;
using engine::Vector3;

namespace content {
namespace {

// This only names the layers; which of them meet is decided by kMeetings. A new layer needs a name
// here and its pairs there, or it will meet nothing.
void NameLayers() {
    using engine::LayerMask;
    LayerMask::SetLayerName(layers::Player, "Player");
    LayerMask::SetLayerName(layers::Zone, "Zone");
    LayerMask::SetLayerName(layers::Ground, "Ground");
    LayerMask::SetLayerName(layers::Car, "Car");
    LayerMask::SetLayerName(layers::Wall, "Wall");
    LayerMask::SetLayerName(layers::CarBody, "CarBody");
    LayerMask::SetLayerName(layers::Wheel, "Wheel");
    LayerMask::SetLayerName(layers::PlayerBody, "PlayerBody");
    LayerMask::SetLayerName(layers::Bumper, "Bumper");
    LayerMask::SetLayerName(layers::Void, "Void");
}

// Only these pairs meet; every other pair of layers passes through each other unheard.
constexpr std::pair<int, int> kMeetings[] = {
    {layers::Player, layers::Default},  {layers::Player, layers::Zone},
    {layers::Player, layers::Car},      {layers::Bumper, layers::Wall},
    {layers::Player, layers::CarBody},  {layers::PlayerBody, layers::Ground},
    {layers::PlayerBody, layers::Wall}, {layers::Wheel, layers::Default},
    {layers::Wheel, layers::Car},       {layers::Wheel, layers::CarBody},
    {layers::Car, layers::Ground},      {layers::Void, layers::Car},
    {layers::Void, layers::PlayerBody}, {layers::Car, layers::Wall},
    {layers::Default, layers::Ground},  {layers::Default, layers::Default},
};

// Returns the registry node because the level flow and the guidance are built on it later. The
// data, pool and audio managers are its children, while the others stand at the scene's top level.
Node* BuildManagers(engine::Scene& scene) {
    Node* registry = scene.CreateNode("[FuncManager]");
    registry->AddComponent<FuncManager>();
    scene.CreateNode("DataManager", registry)->AddComponent<DataManager>();
    auto* pools = scene.CreateNode("LPoolManager", registry)->AddComponent<LPoolManager>();
    // Fills in one pool entry and moves the template into it. Pools are of the Obj type unless the
    // caller says otherwise, as the bridge price label does.
    auto pool = [&](engine::Template t, int size, PoolType type = PoolType::Obj) {
        Pool p;
        p.size = size;
        p.poolType = type;
        p.template_ = std::move(t);
        pools->pools.push_back(std::move(p));
    };
    pool(CoinTemplate(), 8);
    pool(PartTemplate(), 4);
    pool(IronTemplate(), 4);
    pool(BridgeCostTemplate(), 1, PoolType::UI);
    // Each kind of car needs two pools, one for its melt template and one for its shatter
    // template, so a kind added to kCarKinds gets both without a change here.
    for (CarKind kind : kCarKinds) {
        pool(CarMeltTemplate(kind), 1);
        pool(CarShatterTemplate(kind), 1);
    }
    Node* audio = scene.CreateNode("AudioManager", registry);
    // The sounds come before the component, so their nodes are already children of this one when
    // AudioManager is added.
    AddSounds(*audio);
    audio->AddComponent<AudioManager>();

    scene.CreateNode("[NameManager]")->AddComponent<NameManager>();
    scene.CreateNode("[BridgeRotate]")->AddComponent<BridgeRotate>();
    scene.CreateNode("[VibratorManager]")->AddComponent<VibratorManager>();
    scene.CreateNode("[Analytics]")->AddComponent<AnalyticsStarter>();
    scene.CreateNode("[GCClear]")->AddComponent<GCClear>();
    return registry;
}

// The screen as its builders made it, handed on to the builders that point things at it.
struct ScreenNodes {
    // These are plain pointers to nodes and components that live in the scene. They are null until
    // BuildUi fills them in and must not be kept beyond the scene.
    Node* root = nullptr;
    engine::Joystick* joystick = nullptr;
    HudNodes hud;
    PanelNodes panels;
};

ScreenNodes BuildUi(engine::Scene& scene, const GameOptions& options) {
    ScreenNodes screen;
    Node* root = scene.CreateNode("[UIManager]");
    screen.root = root;
    // Laid out at the reference size now; the canvas keeps fitting the screen from then on.
    root->AddComponent<engine::Canvas>()->FitToScreen();
    root->AddComponent<UIManager>();
    screen.hud = BuildHud(*root);
    // The panels are given the HUD's nodes, so the HUD has to be built first.
    screen.panels = BuildPanels(*root, screen.hud, options.saveRecord);
    BuildSaveNotice(*root);
    Node* stick = scene.CreateNode(NameManager::PlayerJoystick, root);
    screen.joystick = stick->AddComponent<engine::Joystick>();

    // Labels and price tags that stand in the world live on a world-space canvas.
    Node* world = scene.CreateNode("[WorldCanvas]");
    world->AddComponent<engine::Canvas>()->setRenderMode(engine::Canvas::RenderMode::WorldSpace);
    return screen;
}

// Three nodes share the work: CameraRig moves the focus node ahead of the loader, the virtual
// camera follows that node at an offset, and the main camera does the rendering. The player must
// not be null, since its position is read here.
void BuildCamera(engine::Scene& scene, Node* player) {
    Node* main = scene.CreateNode("Main Camera");
    main->setTag("MainCamera");
    auto* camera = main->AddComponent<engine::Camera>();
    camera->setBackgroundColor(palette::water.Shade(1.35f));
    camera->setFarClipPlane(300.0f);

    // The camera follows a point ahead of the loader, high enough that the loader sits in the
    // lower half of the screen with the road ahead above it and a full stack in view.
    auto* focus = scene.CreateNode("CameraFocus")->AddComponent<CameraRig>();
    focus->loader = player;
    Node* rig = scene.CreateNode("CM vcam");
    // With the rig's default offset and the loader at its start, this is (0, 24.05, -17), so the
    // camera begins near its place instead of travelling in from the origin.
    rig->setPosition(player->position() + focus->offset);
    // The line from the camera down to the followed point falls at about 54.7 degrees (24 down, 17
    // along). A pitch of 50 looks a little beyond that point, which puts it below the middle of
    // the view.
    rig->setRotation(engine::Quaternion::Euler(50, 0, 0));
    auto* vcam = rig->AddComponent<engine::VirtualCamera>();
    vcam->setFollow(&focus->node());
    vcam->setFollowOffset(focus->offset);
    // The link back lets CameraRig change the follow offset each frame as the cargo stack grows;
    // without it only the focus node would move.
    focus->camera = vcam;
    auto* control = rig->AddComponent<CameraControl>();
    control->cmCamera = vcam;
}

} // namespace

void BankUnderway(engine::Scene& scene) {
    for (RecycleFactory* factory : scene.FindObjectsOfType<RecycleFactory>()) factory->BankWaiting();
    for (PartFactory* factory : scene.FindObjectsOfType<PartFactory>()) factory->BankWaiting();
    bool banked = false;
    // The call stands to the left of the || on purpose: with banked first, the first true would
    // short-circuit the rest, and the remaining items would not be asked.
    for (IronCollect* item : scene.FindObjectsOfType<IronCollect>()) banked = item->BankUnderway() || banked;
    // The record is updated once after the loop, not once an item, and only if some item reported
    // true and there is a record at all.
    if (banked && DataManager::gameData) DataManager::UpdateCarData(DataManager::gameData);
}

// Closes every pair of layers and then opens the ones listed. The order is essential, as the loops
// would otherwise shut the listed pairs again. Starting from a full reset also means that a second
// call ends in the same state.
void SetUpLayers() {
    NameLayers();
    // Starting b at a visits each unordered pair once, a layer with itself included: 32 * 33 / 2 =
    // 528 pairs. That is why a layer meets its own kind only when it is listed, as Default is.
    for (int a = 0; a < 32; ++a)
        for (int b = a; b < 32; ++b) engine::Physics::IgnoreLayerCollision(a, b, true);
    for (auto [a, b] : kMeetings) engine::Physics::IgnoreLayerCollision(a, b, false);
}

GameHandles BuildGame(engine::Scene& scene, const GameOptions& options) {
    // A failed load is logged but does not stop the build. The levels are passed on as they are,
    // and with an empty set the other overload builds the game without a level.
    const LevelLoad& load = DefaultLevels();
    if (!load.ok()) engine::Log::Error("no levels to play: " + load.error);
    return BuildGame(scene, options, load.levels);
}

GameHandles BuildGame(engine::Scene& scene, const GameOptions& options, const LevelSet& levels) {
    SetUpLayers();
    GameHandles handles;
    Node* level = nullptr;
    {
        // The scope spans all the building, so the builders can still set fields and link nodes
        // after adding components. It closes before the cars are created.
        engine::Scene::BuildScope scope(scene);
        Node* registry = BuildManagers(scene);
        const ScreenNodes screen = BuildUi(scene, options);
        Node* uiRoot = screen.root;
        engine::Joystick* joystick = screen.joystick;
        ConnectScreen(*uiRoot);
        // The burst stays for the game's own celebrations; only its Space key is a developer's.
        if (CoinEffectMgr* burst = screen.panels.coinBurst.get(); burst && !options.dev)
            burst->setEnabled(false);
        Node* player = BuildLoader(scene, {0, 0.05f, 0}, joystick);
        BuildCamera(scene, player);
        // The loader's position is read now, before a frame has moved it, so the place it is set
        // back on is its true start.
        AddVoidCatcher(scene, player->position());
        if (options.dev) AddDevTools(scene);
        std::vector<engine::Template> templates = LevelTemplates(levels);
        // The check for an empty list guards the lookup, and a null result from either branch
        // means no level is built and no level flow is added.
        const auto first = templates.empty() ? nullptr : YardData(levels, options.firstLevel);
        if (first) {
            level = BuildFirstLevel(scene, LevelTemplate(first));
            // The templates are moved away here, so they must not be used below this line. The
            // flow is also told which level is already in place.
            BuildLevelFlow(*registry, *uiRoot, *level, std::move(templates), options.firstLevel);
        }
        BuildGuidance(scene, *uiRoot, *player, *registry, screen.hud);
        AddEngineHum(*player);
        // Comes after the panels, the level flow and the guidance, so the buttons they put under
        // the UI root are there to be found.
        AddClickSounds(*uiRoot);
        if (options.autoplay) {
            auto* pilot = scene.CreateNode("[Autopilot]")->AddComponent<Autopilot>();
            pilot->player = player;
            // The autopilot gets the very joystick the loader was built with, so it steers through
            // the same input as a player.
            pilot->joystick = joystick;
        }
        handles.player = player;
        // Stays null when there was no first level, so callers have to check it before use.
        handles.level = level;
    }
    // The first level is in place from the start; the level flow fills every later one as it arrives.
    if (level) level->GetComponent<LevelInit>()->CreateCars();
    return handles;
}

} // namespace content
