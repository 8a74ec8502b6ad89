/*
 * Builds the panel registry in Awake by gathering the panels, filing them by class name and then
 * publishing itself through the static instance. Lookup answers from that map and throws instead
 * of returning null, so its callers need no check.
 */
#include "ui/UIManager.h"

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/StaticState.h"

#include <string>

ENGINE_REGISTER_RESET(UIManager, [] { UIManager::instance.reset(); });

void UIManager::Awake() {
    GetUI();
    SaveToDict();
    instance = this;
}

void UIManager::GetUI() {
    UIList.clear();
    for (BaseUI* panel : node().GetComponentsInChildren<BaseUI>(true)) UIList.emplace_back(panel);
}

void UIManager::SaveToDict() {
    UIDic.clear();
    for (const engine::Ref<BaseUI>& panel : UIList) {
        const std::string_view name = panel->typeName();
        // emplace leaves an existing entry alone, so a later duplicate stays in UIList but cannot
        // be looked up.
        if (!UIDic.emplace(std::string(name), panel).second)
            engine::Log::Error("UIManager: a second " + std::string(name) + " on \"" + panel->node().path() +
                               "\" is ignored");
    }
}

BaseUI* UIManager::Lookup(std::string_view className) {
    UIManager* registry = instance.get();
    if (!registry) throw engine::MissingObject("UIManager.instance");
    auto found = registry->UIDic.find(className);
    if (found == registry->UIDic.end()) throw engine::MissingKey(className);
    BaseUI* panel = found->second.get();
    // An entry stays in the map after its panel is destroyed, so the Ref is tested too.
    if (!panel) throw engine::MissingObject(std::string(className) + " panel (destroyed)");
    return panel;
}
