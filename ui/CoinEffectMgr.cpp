/*
 * Throws a burst of coins when Space is pressed, by one of two routes. On a node with a
 * RectTransform the coins become children of that node; otherwise they go under a shared coin
 * parent, which is moved to the canvas point where the main camera sees this node. Both routes
 * clear the coins of the burst before, take new ones from MakeCoin and give each its time factor
 * before its flight begins.
 */
#include "ui/CoinEffectMgr.h"

#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/UICurrencyCollect.h"

#include <sstream>
#include <string>

using engine::Node;
using engine::Vector2;
using engine::Vector3;

void CoinEffectMgr::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Space)) return;
    engine::Log::Info("111111111111");
    StartEffect();
}

void CoinEffectMgr::StartEffect() {
    if (GetComponent<engine::RectTransform>())
        BurstFromUi();
    else
        BurstFromWorld();
}

Vector2 CoinEffectMgr::WorldToCanvasPosition(const engine::RectTransform& canvasRect,
                                             const engine::Camera& camera, Vector3 worldPosition) {
    const Vector3 viewport = camera.WorldToViewportPoint(worldPosition);
    const Vector2 size = canvasRect.size();
    // Viewport coordinates run from 0 to 1 and the result is counted from the centre: on a 1080 by
    // 1920 canvas, (0.75, 0.5) becomes (270, 0).
    return {viewport.x * size.x - size.x * 0.5f, viewport.y * size.y - size.y * 0.5f};
}

void CoinEffectMgr::BurstFromUi() {
    // The coins of an earlier burst wait invisible at the target: they go now, as a burst from
    // the world clears its own, or every level won would leave ten more behind.
    for (Node* earlier : node().children())
        if (earlier->GetComponent<UICurrencyCollect>()) node().scene().Destroy(earlier);
    for (std::int32_t i = 0; i < num; ++i) {
        Node* coin = MakeCoin(node());
        if (auto* flight = coin->GetComponent<UICurrencyCollect>()) {
            flight->SetFlyParam(time);
            flight->InitAnimation(*targetPos);
        }
    }
}

void CoinEffectMgr::BurstFromWorld() {
    Node& coinParent = PrepareCoinParent();
    for (std::int32_t i = 0; i < num; ++i) {
        Node* coin = MakeCoin(coinParent);
        if (coin->GetComponent<UICurrencyCollect>())
            Launch(*coin);
        else
            engine::Log::Info("222222222222222233333:" + coin->name());
    }
}

// Finds or makes the coin parent, empties it and places it, so it must run before the first coin
// of a burst is made.
Node& CoinEffectMgr::PrepareCoinParent() {
    engine::Scene& scene = node().scene();
    Node* canvas = scene.Find("[UIManager]");
    if (!canvas) {
        canvas = scene.CreateNode("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }
    Node* coinParent = scene.Find(kCoinParent);
    if (!coinParent) {
        coinParent = scene.CreateNode(kCoinParent);
        engine::EnsureRectTransform(*coinParent);
        coinParent->SetAsLastSibling();
    } else {
        for (Node* earlier : coinParent->children()) scene.Destroy(earlier);
    }
    coinParent->SetParent(canvas, true);
    // Local scale is relative to the parent, so it is set after the parenting.
    coinParent->setLocalScale(Vector3::one());
    const engine::Camera* camera = engine::Camera::main();
    // By now the earlier coins have been given up for destruction, and no new one has been made.
    if (!camera) throw engine::MissingObject("main camera");
    engine::EnsureRectTransform(*coinParent)
        .setAnchoredPosition(
            WorldToCanvasPosition(engine::EnsureRectTransform(*canvas), *camera, node().position()));
    return *coinParent;
}

Node* CoinEffectMgr::MakeCoin(Node& parent) {
    Node* coin = node().scene().Instantiate(Coin, Vector3::zero(), engine::Quaternion::identity());
    coin->SetParent(&parent, true);
    // Puts the coin on its parent's origin: wherever the parent stands, the whole burst starts.
    coin->setLocalPosition(Vector3::zero());
    // Sized in canvas units like the rest of the UI, so a coin is the same share of the screen at
    // every window size.
    coin->setLocalScale(Vector3::one());
    return coin;
}

// The coin must carry a UICurrencyCollect, which BurstFromWorld checks before calling.
void CoinEffectMgr::Launch(Node& coin) {
    Node& target = *targetPos;
    // Spares building the strings for every coin while logging is off.
    if (engine::Log::enabled()) {
        std::ostringstream where;
        where << target.position();
        engine::Log::Info("2222222222222222:" + coin.name());
        engine::Log::Info("2222222222222222:" + where.str());
        engine::Log::Info("2222222222222222:" + target.name());
    }
    auto* flight = coin.GetComponent<UICurrencyCollect>();
    flight->SetFlyParam(time);
    flight->InitAnimation(target);
}
