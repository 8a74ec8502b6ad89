/*
 * Runs five tidying commands on this node's surroundings, one per key. Four of them work on a list
 * of active nodes or cars gathered before the loop starts, so they can add, move and deactivate
 * nodes while looping. FilterSize changes nothing and reads the direct children as they stand.
 */
#include "devtools/ContextMemuDemo.h"

#include "foundation/NameManager.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/graphics/MeltDeformer.h"
#include "platform/graphics/MeshFilter.h"
#include "platform/input/Input.h"

#include <vector>

using engine::Node;

namespace {

// The subtree's active nodes, collected before any command changes the tree.
std::vector<Node*> ActiveNodes(Node& root) {
    std::vector<Node*> nodes;
    if (!root.activeInHierarchy()) return nodes;
    std::vector<Node*> open{&root};
    while (!open.empty()) {
        Node* n = open.back();
        open.pop_back();
        nodes.push_back(n);
        const auto& children = n->children();
        // Children go on the stack last to first, so the first child is popped next and the list
        // comes out parent first, in sibling order.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if ((*it)->activeInHierarchy()) open.push_back(*it);
    }
    return nodes;
}

std::vector<Node*> ActiveCars(Node& root) {
    std::vector<Node*> cars;
    for (Node* n : ActiveNodes(root))
        if (n->CompareTag(NameManager::Car)) cars.push_back(n);
    return cars;
}

} // namespace

void ContextMemuDemo::Add() {
    if (!template_) throw engine::MissingObject(node().path() + ": ContextMemuDemo.template_");
    // The copies are not in the list, so they get no copies of their own; walking the live tree
    // instead could go on for ever.
    for (Node* n : ActiveNodes(node())) scene().Instantiate(template_, n);
}

void ContextMemuDemo::remove() {
    // Each run takes one child per car. A car that is itself moved out as a first child is still
    // in the list and gives up its own child in turn.
    for (Node* car : ActiveCars(node())) {
        if (car->childCount() == 0) continue;
        Node* first = car->GetChild(0);
        engine::Log::Info(first->name());
        first->SetActive(false);
        first->SetParent(Parent.get());
    }
}

void ContextMemuDemo::Reflash() {
    SetDeformers(true);
}

void ContextMemuDemo::Reflash2() {
    SetDeformers(false);
}

void ContextMemuDemo::SetDeformers(bool dynamicMesh) {
    for (Node* car : ActiveCars(node())) {
        auto* deformer = car->GetComponent<engine::MeltDeformer>();
        if (!deformer) continue;
        deformer->setDynamicMesh(dynamicMesh);
        deformer->setDrawGizmos(false);
    }
}

void ContextMemuDemo::FilterSize() {
    for (Node* child : node().children()) {
        auto* filter = child->GetComponent<engine::MeshFilter>();
        if (!filter || !filter->mesh()) continue;
        const engine::Vector3 size = filter->mesh()->bounds().size();
        // One side over the bound is enough to skip the piece. The float 0.6f widens to about
        // 0.60000002, so a side of exactly 0.6f counts as too large.
        if (static_cast<double>(size.x) > kSmallSize || static_cast<double>(size.y) > kSmallSize ||
            static_cast<double>(size.z) > kSmallSize)
            continue;
        engine::Log::Info("item:" + child->name());
    }
}

void ContextMemuDemo::Update() {
    using engine::KeyCode;
    struct Command {
        KeyCode key;
        void (ContextMemuDemo::*run)();
    };
    static constexpr Command kCommands[] = {{KeyCode::F5, &ContextMemuDemo::Add},
                                            {KeyCode::F6, &ContextMemuDemo::remove},
                                            {KeyCode::F7, &ContextMemuDemo::Reflash},
                                            {KeyCode::F8, &ContextMemuDemo::Reflash2},
                                            {KeyCode::F9, &ContextMemuDemo::FilterSize}};
    for (const Command& command : kCommands)
        if (engine::Input::GetKeyDown(command.key) && Selected()) (this->*command.run)();
}

bool ContextMemuDemo::Selected() const {
    return scene().FindObjectOfType<ContextMemuDemo>() == this;
}
