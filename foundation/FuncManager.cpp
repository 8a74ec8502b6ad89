#include "foundation/FuncManager.h"

#include "foundation/NameManager.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"
#include "platform/store/Settings.h"

ENGINE_REGISTER_RESET(FuncManager, [] { FuncManager::instance.reset(); });

void FuncManager::Awake() {
    // Debug messages stay in the code for development; players never see them.
    engine::Log::setEnabled(false);
    instance = this;
    managers.clear();
    managerDict.clear();
    for (BaseManager* manager : node().GetComponentsInChildren<BaseManager>(true)) {
        managers.emplace_back(manager);
        std::string key(manager->typeName());
        if (managerDict.contains(key)) {
            // An error, not a warning: the logger is already off for warnings, and this is a scene fault.
            engine::Log::Error("FuncManager: a second " + key + " on \"" + manager->node().name() +
                               "\" is ignored");
            continue;
        }
        managerDict.emplace(std::move(key), manager);
    }
}

BaseManager* FuncManager::Lookup(std::string_view typeName) {
    FuncManager* registry = instance.get();
    if (!registry) throw engine::MissingObject("FuncManager");
    auto found = registry->managerDict.find(typeName);
    if (found == registry->managerDict.end()) throw engine::MissingKey(typeName);
    BaseManager* manager = found->second.get();
    if (!manager) throw engine::MissingObject(std::string(typeName));
    return manager;
}

void FuncManager::ResetLevel() {
    engine::Settings::SetInt(NameManager::PreleveNo, 1);
}
