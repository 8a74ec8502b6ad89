#pragma once
// The manager registry: every BaseManager under this node, filed by its class name when the
// registry is created. Lookups come no earlier than a component's own Start.
#include "foundation/BaseManager.h"
#include "platform/core/Errors.h"
#include "platform/core/Ref.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class FuncManager : public engine::Component {
    ENGINE_COMPONENT(FuncManager)

public:
    // Every manager under the registry's node, inactive ones included, in hierarchy order.
    std::vector<engine::Ref<BaseManager>> managers;
    // The same managers by class name; the first of a name wins.
    std::map<std::string, engine::Ref<BaseManager>, std::less<>> managerDict;
    // The registry in use.
    static inline engine::Ref<FuncManager> instance;

    // Throws MissingObject before a registry exists or when the manager has been destroyed,
    // MissingKey (the class name) when no manager of that class was filed.
    template <class T> static T* GetManager() {
        T* manager = dynamic_cast<T*>(Lookup(T::TypeName));
        if (!manager) throw engine::MissingKey(T::TypeName);
        return manager;
    }
    // Sends the next level load back to the first level.
    void ResetLevel();

    // Registry lookup by class name, the untyped half of GetManager.
    static BaseManager* Lookup(std::string_view typeName);

protected:
    void Awake() override;
};
