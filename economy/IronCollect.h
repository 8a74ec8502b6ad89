#pragma once
// The flight of an earned item (coin, part or iron piece) from where it is seen in the world to its
// icon on the HUD, where it is counted into the game record on arrival. Any pooled object can be
// given one; the attaching system sets the target, the look on the HUD and the kind.
#include "economy/CollectType.h"
#include "foundation/BezierPath.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"

#include <optional>

class IronCollect : public engine::Component {
    ENGINE_COMPONENT(IronCollect)
public:
    // World position of the HUD icon to fly to.
    engine::Vector3 UIPos;

private:
    // Seconds of flight.
    float time = 1.0f;

public:
    // Local scale on the HUD; zero means kDefaultScale.
    engine::Vector3 scale;
    // Euler angles on the HUD; zero means kDefaultRotation.
    engine::Vector3 rotation;
    CollectType collectType = CollectType::iron;
    // What the item counts for when it lands (a coin for a sold part may be worth several).
    std::int32_t worth = 1;

    static constexpr engine::Vector3 kDefaultScale{100, 100, 100};
    static constexpr engine::Vector3 kDefaultRotation{33, 142, -19};
    // The layer of everything drawn on the HUD.
    static constexpr int kUILayer = 5;
    // The HUD's root, where flights land. The HUD is built in ui/, above this folder, so the scene
    // sets it when it builds the HUD; a flight with none set throws MissingObject.
    static inline engine::Ref<engine::Node> hudRoot;

    // Moves the item onto the HUD where it is seen now and sends it to UIPos; counts on arrival.
    void MoveToUI();
    // Raises the counter of collectType by the item's worth, then saves the record.
    void AddCount();
    // Raises the record's counter of `kind` by `count`, without saving.
    static void Credit(CollectType kind, std::int32_t count);
    // Counts the flights still under way into the record at once, without saving, and puts the
    // item away: for a game that stops while it flies. True when anything was counted.
    bool BankUnderway();
    // The offset of a world point from the screen's centre, in HUD units.
    static engine::Vector3 WorldToCanvas(engine::Vector3 position);

    // Puts `item` under the HUD root where the world point it stood on is seen, on the HUD layer,
    // with the given world rotation and local scale (none: the scale it has there). Shared with the
    // sell point's own flight.
    static void PlaceOnHud(engine::Node& item, std::optional<engine::Vector3> localScale,
                           engine::Vector3 eulerAngles);
    // The flight on `item`, added when it has none.
    static IronCollect& AttachTo(engine::Node& item);

    const BezierPath& bezier() const { return bezier_; }

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    // The game stopping while the item flies: it was earned, so it still reaches the record.
    void OnDestroy() override;

private:
    // Counts the flights under way into the record, without saving; true when there were any.
    bool CreditUnderway();

    // Flights launched and not yet arrived (a pooled item may be sent again while it flies).
    std::int32_t underway_ = 0;
    // Carried like every flying thing's curve sampler, though this flight is straight.
    BezierPath bezier_{15.0f};
};
