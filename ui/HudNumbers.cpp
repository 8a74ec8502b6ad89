/*
 * Redraws four parts of the HUD each frame: the cars left, the cargo board, the payment label and
 * the coin counter. Each part compares the current value with the one it last kept, where -1
 * stands for nothing seen yet, so text is rewritten only on a change and the first reading sets
 * off no effect. A rise in money goes through Pop, which sets the total, place and age that
 * WatchMoney animates from then on. A part whose node or label is missing is skipped without
 * stopping the others.
 */
#include "ui/HudNumbers.h"

#include "foundation/DataManager.h"
#include "foundation/LevelManager.h"
#include "foundation/NameManager.h"
#include "foundation/SoundCue.h"
#include "platform/core/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/math/Quaternion.h"
#include "ui/GoalGuide.h"
#include "vehicle/LoadCarManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

using engine::Node;
using engine::Vector3;

namespace {

constexpr engine::Color kFull = engine::Color::Hex(0xFF3B30);
constexpr engine::Color kWhite = engine::Color::Hex(0xFFFFFF);
constexpr engine::Color kGold = engine::Color::Hex(0xFFC93C);
// The label floats this far over the top layer of the stack.
constexpr float kOverStack = 2.4f;

void SetIfChanged(engine::Text& label, std::string_view text) {
    if (label.text() != text) label.setText(std::string(text));
}

} // namespace

void FaceCamera(Node& board) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const Node& eye = camera->node();
    board.setRotation(engine::Quaternion::LookRotation(eye.forward()));
    // Depth along the view direction, not the straight-line distance, so a board near the edge of
    // the screen keeps the same size as one in the middle. The position is read here, so callers
    // place the board first. At 20 units deep the scale is 0.0008 * 20 = 0.016; at or behind the
    // camera the old scale stays.
    const float distance = Vector3::Dot(board.position() - eye.position(), eye.forward());
    if (distance > 0.0f) board.setLocalScale(Vector3::one() * (kBoardScalePerMetre * distance));
}

void HudNumbers::LateUpdate() {
    ShowCarsLeft();
    ShowCargo();
    WatchMoney();
    WatchCoinCounter();
}

void HudNumbers::ShowCarsLeft() {
    engine::Text* label = carsLeft.get();
    const GoalGuide* g = guide.get();
    if (!label || !g) return;
    // While yards swap the count belongs to neither: the guide has no yard to count.
    const bool swapping = LevelManager::loading || g->goal() == Goal::None;
    if (Node* pill = carsPill.get(); pill && pill->activeSelf() == swapping) pill->SetActive(!swapping);
    if (swapping) {
        // Both start over for the next yard: the old maximum would skew its bar, and -1 matches no
        // real count, so the first one is drawn.
        yardCars_ = 0;
        shownCars_ = -1;
        return;
    }
    const int left = g->view().carsReachable + g->view().carsBeyondBridge;
    if (left == shownCars_) return;
    shownCars_ = left;
    // The highest count seen stands for the whole yard. With 12 as the highest and 9 left, the bar
    // fills to 1 - 9/12 = 0.25.
    yardCars_ = std::max(yardCars_, left);
    if (engine::Image* bar = carsBar.get())
        bar->setFillAmount(yardCars_ > 0 ? 1.0f - static_cast<float>(left) / static_cast<float>(yardCars_)
                                         : 1.0f);
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%d left", left);
    SetIfChanged(*label, {text, static_cast<std::size_t>(n)});
}

void HudNumbers::ShowCargo() {
    Node* board = cargoBoard.get();
    engine::Text* label = cargo.get();
    const Node* p = player.get();
    const GameData* record = DataManager::gameData.get();
    if (!board || !label || !p || !record) return;
    const std::int32_t n = LoadCarManager::carCount, capacity = record->loadCarCount;
    // The slots of the bottom layer make a layer's width; the stack rises a layer per width.
    const auto columns = static_cast<std::int32_t>(std::max<std::size_t>(LoadCarManager::list.size(), 1));
    const float bed = LoadCarManager::list.empty() ? 0.0f : LoadCarManager::list.front().y;
    // Rounds up to whole layers: with 6 slots, 7 cars give (7 + 5) / 6 = 2 layers and 0 cars give
    // none. Columns is at least 1, so an empty slot list cannot divide by zero.
    const std::int32_t layers = (std::max(n, 0) + columns - 1) / columns;
    const float top = bed + LoadCarManager::carHeight * static_cast<float>(layers) + kOverStack;
    board->setPosition(p->position() + Vector3{0, top, 0});
    FaceCamera(*board);
    // The board has to follow the loader every frame, but its text depends on these two values
    // alone. Capacity is compared too, as it can change while the cargo does not.
    if (n == shownCargo_ && capacity == shownCapacity_) return;
    shownCargo_ = n, shownCapacity_ = capacity;
    if (capacity > 0 && n >= capacity) {
        SetIfChanged(*label, "FULL");
        label->setColor(kFull);
        return;
    }
    char text[32];
    const int length =
        std::snprintf(text, sizeof text, "%d/%d", static_cast<int>(n), static_cast<int>(capacity));
    SetIfChanged(*label, {text, static_cast<std::size_t>(length)});
    label->setColor(kWhite);
}

void HudNumbers::WatchMoney() {
    const GameData* record = DataManager::gameData.get();
    if (!record) return;
    const std::int32_t money = record->money;
    // A drop in money only moves the baseline. This runs before the board is checked, so the
    // baseline stays current even without one.
    if (lastMoney_ >= 0 && money > lastMoney_) Pop(money - lastMoney_);
    lastMoney_ = money;

    Node* board = payBoard.get();
    engine::Text* label = pay.get();
    if (!board || !label) return;
    payAge_ += engine::Time::deltaTime();
    // The age starts huge, which keeps the board hidden until Pop sets it back to zero.
    const bool shown = payAge_ < kPaySeconds;
    if (board->activeSelf() != shown) board->SetActive(shown);
    if (!shown) return;
    const float t = payAge_ / kPaySeconds;
    board->setPosition(payFrom_ + Vector3{0, kPayRise * t, 0});
    FaceCamera(*board);
    engine::Color c = kGold;
    // Fades slowly at first and fast at the end: halfway through, alpha is still 1 - 0.25 = 0.75.
    c.a = 1.0f - t * t;
    label->setColor(c);
}

void HudNumbers::Pop(std::int32_t gain) {
    const Node* p = player.get();
    if (!p) return;
    // Over the pad of the machine that pays, where the loader stands; over the loader elsewhere.
    if (payAge_ > kPayJoinSeconds) {
        payTotal_ = 0;
        Vector3 at = p->position();
        if (const GoalGuide* g = guide.get()) g->NearestMachine(p->position(), kMachineReach, at);
        payFrom_ = at + Vector3{0, 3.0f, 0};
    }
    // Tests the room left before adding, since the sum itself could overflow. The gain is above
    // zero, as WatchMoney calls this only on a rise.
    payTotal_ = payTotal_ > std::numeric_limits<std::int32_t>::max() - gain
                    ? std::numeric_limits<std::int32_t>::max()
                    : payTotal_ + gain;
    payAge_ = 0.0f;
    if (engine::Text* label = pay.get()) {
        char text[32];
        const int n = std::snprintf(text, sizeof text, "+%d", static_cast<int>(payTotal_));
        SetIfChanged(*label, {text, static_cast<std::size_t>(n)});
    }
}

void HudNumbers::WatchCoinCounter() {
    Node* pill = coinPill.get();
    const engine::Text* count = coinCount.get();
    if (!pill || !count) return;
    std::int64_t shown = 0;
    const std::string& digits = count->text();
    // Text that does not begin with a number leaves the value at 0.
    std::from_chars(digits.data(), digits.data() + digits.size(), shown);
    // Counting up is coins landing; a purchase drops the counter without a punch.
    if (lastCounter_ >= 0 && shown > lastCounter_) {
        // Restarts only once the pill is past its peak. Starting over on every coin of a quick
        // stream would hold it near its normal size; the tick still plays for each rise.
        if (punch_ > kPunchSeconds * 0.5f) punch_ = 0.0f;
        PlayCue(NameManager::SoundCoin);
    }
    lastCounter_ = shown;
    punch_ += engine::Time::deltaTime();
    const float t = std::min(punch_ / kPunchSeconds, 1.0f);
    // Half a sine wave: scale 1 at the start, 1.25 halfway and 1 again at the end, where the clamp
    // on t lets it rest.
    pill->setLocalScale(Vector3::one() * (1.0f + kPunchScale * std::sin(t * 3.14159265f)));
}
