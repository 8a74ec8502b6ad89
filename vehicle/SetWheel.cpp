/*
 * Switches off the node's children except the kept one, then activates the child picked by weight,
 * throwing if the index has none.
 */
#include "vehicle/SetWheel.h"

#include "foundation/DataManager.h"
#include "platform/core/Errors.h"
#include "platform/core/Node.h"

#include <string>

void SetWheel::ShowCL() {
    for (engine::Node* child : node().children())
        if (child->name() != kKeptChild) child->SetActive(false);
    const engine::Decimal lightest = DataManager::minWeight;
    // A weight 2 above the minimum picks index 2, the third child; the kept child occupies an
    // index too.
    const std::int32_t index = (DataManager::gameData->weight - lightest).ToInt32();
    engine::Node* shown = index >= 0 && index < node().childCount() ? node().GetChild(index) : nullptr;
    if (!shown)
        throw engine::MissingObject("wheel variant " + std::to_string(index) + " under " + node().path());
    shown->SetActive(true);
}
