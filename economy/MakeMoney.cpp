/*
 * Start remembers the main camera's node, and CreateCoin uses it to turn each place and its pooled
 * label the way the camera looks before the label rises and is switched off. A positive count
 * therefore needs a main camera to have existed at Start.
 */
#include "economy/MakeMoney.h"

#include "foundation/LPoolManager.h"
#include "platform/core/Errors.h"
#include "platform/graphics/Camera.h"
#include "platform/math/Quaternion.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"

#include <string>

using engine::Node;

void MakeMoney::Start() {
    if (engine::Camera* camera = engine::Camera::main()) camTrans = &camera->node();
}

void MakeMoney::CreateCoin(std::int32_t count) {
    // Checked before the first Release, so a request that is too large shows no labels at all.
    if (count > static_cast<std::int32_t>(showPos.size()))
        throw engine::MissingObject(node().name() + ": " + std::to_string(count) + " label places");
    Node* camera = camTrans.get();
    if (count > 0 && !camera) throw engine::MissingObject("main camera");
    for (std::int32_t i = 0; i < count; ++i) {
        Node* label = LPoolManager::Release(uiPre.name());
        Node& place = *showPos[static_cast<std::size_t>(i)];
        const engine::Quaternion facing = engine::Quaternion::LookRotation(camera->forward());
        place.setRotation(facing);
        label->setPosition(place.position());
        label->setRotation(facing);
        engine::Ref<Node> shown = label;
        engine::Tweens::MoveY(*label, place.position().y + kRise, kRiseSeconds)
            ->OnComplete([shown] {
                if (Node* n = shown.get()) n->SetActive(false);
            })
            ->SetLink(this);
    }
}
