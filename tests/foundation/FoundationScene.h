#pragma once
// A headless scene with the game's start-up managers under one registry node, built in one scope
// so every component wakes with the scene complete.
#include "foundation/FuncManager.h"
#include "tests/support/TestScene.h"

#include <functional>

class FoundationScene : public TestScene {
protected:
    // Builds the registry node, lets `fill` add managers and other nodes, then wakes it all.
    engine::Node* BuildRegistry(const std::function<void(engine::Node& registry)>& fill) {
        engine::Node* registry = nullptr;
        {
            engine::Scene::BuildScope scope(scene());
            registry = Node("Managers");
            registry->AddComponent<FuncManager>();
            fill(*registry);
        }
        return registry;
    }
    // A manager of type T on its own child node of `parent`.
    template <class T> T* AddManager(engine::Node& parent, std::string name = std::string(T::TypeName)) {
        return Node(std::move(name), &parent)->template AddComponent<T>();
    }
};
