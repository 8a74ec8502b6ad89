/*
 * Sells the upgrades of the upgrade table and keeps the money, iron and part counters moving.
 * Awake finds the rows and binds their buttons; each tap on one reaches Buy, which either refuses
 * or raises the record, charges the price, saves and redraws the bars. Prices live in rows_ and
 * the upgraded values in the shared game record. Update tints the buttons by what can be bought
 * now, while FixedUpdate steps the counters toward the record.
 */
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

// Throws when nothing matches, so callers may dereference the result unchecked.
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

// Maps the value onto 0 to 1 for a bar: 3 between 1 and 5 gives (3 - 1) / (5 - 1) = 0.5. The two
// limits must differ, because their distance is the divisor.
float Fraction(const Decimal& value, const Decimal& lowest, const Decimal& highest) {
    return ((value - lowest) / (highest - lowest)).ToFloat();
}

GameData& Record() {
    if (!DataManager::gameData) throw engine::MissingObject("DataManager.gameData");
    return *DataManager::gameData;
}

} // namespace

void UpgradePanel::Awake() {
    // The rows come first: ReflashData needs their bars and the loop after it their price labels.
    for (int row = 0; row < kRowCount; ++row) FindRow(row);
    auto* close = FirstNamed<engine::Button>(node(), NameManager::UICloseBtn);
    close->AddListener([self = engine::Ref<UpgradePanel>(this)] {
        if (UpgradePanel* panel = self.get()) panel->Hide();
    });
    ReflashData();
    // A row already at its limit says so from the start, not only after the purchase that got it there.
    for (int row = 0; row < kRowCount; ++row)
        if (AtLimit(row)) SetPrice(rows_[row].price.get(), "Max");
}

engine::Button* UpgradePanel::RowButton(int row) const {
    return row >= 0 && row < kRowCount ? rows_[row].button.get() : nullptr;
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
    // The resting x is taken only on the first refusal. A second tap in mid-shake would otherwise
    // record a displaced x as home, and the button would creep sideways.
    if (!shake.started) shake.home = button->node().localPosition().x, shake.started = true;
    shake.phase = 0.0f;
    shake.button = &button->node();
    // Both callbacks refer to an element of shakes_, which lives inside this panel, so the tween
    // must not outlast the panel; SetLink ties it to this component.
    shake.tween = engine::Tweens::To(
                      [&shake] { return shake.phase; },
                      [&shake](float p) {
                          shake.phase = p;
                          if (Node* n = shake.button.get()) {
                              engine::Vector3 at = n->localPosition();
                              // The sine makes three full swings as p goes from 0 to 1, and (1 -
                              // p) shrinks them to nothing. At p = 1/12 the sine is 1 and the
                              // offset is 18 * 11/12 = 16.5; at p = 1 the button is exactly back
                              // at home.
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

void UpgradePanel::FindRow(int index) {
    // Rows are matched by child position, so the first children of this node must stand in the
    // upgrade table's order.
    if (index >= node().childCount())
        throw engine::MissingObject("row " + std::to_string(index) + " of " + node().path());
    engine::Node& row = *node().GetChild(index);
    Row& found = rows_[index];
    found.node = &row;
    found.cost = UpgradeAt(index).firstPrice;
    found.process = FirstNamed<engine::Image>(row, NameManager::UIProcess);
    engine::Button* button = FirstNamed<engine::Button>(row, NameManager::UIUpgradeBtn);
    found.button = button;
    // The label is looked for on the button's first child only. With no child, or no Text on it,
    // price stays empty and the check below throws.
    if (button->node().childCount() > 0)
        found.price = button->node().GetChild(0)->GetComponent<engine::Text>();
    if (!found.price)
        throw engine::MissingObject("price label on the first child of " + button->node().path());
    button->AddListener([self = engine::Ref<UpgradePanel>(this), index] {
        if (UpgradePanel* panel = self.get()) panel->Buy(index);
    });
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

// The label's own text holds the count, with no separate variable behind it. One showing 97 for a
// value of 100 gets there in three calls and then is left alone.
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
    Buy(kSpeedRow);
}

void UpgradePanel::AddCapacity() {
    Buy(kCapacityRow);
}

void UpgradePanel::AddWeight() {
    Buy(kWeightRow);
}

void UpgradePanel::Buy(int row) {
    // Throws without a record, so a missing record is an error here and not a refusal.
    GameData& record = Record();
    if (!CanBuy(row)) return Refuse(row);
    const Upgrade& upgrade = UpgradeAt(row);
    Bought();
    // The raise and the payment both precede ReflashData, so one save holds the two together.
    upgrade.raise(record, upgrade.step);
    Charge(row);
    ReflashData();
    // Has to follow Charge, which writes the next price on the same label and would overwrite
    // "Max".
    if (upgrade.value(record) == upgrade.highest) SetPrice(rows_[row].price.get(), "Max");
    if (row != kWeightRow) return;
    // The wheels follow the weight.
    SetWheel* switcher = wheel->GetComponent<SetWheel>();
    if (!switcher) throw engine::MissingObject("SetWheel on " + wheel->path());
    switcher->ShowCL();
}

// A reference into the row, so the same variable is first the amount paid and then the next price.
// Both subtractions must happen before NextPrice replaces it.
void UpgradePanel::Charge(int row) {
    std::int32_t& cost = rows_[row].cost;
    Record().money -= cost;
    // Subtracts from what the counter shows instead of jumping to the record, so a count under way
    // carries on. Showing 40 with 100 held, a price of 30 leaves 10 on the counter, which then
    // climbs to 70.
    if (engine::Text* counter = CoinCount.get()) Write(counter, Shown(*counter) - cost);
    cost = UpgradeAt(row).NextPrice(cost);
    SetPrice(rows_[row].price.get(), "$" + std::to_string(cost));
}

void UpgradePanel::SetPrice(engine::Text* priceLabel, std::string text) {
    if (priceLabel) priceLabel->setText(std::move(text));
}

bool UpgradePanel::AtLimit(int row) const {
    const GameData* record = DataManager::gameData.get();
    // Without a record the answer is false; with one, a row outside the table counts as at its
    // limit, which makes CanBuy turn it down.
    if (!record || row < 0 || row >= kRowCount) return record != nullptr;
    return UpgradeAt(row).AtLimit(*record);
}

bool UpgradePanel::CanBuy(int row) const {
    const GameData* record = DataManager::gameData.get();
    if (!record || AtLimit(row)) return false;
    return record->money >= Price(row);
}

std::int32_t UpgradePanel::Price(int row) const {
    // An unknown row gets the highest possible price, so it never looks cheap.
    if (row < 0 || row >= kRowCount) return std::numeric_limits<std::int32_t>::max();
    // Before the rows are found (no Awake yet) the first price stands.
    return rows_[row].cost > 0 ? rows_[row].cost : UpgradeAt(row).firstPrice;
}

bool UpgradePanel::CanBuyAny() const {
    for (int row = 0; row < kRowCount; ++row)
        if (CanBuy(row)) return true;
    return false;
}

void UpgradePanel::ReflashData() {
    // The bars are drawn from the record this call hands back, after the update.
    const GameData& record = *DataManager::UpdateCarData(DataManager::gameData);
    for (int row = 0; row < kRowCount; ++row)
        if (engine::Image* bar = rows_[row].process.get()) {
            const Upgrade& upgrade = UpgradeAt(row);
            bar->setFillAmount(Fraction(upgrade.value(record), upgrade.lowest, upgrade.highest));
        }
}
