#pragma once
// Where money is spent: a row for each upgrade of the upgrade table (top speed, load capacity,
// weight), each with a bar and a buy button carrying its price. It slides up while the loader stands in the
// upgrade zone and away when it leaves or the close button is pressed. The same component drives the head-up
// counters of money, iron and parts, which count one unit per physics step toward the record's values.
#include "foundation/Upgrades.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/decimal/Decimal.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/BaseUI.h"

#include <cstdint>
#include <string>

class UpgradePanel : public BaseUI {
    ENGINE_COMPONENT(UpgradePanel)
public:
    // Head-up counters, set in the scene.
    engine::Ref<engine::Text> CoinCount;
    engine::Ref<engine::Text> IronCount;
    engine::Ref<engine::Text> PartCount;
    // Marker whose local height is the panel's shown position.
    engine::Ref<engine::Node> target;
    // Carries the loader's wheel-set switcher, told after every weight purchase.
    engine::Ref<engine::Node> wheel;

    // Slides the panel up to the marker's height over a second. Not the base Show: the node stays
    // active and ShowIng is left alone.
    void Show();
    // Slides the panel down to the hidden height over a second. Not the base Hide.
    void Hide();
    // One purchase of a row; bound to the rows' buy buttons. Beyond the limit or without the
    // money nothing changes.
    void AddSpeed();
    void AddCapacity();
    void AddWeight();
    // Saves the game record and redraws the three bars.
    void ReflashData();

    // The rows in the upgrade table's order: top speed, load capacity, weight.
    enum RowIndex {
        kSpeedRow = kSpeedUpgrade,
        kCapacityRow = kCapacityUpgrade,
        kWeightRow = kWeightUpgrade,
        kRowCount = kUpgradeCount
    };
    // The row's next step would pass its limit.
    bool AtLimit(int row) const;
    // The row can be bought now: not at its limit, and the money covers its price.
    bool CanBuy(int row) const;
    bool CanBuyAny() const;
    // What the row's next step costs.
    std::int32_t Price(int row) const;
    // One purchase of the row, as its buy button makes it.
    void Buy(int row);
    // The row's buy button.
    engine::Button* RowButton(int row) const;

    // Local height of the panel while out of view.
    static constexpr float kHiddenHeight = -1800.0f;

    // Replaces the base collection: finds the rows, binds the buttons, saves and draws.
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    // How a buy button looks when it can buy and when it cannot.
    static constexpr engine::Color kCanBuyTint = engine::Color::white();
    static constexpr engine::Color kCannotBuyTint{0.5f, 0.5f, 0.5f, 0.8f};
    // A refused tap shakes its button this far to each side, for this long.
    static constexpr float kShakeWidth = 18.0f;
    static constexpr float kShakeSeconds = 0.35f;

private:
    // A row as the scene holds it, with the price of its next purchase: that starts at the row's
    // first price every run and is never stored. The steps and limits are the upgrade table's.
    struct Row {
        engine::Ref<engine::Node> node;
        engine::Ref<engine::Image> process;
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Text> price;
        std::int32_t cost = 0;
    };
    void FindRow(int row);
    void Slide(float height);
    // The sound, the buzz and the shake of a tap that cannot buy.
    void Refuse(int row);
    // The chime and the tap of a purchase.
    void Bought();
    // Payment, the money counter's instant drop, and the next price on the row's label.
    void Charge(int row);
    static void SetPrice(engine::Text* priceLabel, std::string text);
    static void CountToward(engine::Text* counter, std::int32_t value);

    Row rows_[kRowCount];
    // The slide under way; a new slide replaces it so the later call decides where the panel ends.
    engine::TweenHandle slide_;
    // A refused tap's shake of a row's button, about where the button rests.
    struct Shake {
        engine::TweenHandle tween;
        engine::Ref<engine::Node> button;
        float home = 0.0f;
        float phase = 0.0f;
        bool started = false;
    };
    Shake shakes_[kRowCount];
};
