#pragma once
// The numbers a player needs while driving: cars left in the level in a pill with a bar under the
// level label, the
// cargo as "n/capacity" over the loader's stack (a red "FULL" when full), a "+N" rising over the
// machine that pays, and a punch of the coin counter as coins land, with a soft tick.
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <cstdint>

class GoalGuide;

// Keeps a board on a world-space canvas upright, square to the camera's view and of one size on
// the screen.
void FaceCamera(engine::Node& board);
// World units per canvas unit of such a board, per metre from the camera: the board keeps its
// size on the screen however far the camera draws back over a tall stack.
inline constexpr float kBoardScalePerMetre = 0.0008f;

class HudNumbers : public engine::Component {
    ENGINE_COMPONENT(HudNumbers)
public:
    engine::Ref<engine::Node> player;
    // Counts the cars; the level in play is its business.
    engine::Ref<GoalGuide> guide;
    engine::Ref<engine::Text> carsLeft;
    // The pill the cars left stand in, hidden while one yard makes way for the next, and its bar:
    // the share of the yard's cars crushed.
    engine::Ref<engine::Node> carsPill;
    engine::Ref<engine::Image> carsBar;
    // A small world canvas carried over the stack, and its label.
    engine::Ref<engine::Node> cargoBoard;
    engine::Ref<engine::Text> cargo;
    // A world canvas with one label, shown rising over a machine while it pays.
    engine::Ref<engine::Node> payBoard;
    engine::Ref<engine::Text> pay;
    // The counter that punches, and its label: the coins pill of the top bar.
    engine::Ref<engine::Node> coinPill;
    engine::Ref<engine::Text> coinCount;

    static constexpr float kPunchSeconds = 0.15f;
    static constexpr float kPunchScale = 0.25f;
    static constexpr float kPaySeconds = 1.2f;
    static constexpr float kPayRise = 2.0f;
    // Payments this close together add up on one "+N".
    static constexpr float kPayJoinSeconds = 0.6f;
    // A machine this close to the loader is the one that pays.
    static constexpr float kMachineReach = 8.0f;

    void LateUpdate() override;

private:
    void ShowCarsLeft();
    void ShowCargo();
    void WatchMoney();
    void WatchCoinCounter();
    void Pop(std::int32_t gain);

    int shownCars_ = -1;
    // The most cars seen left in the yard in play: its count of cars, cars still to come included.
    int yardCars_ = 0;
    std::int32_t shownCargo_ = -1, shownCapacity_ = -1;
    std::int32_t lastMoney_ = -1;
    std::int64_t lastCounter_ = -1;
    std::int32_t payTotal_ = 0;
    float payAge_ = 1e9f;
    float punch_ = 1e9f;
    engine::Vector3 payFrom_{};
};
