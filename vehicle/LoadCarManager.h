#pragma once
// The cargo stack on the vehicle's back: fixed slots precomputed from marker nodes, handed out to
// pieces coming aboard and taken back from pieces the recycler unloads. The stack is one per game,
// so its state is class-level and the pickup and recycler code reach it without a reference.
//
// Slots are points in the local space of the node that carries this component (the vehicle).
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/graphics/Material.h"
#include "platform/math/Vector.h"

#include <cstdint>
#include <queue>
#include <stack>
#include <vector>

class LoadCarManager : public engine::Component {
    ENGINE_COMPONENT(LoadCarManager)

public:
    // Each active direct child marks one car slot of the bottom layer.
    engine::Ref<engine::Node> loadDebrisTrans;
    // Each active direct child marks one part slot of the bottom layer.
    engine::Ref<engine::Node> loadPartTrans;
    // Put on the carried pieces while the stack is full, and the one put back afterwards.
    engine::ShaderKind shaderFlash = engine::ShaderKind::Flash;
    engine::ShaderKind originShader = engine::ShaderKind::Lit;
    // The vehicle's "CtrlPos" node, kept for the scene's sake.
    engine::Ref<engine::Node> ctrlPos;

    // Base of the single column of GetLoadCarPos: the vehicle's "LoadStartPos" node.
    static inline engine::Ref<engine::Node> startPos;
    // True while the stack is full.
    static inline bool isFlash = false;
    // Pieces on board; never reset during a run.
    static inline std::int32_t carCount = 0;
    // Vertical distance between two layers of car slots, and of part slots.
    static inline float carHeight = 1.0f;
    static inline float partHeight = 0.5f;
    // Fresh car and part slots not yet handed out, in hand-out order.
    static inline std::queue<engine::Vector3> queue;
    static inline std::queue<engine::Vector3> partQueue;
    // Car slots freed by the recycler; handed out again, most recent first, before any fresh one.
    static inline std::stack<engine::Vector3, std::vector<engine::Vector3>> stack;
    // The bottom layer's car and part slots, in marker order.
    static inline std::vector<engine::Vector3> list;
    static inline std::vector<engine::Vector3> partlist;
    // The room of one car slot: the nearest spacing of the bottom layer's points across (x) and
    // along (z), and carHeight up; zero when the markers leave it open (fewer than two columns).
    static inline engine::Vector3 slotSize;

    static constexpr int kLayers = 100;

    // One car slot for a piece coming aboard; counts the piece.
    static engine::Vector3 GetPos();
    // One part slot; the bottom slot of the first part marker once the fresh ones are used up.
    static engine::Vector3 GetPartPos();
    // The next slot of a single column above startPos; counts the piece.
    static engine::Vector3 GetLoadCarPos();

protected:
    void Awake() override;
    void Update() override;

private:
    void BuildSlots();
    void CollectMarkers(const engine::Node* markers, std::vector<engine::Vector3>& out) const;
    engine::Node* FindActive(const engine::Node& from, std::string_view name) const;
    void Recolour(bool flashing) const;
    // Recolour's walk, kept so that a stack turning full allocates nothing.
    mutable std::vector<engine::Node*> pieces_, pending_;
    static engine::Vector3 SlotBeyondQueue();
};
