#include "ui/UpgradePanel.h"

#include "foundation/DataManager.h"
#include "foundation/NameManager.h"
#include "foundation/SoundCue.h"
#include "platform/core/Errors.h"
#include "platform/device/Vibration.h"
#include "platform/tween/Tweens.h"
#include "vehicle/SetWheel.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

using engine::Decimal;
using engine::Node;

namespace {

template <class T> T* FirstNamed(engine::Node& root, const std::string& name) {
    T* found = nullptr;
    for (T* candidate : root.GetComponentsInChildren<T>())
        if (candidate->node().name() == name) {
            found = candidate;
            break;
        }
    if (!found)
        throw engine::MissingObject(std::string(T::TypeName) + " \"" + name + "\" under " + root.path());
    return found;
}

std::int32_t Clamp32(std::int64_t value) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value < lo ? lo : value > hi ? hi : value);
}

// What a counter shows; a label that holds no number counts from zero.
std::int64_t Shown(const engine::Text& counter) {
    const std::string& text = counter.text();
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

void Write(engine::Text* label, std::int64_t value) {
    if (label) label->setText(std::to_string(Clamp32(value)));
}

float Fraction(const Decimal& value, const Decimal& lowest, const Decimal& highest) {
    return ((value - lowest) / (highest - lowest)).ToFloat();
}

GameData& Record() {
    if (!DataManager::gameData) throw engine::MissingObject("DataManager.gameData");
    return *DataManager::gameData;
}

} // namespace

void UpgradePanel::Awake() {
    const Row speedRow = FindRow(0, &UpgradePanel::AddSpeed);
    const Row capacityRow = FindRow(1, &UpgradePanel::AddCapacity);
    const Row weightRow = FindRow(2, &UpgradePanel::AddWeight);
    speed = node().GetChild(0);
    capacity = node().GetChild(1);
    weight = node().GetChild(2);
    speedProcess = speedRow.process, speedBtn = speedRow.button, speedText = speedRow.price;
    capacityProcess = capacityRow.process, capacityBtn = capacityRow.button, capacityText = capacityRow.price;
    weightProcess = weightRow.process, weightBtn = weightRow.button, weightText = weightRow.price;

    auto* close = FirstNamed<engine::Button>(node(), NameManager::UICloseBtn);
    close->AddListener([self = engine::Ref<UpgradePanel>(this)] {
        if (UpgradePanel* panel = self.get()) panel->Hide();
    });
    ReflashData();
    // A row already at its limit says so from the start, not only after the purchase that got it there.
    for (int row = 0; row < kRowCount; ++row)
        if (AtLimit(row)) SetPrice(RowPrice(row), "Max");
}

engine::Text* UpgradePanel::RowPrice(int row) const {
    return (row == kSpeedRow ? speedText : row == kCapacityRow ? capacityText : weightText).get();
}

engine::Button* UpgradePanel::RowButton(int row) const {
    return (row == kSpeedRow ? speedBtn : row == kCapacityRow ? capacityBtn : weightBtn).get();
}

void UpgradePanel::Update() {
    // A button that cannot buy looks it; it still takes the tap, to say no.
    for (int row = 0; row < kRowCount; ++row)
        if (engine::Button* button = RowButton(row))
            button->normalTint = CanBuy(row) ? kCanBuyTint : kCannotBuyTint;
}

void UpgradePanel::Refuse(int row) {
    PlayCue(NameManager::SoundRefuse);
    HapticCue(engine::Vibration::kWarning);
    engine::Button* button = RowButton(row);
    if (!button) return;
    Shake& shake = shakes_[row];
    shake.tween.Kill();
    if (!shake.started) shake.home = button->node().localPosition().x, shake.started = true;
    shake.phase = 0.0f;
    shake.button = &button->node();
    shake.tween = engine::Tweens::To(
                      [&shake] { return shake.phase; },
                      [&shake](float p) {
                          shake.phase = p;
                          if (Node* n = shake.button.get()) {
                              engine::Vector3 at = n->localPosition();
                              at.x = shake.home + kShakeWidth * std::sin(p * 6.0f * 3.14159265f) * (1.0f - p);
                              n->setLocalPosition(at);
                          }
                      },
                      1.0f, kShakeSeconds)
                      ->SetLink(this);
}

void UpgradePanel::Bought() {
    PlayCue(NameManager::SoundUpgrade, true);
    HapticCue(engine::Vibration::kLight);
}

UpgradePanel::Row UpgradePanel::FindRow(int childIndex, void (UpgradePanel::*purchase)()) {
    if (childIndex >= node().childCount())
        throw engine::MissingObject("row " + std::to_string(childIndex) + " of " + node().path());
    engine::Node& row = *node().GetChild(childIndex);
    Row found;
    found.process = FirstNamed<engine::Image>(row, NameManager::UIProcess);
    engine::Button* button = FirstNamed<engine::Button>(row, NameManager::UIUpgradeBtn);
    found.button = button;
    if (button->node().childCount() > 0)
        found.price = button->node().GetChild(0)->GetComponent<engine::Text>();
    if (!found.price)
        throw engine::MissingObject("price label on the first child of " + button->node().path());
    button->AddListener([self = engine::Ref<UpgradePanel>(this), purchase] {
        if (UpgradePanel* panel = self.get()) (panel->*purchase)();
    });
    return found;
}

void UpgradePanel::Start() {
    const GameData& record = Record();
    Write(CoinCount.get(), record.money);
    Write(IronCount.get(), record.iron);
    Write(PartCount.get(), record.part);
}

void UpgradePanel::FixedUpdate() {
    const GameData* record = DataManager::gameData.get();
    if (!record) return;
    CountToward(CoinCount.get(), record->money);
    CountToward(IronCount.get(), record->iron);
    CountToward(PartCount.get(), record->part);
}

void UpgradePanel::CountToward(engine::Text* counter, std::int32_t value) {
    if (!counter) return;
    const std::int64_t shown = Shown(*counter);
    if (shown < value)
        Write(counter, shown + 1);
    else if (shown > value)
        Write(counter, shown - 1);
}

void UpgradePanel::Show() {
    Slide(target->localPosition().y);
}

void UpgradePanel::Hide() {
    Slide(kHiddenHeight);
}

void UpgradePanel::Slide(float height) {
    slide_.Kill();
    slide_ = engine::Tweens::LocalMoveY(node(), height, 1.0f)->SetLink(this);
}

void UpgradePanel::AddSpeed() {
    GameData& record = Record();
    if (!CanBuy(kSpeedRow)) return Refuse(kSpeedRow);
    Bought();
    record.speed += addSpeed;
    record.maxSpeed += addSpeed;
    Charge(speedCost, speedText.get());
    ReflashData();
    if (record.maxSpeed == DataManager::maxSpeed) SetPrice(speedText.get(), "Max");
}

void UpgradePanel::AddCapacity() {
    GameData& record = Record();
    if (!CanBuy(kCapacityRow)) return Refuse(kCapacityRow);
    Bought();
    record.loadCarCount += addCapacity;
    Charge(capacityCost, capacityText.get());
    ReflashData();
    if (Decimal(record.loadCarCount) == DataManager::maxLoadCarCount) SetPrice(capacityText.get(), "Max");
}

void UpgradePanel::AddWeight() {
    GameData& record = Record();
    if (!CanBuy(kWeightRow)) return Refuse(kWeightRow);
    Bought();
    record.weight += addWeight;
    Charge(weghtCost, weightText.get());
    ReflashData();
    if (record.weight == DataManager::maxWeight) SetPrice(weightText.get(), "Max");
    SetWheel* switcher = wheel->GetComponent<SetWheel>();
    if (!switcher) throw engine::MissingObject("SetWheel on " + wheel->path());
    switcher->ShowCL();
}

void UpgradePanel::Charge(std::int32_t& cost, engine::Text* priceLabel) {
    Record().money -= cost;
    if (engine::Text* counter = CoinCount.get()) Write(counter, Shown(*counter) - cost);
    cost = Clamp32(std::int64_t{cost} * 2);
    SetPrice(priceLabel, "$" + std::to_string(cost));
}

void UpgradePanel::SetPrice(engine::Text* priceLabel, std::string text) {
    if (priceLabel) priceLabel->setText(std::move(text));
}

bool UpgradePanel::AtLimit(int row) const {
    const GameData* record = DataManager::gameData.get();
    if (!record) return false;
    switch (row) {
    case kSpeedRow:
        return record->maxSpeed + addSpeed > DataManager::maxSpeed;
    case kCapacityRow:
        return Decimal(record->loadCarCount) + addCapacity > DataManager::maxLoadCarCount;
    case kWeightRow:
        return record->weight + addWeight > DataManager::maxWeight;
    default:
        return true;
    }
}

bool UpgradePanel::CanBuy(int row) const {
    const GameData* record = DataManager::gameData.get();
    if (!record || AtLimit(row)) return false;
    return record->money >= Price(row);
}

std::int32_t UpgradePanel::Price(int row) const {
    return row == kSpeedRow ? speedCost : row == kCapacityRow ? capacityCost : weghtCost;
}

bool UpgradePanel::CanBuyAny() const {
    return CanBuy(kSpeedRow) || CanBuy(kCapacityRow) || CanBuy(kWeightRow);
}

void UpgradePanel::ReflashData() {
    const GameData& record = *DataManager::UpdateCarData(DataManager::gameData);
    if (engine::Image* bar = speedProcess.get())
        bar->setFillAmount(Fraction(record.maxSpeed, DataManager::minSpeed, DataManager::maxSpeed));
    if (engine::Image* bar = capacityProcess.get())
        bar->setFillAmount(Fraction(Decimal(record.loadCarCount) - Decimal(DataManager::minLoadCarCount), 0,
                                    DataManager::maxLoadCarCount - DataManager::minLoadCarCount));
    if (engine::Image* bar = weightProcess.get())
        bar->setFillAmount(Fraction(record.weight, DataManager::minWeight, DataManager::maxWeight));
}
