/*
 * Builds, wakes, steps and destroys a tree of nodes and their components. nodes_ owns the nodes,
 * while roots_ and the parents' child lists hold plain pointers to them. Switching a node on flips
 * flags down its subtree, then runs Awake and OnEnable, which enters components in the per-frame
 * hook lists and queues them for Start. RunFrame drains that queue before the update passes, with
 * the systems called in between. Destroy marks and queues its target, and ProcessDestroys carries
 * the work out near the end of the frame. Hooks can re-enter much of this code, so the walks use
 * indices, adjusted cursors or handles.
 */
#include "platform/core/Scene.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/StaticState.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace engine {

// current_ is set last, so resets run while it still refers to the earlier scene, if there is one.
Scene::Scene() {
    StaticState::ResetAll();
    Time::Reset();
    Application::ClearQuit();
    current_ = this;
}

// Nodes go before systems, so their teardown hooks can still reach the systems, which are then
// dropped newest first. A root made by a hook joins the end of roots_ and is taken by the same
// loop.
Scene::~Scene() {
    tearingDown_ = true;
    // Hooks still run at teardown (OnDisable, OnDestroy), root by root, newest last.
    while (!roots_.empty()) DestroyNow(roots_.front());
    while (!systems_.empty()) systems_.pop_back();
    // A scene made later has already taken over current_, and its pointer must survive this
    // destructor.
    if (current_ == this) current_ = nullptr;
}

// ---- nodes ----

Node* Scene::MakeNode(std::string name, Node* parent, bool building) {
    // Checked before anything is allocated, so the throw leaves the scene unchanged.
    if (parent && &parent->scene() != this) throw std::invalid_argument("parent belongs to another scene");
    auto owned = std::unique_ptr<Node>(new Node(*this, std::move(name)));
    Node* node = owned.get();
    // Must equal the node's slot in nodes_, so it is read before the push; ReleaseNode finds the
    // node through it.
    node->sceneIndex_ = nodes_.size();
    ++nodesMade_;
    node->building_ = building;
    nodes_.push_back(std::move(owned));
    node->parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(node);
    if (parent) parent->Rearranged();
    return node;
}

Node* Scene::CreateNode(std::string name, Node* parent) {
    Node* node = MakeNode(std::move(name), parent, false);
    RefreshActive(node);
    return node;
}

// The flag is cleared first because RefreshActive treats a node under construction as inactive.
void Scene::FinishBuilding(Node* node) {
    node->building_ = false;
    RefreshActive(node);
}

Node* Scene::Instantiate(const Template& recipe, Node* parent) {
    if (!recipe) throw MissingObject("template");
    // Made as a building root, so what the recipe adds beneath it stays asleep until
    // FinishBuilding wakes the finished copy.
    Node* root = MakeNode(recipe.name(), parent, true);
    recipe.Build(*root);
    FinishBuilding(root);
    return root;
}

// The root stays asleep even if its parent is switched on meanwhile, since FlipSubtree passes over
// building nodes. The caller hands the same root and job to FinishInstantiate to wake it.
Node* Scene::BeginInstantiate(const Template& recipe, Node* parent, Template::Job& job) {
    if (!recipe) throw MissingObject("template");
    Node* root = MakeNode(recipe.name(), parent, true);
    job = recipe.Begin(*root);
    return root;
}

// The job is called until it returns true; an empty job means there is nothing left to build. It
// is dropped before the wake-up, so hooks run after its state is released.
void Scene::FinishInstantiate(Node* root, Template::Job& job) {
    if (job)
        while (!job()) {
        }
    job = nullptr;
    FinishBuilding(root);
}

Node* Scene::Instantiate(const Template& recipe, Vector3 position, Quaternion rotation, Node* parent) {
    if (!recipe) throw MissingObject("template");
    Node* root = MakeNode(recipe.name(), parent, true);
    recipe.Build(*root);
    // Placed before FinishBuilding, so Awake and OnEnable already see the requested pose.
    root->SetPositionAndRotation(position, rotation);
    FinishBuilding(root);
    return root;
}

// The whole subtree is marked now, so RunStarts and ForEachRunning skip its components for the
// rest of the frame, but just the top node is queued. A null or already marked node is ignored,
// which keeps it from being queued twice.
void Scene::Destroy(Node* node) {
    if (!node || node->pendingDestroy_) return;
    markStack_.assign(1, node);
    while (!markStack_.empty()) {
        Node* n = markStack_.back();
        markStack_.pop_back();
        n->pendingDestroy_ = true;
        markStack_.insert(markStack_.end(), n->children_.begin(), n->children_.end());
    }
    // Destroying a child and then its parent queues both: the child goes first and the parent
    // follows without it. In the other order the child is already marked and the second call does
    // nothing.
    destroyNodes_.push_back(node);
}

void Scene::Destroy(Component* component) {
    if (!component || component->pendingDestroy_) return;
    component->pendingDestroy_ = true;
    destroyComponents_.push_back(component);
}

void Scene::DestroyImmediate(Node* node) {
    if (node) DestroyNow(node);
}

namespace {
// The first node active in the hierarchy that `wanted` accepts, depth-first from `n`.
template <class Wanted> Node* FirstActive(const Node* n, const Wanted& wanted) {
    // Nothing below an inactive node is active in the hierarchy, so the whole branch can be
    // skipped.
    if (!n->activeInHierarchy()) return nullptr;
    if (wanted(*n)) return const_cast<Node*>(n);
    for (const Node* c : n->children())
        if (Node* found = FirstActive(c, wanted)) return found;
    return nullptr;
}
} // namespace

Node* Scene::Find(std::string_view name) const {
    const auto named = [name](const Node& n) { return n.name() == name; };
    for (const Node* r : roots_)
        if (Node* found = FirstActive(r, named)) return found;
    return nullptr;
}

Node* Scene::FindWithTag(std::string_view tag) const {
    const auto tagged = [tag](const Node& n) { return n.tag() == tag; };
    for (const Node* r : roots_)
        if (Node* found = FirstActive(r, tagged)) return found;
    return nullptr;
}

namespace {
void CollectTagged(const Node* n, std::string_view tag, std::vector<Node*>& out) {
    if (!n->activeInHierarchy()) return;
    if (n->tag() == tag) out.push_back(const_cast<Node*>(n));
    for (const Node* c : n->children()) CollectTagged(c, tag, out);
}
} // namespace

void Scene::FindNodesWithTag(std::string_view tag, std::vector<Node*>& out) const {
    out.clear();
    for (const Node* r : roots_) CollectTagged(r, tag, out);
}

std::vector<Node*> Scene::FindNodesWithTag(std::string_view tag) const {
    std::vector<Node*> out;
    FindNodesWithTag(tag, out);
    return out;
}

void Scene::EndBuild() {
    // Scopes nest: with two open, closing the inner one brings the count to 1 and returns, and the
    // outer one does the waking.
    if (--suspended_ > 0) return;
    // Every root wakes at once: all flags first, then the hooks in hierarchy order.
    ScratchNodes scratch(*this);
    // FlipSubtree runs no hooks, so roots_ cannot change under this loop.
    for (Node* r : roots_) {
        const bool active = !r->building_ && r->activeSelf_ && !r->pendingDestroy_;
        if (active && !r->activeInHierarchy_) FlipSubtree(r, true, scratch.list);
    }
    RunActivationHooks(scratch.list, true);
}

// ---- lifecycle ----

void Scene::RegisterComponent(Component* c) {
    c->order_ = nextComponentOrder_++;
    // typeid gives the dynamic class, so the component must be fully constructed by now.
    const std::type_index type(typeid(*c));
    // The size before insertion is the index a new bucket will get: with 3 buckets, a new class is
    // mapped to 3 and the push below fills that slot. For a known class the stored index is
    // returned unchanged.
    auto [it, added] = bucketOf_.try_emplace(type, static_cast<std::uint32_t>(buckets_.size()));
    if (added) buckets_.push_back(TypeBucket{type, {}});
    c->typeBucket_ = it->second;
    // Orders only grow, so appending keeps the list sorted.
    buckets_[c->typeBucket_].members.push_back(c);
    ++componentCount_;
}

bool Scene::OrderLess(const Component* c, std::uint64_t order) {
    return c->order_ < order;
}

void Scene::UnregisterComponent(Component* c) {
    if (c->live_) SetLive(c, false);
    auto& members = buckets_[c->typeBucket_].members;
    const auto it = std::lower_bound(members.begin(), members.end(), c->order_, OrderLess);
    // Comparing the pointer as well as the order keeps the count right if the component is no
    // longer listed.
    if (it != members.end() && *it == c) {
        members.erase(it);
        --componentCount_;
    }
    // Entries are blanked, not erased, because RunStarts may be walking startBatch_ by index; it
    // skips the nulls.
    if (c->startQueued_) {
        std::replace(startQueue_.begin(), startQueue_.end(), c, static_cast<Component*>(nullptr));
        std::replace(startBatch_.begin(), startBatch_.end(), c, static_cast<Component*>(nullptr));
    }
}

// Keeps a running pass on course. With orders 2, 5, 9 and next at 2, inserting order 3 lands at
// index 1, so next becomes 3 and still points at 9. Inserting order 7 lands at index 2, not before
// next, so the pass will reach it.
void Scene::HookList::Insert(Component* c) {
    const auto it = std::lower_bound(items.begin(), items.end(), c->order_, OrderLess);
    if (static_cast<std::size_t>(it - items.begin()) < next) ++next;
    items.insert(it, c);
}

// The reverse of Insert: with orders 2, 5, 9 and next at 2, removing 5 at index 1 lowers next to
// 1, where 9 now stands, so it is not skipped.
void Scene::HookList::Remove(Component* c) {
    const auto it = std::lower_bound(items.begin(), items.end(), c->order_, OrderLess);
    if (it == items.end() || *it != c) return;
    if (static_cast<std::size_t>(it - items.begin()) < next) --next;
    items.erase(it);
}

void Scene::SetLive(Component* c, bool live) {
    c->live_ = live;
    // The same bits decide entry and removal, so they must not change while the component is live,
    // or a list would keep a stale pointer.
    const unsigned hooks = c->frameHooks();
    auto apply = [&](HookList& list, unsigned bit) {
        if (!(hooks & bit)) return;
        if (live)
            list.Insert(c);
        else
            list.Remove(c);
    };
    apply(fixedUpdates_, Component::kFixedUpdateHook);
    apply(updates_, Component::kUpdateHook);
    apply(lateUpdates_, Component::kLateUpdateHook);
}

// Hands out the lists for the current nesting depth; the ScratchNodes destructor gives the depth
// back. The lists sit behind unique_ptr, so an outer walk's references stay valid when a deeper
// walk grows scratch_.
Scene::ScratchLists& Scene::NextScratch() {
    const std::size_t depth = scratchDepth_++;
    while (scratch_.size() <= depth) scratch_.push_back(std::make_unique<ScratchLists>());
    ScratchLists& at = *scratch_[depth];
    at.nodes.clear();
    at.refs.clear();
    return at;
}

Scene::ScratchNodes::ScratchNodes(Scene& s) : scene(s), lists(s.NextScratch()), list(lists.nodes) {}

void Scene::RefreshActive(Node* node) {
    // A root counts as having an active parent.
    const bool parentActive = node->parent_ ? node->parent_->activeInHierarchy_ : true;
    const bool active = !Suspended() && !node->building_ && node->activeSelf_ && parentActive;
    if (active == node->activeInHierarchy_) return;
    // The whole subtree changes state first, so every hook below sees the hierarchy as it now
    // stands (an Awake finds the nodes that wake after it already active).
    ScratchNodes scratch(*this);
    FlipSubtree(node, active, scratch.list);
    RunActivationHooks(scratch.list, active);
}

void Scene::RunActivationHooks(const std::vector<Node*>& changed, bool active) {
    // Hooks may add components, reparent nodes or flip them again: walk by index and re-check
    // each node's state before every step.
    for (Node* n : changed) {
        for (std::size_t i = 0; i < n->components_.size(); ++i) {
            // If a hook flipped the node back, the nested walk has dealt with its components, so
            // this one leaves the rest alone.
            if (n->activeInHierarchy_ != active) break;
            Component* c = n->components_[i].get();
            if (active)
                Activate(c);
            else
                Deactivate(c);
        }
    }
}

void Scene::FlipSubtree(Node* node, bool active, std::vector<Node*>& changed) {
    node->activeInHierarchy_ = active;
    changed.push_back(node);
    for (Node* child : node->children_) {
        const bool childActive = active && child->activeSelf_ && !child->building_;
        // A child whose state stays the same is not entered, as nothing below it changes either:
        // switching on a parent leaves a child that is itself switched off, and its branch,
        // untouched. Parents are listed before children, which gives the hooks their order.
        if (child->activeInHierarchy_ != childActive) FlipSubtree(child, childActive, changed);
    }
}

void Scene::Activate(Component* c) {
    if (!c->node_->activeInHierarchy_ || c->pendingDestroy_) return;
    // Set before the call, so an Awake that re-enters Activate, or throws, is not run again.
    if (!c->awoken_) {
        c->awoken_ = true;
        Invoke(*c, "Awake", [c] { c->Awake(); });
    }
    // Checked afresh because Awake may have disabled the component, switched off its node or
    // destroyed it.
    if (c->enabled_ && !c->live_ && c->node_->activeInHierarchy_ && !c->pendingDestroy_) {
        // Live before OnEnable, so an OnEnable that switches its own node off still gets its
        // OnDisable through Deactivate.
        SetLive(c, true);
        // Switching a component off and on again before its first Start leaves one queue entry,
        // not two.
        if (!c->started_ && !c->startQueued_) {
            c->startQueued_ = true;
            startQueue_.push_back(c);
        }
        Invoke(*c, "OnEnable", [c] { c->OnEnable(); });
    }
}

void Scene::Deactivate(Component* c) {
    if (!c->live_) return;
    SetLive(c, false);
    Invoke(*c, "OnDisable", [c] { c->OnDisable(); });
}

void Scene::RunStarts() {
    // Starts may enable further components; keep going until none are waiting.
    while (!startQueue_.empty()) {
        startBatch_.clear();
        // After the swap, components enabled by a Start go to the other list and form the next
        // batch, so this one does not grow while it is walked.
        startBatch_.swap(startQueue_);
        for (std::size_t i = 0; i < startBatch_.size(); ++i) {
            Component* c = startBatch_[i];
            if (!c) continue;
            // Cleared before the checks below, so a component that is off now can be queued again
            // when it is next enabled.
            c->startQueued_ = false;
            if (c->started_ || !c->live_ || c->pendingDestroy_ || c->node_->pendingDestroy_) continue;
            c->started_ = true;
            Invoke(*c, "Start", [c] { c->Start(); });
        }
    }
}

template <class Hook> void Scene::ForEachRunning(HookList& list, const char* name, Hook hook) {
    // Components made during the pass have not started and wait for their Start.
    for (list.next = 0; list.next < list.items.size();) {
        // The cursor moves past the component before its hook runs. If the first component removes
        // itself, next drops from 1 to 0, where its successor now stands.
        Component* c = list.items[list.next++];
        if (!c->started_ || c->pendingDestroy_ || c->node_->pendingDestroy_) continue;
        Invoke(*c, name, [&] { hook(c); });
    }
    // At zero, inserts and removals between passes leave the cursor alone.
    list.next = 0;
}

// ---- the frame ----

void Scene::RunFrame(float unscaledFrameTime) {
    const double cpuStart = ThreadCpuSeconds();
    Time::BeginFrame(unscaledFrameTime);

    // 1. input, then Start for whatever has not started.
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].second->OnInput(*this);
    RunStarts();

    // 2. fixed physics steps.
    while (Time::TakePhysicsStep()) {
        // Components enabled during one physics step get their Start before the next step's
        // FixedUpdate.
        RunStarts();
        ForEachRunning(fixedUpdates_, "FixedUpdate", [](Component* c) { c->FixedUpdate(); });
        // Indexed because a hook may create a system through System(), which can move the storage
        // of systems_; the newcomer then takes part in this phase too.
        for (std::size_t i = 0; i < systems_.size(); ++i)
            systems_[i].second->OnPhysicsStep(*this, Time::fixedDeltaTime());
        Time::EndPhysicsStep();
    }

    // 3. Update, tweens and delayed calls, LateUpdate, cameras.
    RunStarts();
    ForEachRunning(updates_, "Update", [](Component* c) { c->Update(); });
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].second->OnAfterUpdate(*this);
    ForEachRunning(lateUpdates_, "LateUpdate", [](Component* c) { c->LateUpdate(); });
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].second->OnAfterLateUpdate(*this);

    // 4. drawing, then captures asked for in this frame. Neither is the game's own work: a headless
    // run draws nothing and skips the clock reads.
    const bool windowed = Application::isWindowed();
    const double cpuBeforeDraw = windowed ? ThreadCpuSeconds() : 0.0;
    // Cleared before OnDraw, since NoteDrawn sets it during drawing.
    drawnThisFrame_ = false;
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].second->OnDraw(*this);
    const double cpuAfterDraw = windowed ? ThreadCpuSeconds() : 0.0;
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].second->OnCapture(*this);
    const double cpuAfterCapture = windowed ? ThreadCpuSeconds() : 0.0;

    // 5. deferred destroys, then the frame counts.
    ProcessDestroys();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].second->OnEndFrame(*this);
    Time::EndFrame();
    // If the frame took 9 ms of thread time and drawing with captures took 3 ms, 6 ms count as
    // game work. Headless, both readings are 0 and nothing is subtracted. Capture time goes into
    // neither total.
    frameCosts_.game.Add(ThreadCpuSeconds() - cpuStart - (cpuAfterCapture - cpuBeforeDraw));
    if (drawnThisFrame_) {
        frameCosts_.draw.Add(cpuAfterDraw - cpuBeforeDraw);
        ++frameCosts_.drawnFrames;
    }
}

// ---- destroys ----

void Scene::ProcessDestroys() {
    if (destroyNodes_.empty() && destroyComponents_.empty()) return;
    while (!destroyNodes_.empty() || !destroyComponents_.empty()) {
        // Handles, not pointers: an earlier destroy in this loop may already have taken a target.
        destroyingComponents_.assign(destroyComponents_.begin(), destroyComponents_.end());
        destroyingNodes_.assign(destroyNodes_.begin(), destroyNodes_.end());
        // Emptied before any hook runs, so destroys requested by OnDisable or OnDestroy collect
        // here and are handled by another round in the same frame.
        destroyComponents_.clear();
        destroyNodes_.clear();
        for (const auto& c : destroyingComponents_)
            if (Component* live = c.get()) DestroyComponentNow(live);
        for (const auto& n : destroyingNodes_)
            if (Node* live = n.get()) DestroyNow(live);
    }
    destroyingComponents_.clear();
    destroyingNodes_.clear();
}

void Scene::DestroyComponentNow(Component* c) {
    // Marked first, so Activate refuses the component if its OnDisable tries to switch it on
    // again.
    c->pendingDestroy_ = true;
    Deactivate(c);
    if (c->awoken_) Invoke(*c, "OnDestroy", [c] { c->OnDestroy(); });
    Node* node = c->node_;
    // Must come before the erase below, which deletes the component whose order and bucket are
    // read here.
    UnregisterComponent(c);
    auto& list = node->components_;
    const auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

namespace {
void CollectSubtree(Node* node, std::vector<Node*>& out) {
    out.push_back(node);
    for (Node* c : node->children()) CollectSubtree(c, out);
}
} // namespace

// Runs OnDisable across the subtree, then OnDestroy on components that had their Awake, and then
// frees the nodes. The handles let both passes step over nodes that a hook has already destroyed.
void Scene::DestroyNow(Node* node) {
    ScratchNodes scratch(*this);
    std::vector<Node*>& subtree = scratch.list;
    std::vector<Ref<Node>>& handles = scratch.lists.refs;
    CollectSubtree(node, subtree);
    handles.assign(subtree.begin(), subtree.end());
    for (Node* n : subtree) n->pendingDestroy_ = true;
    for (const auto& h : handles)
        if (Node* n = h.get())
            for (std::size_t i = 0; i < n->components_.size(); ++i) Deactivate(n->components_[i].get());
    for (const auto& h : handles)
        if (Node* n = h.get())
            for (std::size_t i = 0; i < n->components_.size(); ++i) {
                Component* c = n->components_[i].get();
                if (c->awoken_) Invoke(*c, "OnDestroy", [c] { c->OnDestroy(); });
            }
    // Hooks may have moved nodes in or out; release what lies under the node now.
    if (!handles.front().get()) return;
    // Looked up after the hooks, since one of them may have given the node another parent.
    auto& siblings = node->parent_ ? node->parent_->children_ : roots_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), node));
    if (node->parent_) node->parent_->Rearranged();
    node->parent_ = nullptr;
    subtree.clear();
    CollectSubtree(node, subtree);
    // The list has parents before children, so walking it backwards frees children first.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) ReleaseNode(*it);
}

void Scene::ReleaseNode(Node* node) {
    for (auto& c : node->components_) UnregisterComponent(c.get());
    node->components_.clear();
    node->children_.clear();
    const std::size_t index = node->sceneIndex_;
    // The last node fills the gap: releasing slot 1 of 5 moves the node from slot 4 into it and
    // updates its index. Removal takes no shifting, but nodes_ does not keep creation order.
    if (index != nodes_.size() - 1) {
        std::swap(nodes_[index], nodes_.back());
        nodes_[index]->sceneIndex_ = index;
    }
    nodes_.pop_back();
}

// The text uses the component's class and node path, so the component must still be attached to
// its node when a hook's failure is reported.
void Scene::ReportException(Component& c, const char* hook, const char* what) {
    ++exceptionCount_;
    Log::Error("exception in " + std::string(c.typeName()) + "." + hook + " on \"" + c.node().path() +
               "\": " + what);
}

} // namespace engine
