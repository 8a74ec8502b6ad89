/*
 * Indexes the scene's pools by template name when the manager wakes and answers each request
 * through that index. Awake gives every accepted pool a container node and initializes it there;
 * the static calls then work through the shared map without an instance, so a name is found only
 * after Awake has entered it. The map holds addresses of elements of `pools`, so that vector must
 * not be resized while the entries are in use.
 */
#include "foundation/LPoolManager.h"

#include "foundation/SceneQuery.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/StaticState.h"
#include "platform/ui/Canvas.h"

ENGINE_REGISTER_RESET(LPoolManager, [] { LPoolManager::dic.clear(); });

void LPoolManager::Awake() {
    dic.clear();
    engine::Node* worldCanvas = WorldCanvasNode();
    for (Pool& pool : pools) SetUp(pool, worldCanvas);
}

void LPoolManager::OnDestroy() {
    // The map points into this manager's pools.
    for (auto it = dic.begin(); it != dic.end();) {
        // If another manager woke first and refilled the map, its entries point outside this
        // vector's storage and stay.
        const bool mine = it->second >= pools.data() && it->second < pools.data() + pools.size();
        it = mine ? dic.erase(it) : std::next(it);
    }
}

engine::Node* LPoolManager::WorldCanvasNode() const {
    for (engine::Canvas* canvas : scene().FindObjectsOfType<engine::Canvas>(true))
        if (canvas->renderMode() == engine::Canvas::RenderMode::WorldSpace && ActiveInScene(*canvas))
            return &canvas->node();
    return nullptr;
}

void LPoolManager::SetUp(Pool& pool, engine::Node* worldCanvas) {
    const std::string& name = pool.template_.name();
    // The first pool of a name keeps the entry; a later one returns here with no container and no
    // Initialize.
    if (!dic.emplace(name, &pool).second) {
        engine::Log::Error("LPoolManager: a second pool named \"" + name + "\" is ignored");
        return;
    }
    engine::Node* home = &node();
    if (pool.poolType == PoolType::UI) {
        // Without a canvas the UI pool is still set up, under the manager's own node.
        if (worldCanvas)
            home = worldCanvas;
        else
            engine::Log::Error("LPoolManager: no world-space canvas for the UI pool \"" + name + "\"");
    }
    engine::Node* container = scene().CreateNode("Pool" + name);
    container->SetParent(home, true);
    pool.Initialize(*container);
}

Pool& LPoolManager::GetPool(std::string_view key) {
    auto found = dic.find(key);
    if (found == dic.end()) throw engine::MissingKey(key);
    return *found->second;
}

engine::Node* LPoolManager::Release(std::string_view key) {
    return GetPool(key).PreparedObject();
}

engine::Node* LPoolManager::Release(std::string_view key, engine::Vector3 position) {
    return GetPool(key).PreparedObject(position);
}

engine::Node* LPoolManager::Release(std::string_view key, engine::Vector3 position,
                                    engine::Quaternion rotation) {
    return GetPool(key).PreparedObject(position, rotation);
}

engine::Node* LPoolManager::Release(std::string_view key, engine::Vector3 position,
                                    engine::Quaternion rotation, engine::Vector3 localScale) {
    return GetPool(key).PreparedObject(position, rotation, localScale);
}

void LPoolManager::DestroyAll() {
    for (auto& [name, pool] : dic) pool->DesAll();
}
