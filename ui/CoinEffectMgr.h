#pragma once
// A burst of coins on the screen, started with the Space key: `num` coins made at once, each
// flying to `targetPos` on its own UICurrencyCollect. Started from a UI element the coins start
// at that element; started from an object in the world they start where the main camera sees it.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"
#include "platform/math/Vector.h"

#include <cstdint>

namespace engine {
class Camera;
class RectTransform;
} // namespace engine

class CoinEffectMgr : public engine::Component {
    ENGINE_COMPONENT(CoinEffectMgr)
public:
    // 金币预制体: one flying coin, with a UICurrencyCollect and a canvas group.
    engine::Template Coin;
    // 金币数量: coins per burst.
    std::int32_t num = 0;
    // 最终目的地: where the coins fly to.
    engine::Ref<engine::Node> targetPos;
    // 金币飞行速度: flight-time factor handed to each coin.
    float time = 1.0f;

    void StartEffect();
    // The point of the canvas, from its centre in canvas units, at which `camera` sees
    // `worldPosition`.
    static engine::Vector2 WorldToCanvasPosition(const engine::RectTransform& canvasRect,
                                                 const engine::Camera& camera, engine::Vector3 worldPosition);

    // Name of the node the coins of a burst from the world gather under.
    static constexpr const char* kCoinParent = "CoinParent";

    void Update() override;

private:
    void BurstFromUi();
    void BurstFromWorld();
    engine::Node& PrepareCoinParent();
    engine::Node* MakeCoin(engine::Node& parent);
    void Launch(engine::Node& coin);
};
