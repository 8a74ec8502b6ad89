#pragma once
// Helpers the scene builders share: a node showing a mesh, a collider box, a zone.
#include "content/LevelData.h"
#include "content/Models.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"
#include "platform/graphics/Material.h"
#include "platform/math/Color.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

namespace engine {
class Joystick;
}

namespace content {

// A child node drawing `mesh` with its own lit material (the mesh's vertex colours show through).
engine::Node* AddMesh(engine::Node& parent, std::string name, const MeshPtr& mesh,
                      engine::Vector3 position = {}, engine::Quaternion rotation = {});
// Gives `node` a mesh filter and renderer of its own.
void ShowMesh(engine::Node& node, const MeshPtr& mesh, engine::ShaderKind shader = engine::ShaderKind::Lit);

// A flat pad with a bright border, so zones read as zones.
engine::Node* AddPad(engine::Node& level, const char* name, engine::Vector3 center, engine::Vector2 size,
                     engine::Color color);

// The big flat icons on the machinery's pads.
enum class PadIcon { Recycle, Ingot, Gear, Coin, Up };
// Lays `icon` on `pad` and lights both while the loader stands in `zone`.
void MarkPad(engine::Node& zone, engine::Node& pad, PadIcon icon);
// The chevron to the next goal with its hint, and the HUD's numbers; after the level flow.
void BuildGuidance(engine::Scene& scene, engine::Node& uiRoot, engine::Node& player, engine::Node& registry);

// Anchors `n` on its screen canvas at `anchor` (both corners), at `position` from it, `size` big.
engine::RectTransform& PlaceUi(engine::Node& n, engine::Vector2 anchor, engine::Vector2 position,
                               engine::Vector2 size);

// A text on `node` in the game's label style: bold white with a dark outline, taking no presses.
engine::Text& AddText(engine::Node& node, const std::string& text, float fontSize,
                      engine::TextAnchor align = engine::TextAnchor::MiddleCenter);

// A solid or trigger box on `node`, sized to `size` around `center`.
void AddBox(engine::Node& node, engine::Vector3 size, engine::Vector3 center, bool trigger, int layer);

// The pool templates: cars, broken cars, coins, parts, iron, the bridge price label.
engine::Template CarMeltTemplate(CarKind kind);
engine::Template CarShatterTemplate(CarKind kind);
engine::Template CoinTemplate();
engine::Template PartTemplate();
engine::Template IronTemplate();
engine::Template BridgeCostTemplate();

// The loader named and tagged "Player", standing at `position`.
engine::Node* BuildLoader(engine::Scene& scene, engine::Vector3 position, engine::Joystick* joystick);

// The levels in play order, each a template built from its level file: ground, pads, machinery,
// fences, water and bridges, ferries, spawn targets, its LevelInit. A copy starts below its place,
// to glide up into it.
std::vector<engine::Template> LevelTemplates(const LevelSet& levels);
// A copy of the first level, in place under the levels' parent "[Levels]".
engine::Node* BuildFirstLevel(engine::Scene& scene, const engine::Template& first);

// What lies beyond the level's fences: meadow, the water running on, hills and props; looks only.
void AddSurroundings(engine::Node& level, const LevelData& layout);
// The level's machinery (recycler, factories, sell point, upgrade pad) with its zones and boards.
void AddMachinery(engine::Node& level, const LevelData& layout);
// What a purchase shows on the loader: sparks, "+N%" over it, and parts that grow with its levels.
void AddUpgradeLook(engine::Node& player);
// What the economy puts on the loader itself (the recycler's unloading).
void EquipLoader(engine::Node& player);
// The panels under the UI root: upgrade panel, settings button, effects.
void BuildPanels(engine::Node& uiRoot);

// The line that tells the player while progress cannot be saved (SaveNotice), at the screen's foot.
void BuildSaveNotice(engine::Node& uiRoot);
// The level flow's manager and panels; `registry` is the manager registry's node.
void BuildLevelFlow(engine::Node& registry, engine::Node& uiRoot, engine::Node& level,
                    std::vector<engine::Template> levels);

// A wide trigger far below the yard: a fragment that falls off the world is put away, a loader
// that does is set back on its start.
void AddVoidCatcher(engine::Scene& scene, engine::Vector3 start);

// Synthesised sounds under the audio manager, one node a sound, named after it.
void AddSounds(engine::Node& audioManager);
// The engine's hum on the loader, following its speed.
void AddEngineHum(engine::Node& player);
// The click of the panels' buttons (the buy buttons sound their purchase or refusal instead).
void AddClickSounds(engine::Node& uiRoot);

} // namespace content
