#pragma once
// Commands for tidying a subtree of scene content by hand. There is no scene editor to offer
// them in a context menu, so they are public operations; in the running window the first
// ContextMemuDemo of the scene answers F5..F9 (Add, remove, Reflash, Reflash2, FilterSize).
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"

class ContextMemuDemo : public engine::Component {
    ENGINE_COMPONENT(ContextMemuDemo)
public:
    // What "Add" copies under every active node of the subtree.
    engine::Template template_;
    // Where "remove" moves the first children of the cars (nothing: to the scene's top level).
    engine::Ref<engine::Node> Parent;

    // A copy of the template under each active node of the subtree, this node included.
    void Add();
    // Each active car of the subtree (tagged "Car") gives up its first child: the child is
    // logged by name, deactivated and moved under Parent. A car without children is left alone.
    void remove();
    // The melt deformers of the active cars stream their meshes and draw no markers.
    void Reflash();
    // The same with streaming off.
    void Reflash2();
    // Logs "item:<name>" for each direct child (active or not) whose mesh is no larger than 0.6
    // in any direction: the small pieces among them.
    void FilterSize();

    void Update() override;

    // The bound of FilterSize, compared in double precision.
    static constexpr double kSmallSize = 0.6;

private:
    void SetDeformers(bool dynamicMesh);
    bool Selected() const;
};
