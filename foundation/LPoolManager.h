#pragma once
// The object pools: coins, parts, iron, cars, broken cars and labels are handed out from named
// pools instead of being made ad hoc. Requests come no earlier than a component's own Start.
#include "foundation/BaseManager.h"
#include "foundation/Pool.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class LPoolManager : public BaseManager {
    ENGINE_COMPONENT(LPoolManager)

public:
    // The pools, set in the scene before the manager wakes.
    std::vector<Pool> pools;
    // The pools by their template's name, filled when the manager wakes.
    static inline std::map<std::string, Pool*, std::less<>> dic;

    // Each hands out an active object of the named pool; a name with no pool throws MissingKey.
    static engine::Node* Release(std::string_view key);
    static engine::Node* Release(std::string_view key, engine::Vector3 position);
    static engine::Node* Release(std::string_view key, engine::Vector3 position, engine::Quaternion rotation);
    static engine::Node* Release(std::string_view key, engine::Vector3 position, engine::Quaternion rotation,
                                 engine::Vector3 localScale);
    // Deactivates every object every pool has made, wherever it now lies.
    static void DestroyAll();

    // The named pool; throws MissingKey.
    static Pool& GetPool(std::string_view key);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Node* WorldCanvasNode() const;
    void SetUp(Pool& pool, engine::Node* worldCanvas);
};
