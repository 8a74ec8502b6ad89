#include "vehicle/LoadCarManager.h"

#include "foundation/DataManager.h"
#include "foundation/NameManager.h"
#include "platform/core/Errors.h"
#include "platform/core/StaticState.h"
#include "platform/graphics/MeshRenderer.h"

#include <algorithm>
#include <cmath>

using engine::Node;
using engine::Vector3;

namespace {
// Fresh slots handed out so far: where stacking goes on once the queue runs dry.
std::int64_t freshTaken = 0;
} // namespace

ENGINE_REGISTER_RESET(LoadCarManager, [] {
    LoadCarManager::startPos.reset();
    LoadCarManager::isFlash = false;
    LoadCarManager::carCount = 0;
    LoadCarManager::carHeight = 1.0f;
    LoadCarManager::partHeight = 0.5f;
    LoadCarManager::queue = {};
    LoadCarManager::partQueue = {};
    LoadCarManager::stack = {};
    LoadCarManager::list.clear();
    LoadCarManager::partlist.clear();
    LoadCarManager::slotSize = Vector3::zero();
    freshTaken = 0;
});

namespace {

// The smallest gap between two different values of one coordinate of `points`; 0 if there is none.
float NearestSpacing(const std::vector<Vector3>& points, float Vector3::*axis) {
    float best = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            const float d = std::abs(points[i].*axis - points[j].*axis);
            if (d > 1e-3f && (best == 0.0f || d < best)) best = d;
        }
    return best;
}

} // namespace

void LoadCarManager::Awake() {
    startPos = FindActive(node(), NameManager::ObjLoadStartPos);
    ctrlPos = FindActive(node(), NameManager::ObjCtrlPos);
    BuildSlots();
}

Node* LoadCarManager::FindActive(const Node& from, std::string_view name) const {
    if (from.name() == name) return const_cast<Node*>(&from);
    // Own flags along the way: during the scene's wake-up the children are not yet marked active.
    for (Node* child : from.children()) {
        if (!child->activeSelf()) continue;
        if (Node* found = FindActive(*child, name)) return found;
    }
    return nullptr;
}

void LoadCarManager::BuildSlots() {
    queue = {};
    partQueue = {};
    // Room for every slot the stack can ever give back, so the recycler's pushes never allocate.
    std::vector<Vector3> freed;
    list.clear();
    partlist.clear();
    freshTaken = 0;
    CollectMarkers(loadDebrisTrans.get(), list);
    CollectMarkers(loadPartTrans.get(), partlist);
    float across = NearestSpacing(list, &Vector3::x), along = NearestSpacing(list, &Vector3::z);
    // A single row or column is as deep as it is wide.
    if (across == 0.0f) across = along;
    if (along == 0.0f) along = across;
    slotSize = across > 0.0f ? Vector3{across, carHeight, along} : Vector3::zero();
    freed.reserve(list.size() * kLayers);
    stack = decltype(stack)(std::move(freed));
    for (int i = 0; i < kLayers; ++i)
        for (Vector3 p : list) queue.push({p.x, p.y + carHeight * static_cast<float>(i), p.z});
    for (int j = 0; j < kLayers; ++j)
        for (Vector3 p : partlist) partQueue.push({p.x, p.y + partHeight * static_cast<float>(j), p.z});
}

void LoadCarManager::CollectMarkers(const Node* markers, std::vector<Vector3>& out) const {
    if (!markers) return;
    for (const Node* m : markers->children()) {
        // A marker's own flag decides; an inactive parent does not hide its markers.
        if (!m->activeSelf()) continue;
        const Vector3 world = m->TransformPoint(m->localPosition());
        out.push_back(node().InverseTransformPoint(world));
    }
}

Vector3 LoadCarManager::GetPos() {
    ++carCount;
    if (!stack.empty()) {
        const Vector3 top = stack.top();
        stack.pop();
        return top;
    }
    if (queue.empty()) return SlotBeyondQueue();
    const Vector3 front = queue.front();
    queue.pop();
    ++freshTaken;
    return front;
}

// Past the last precomputed layer the stack keeps growing upward in the same pattern, so a scene
// with too few markers overloads visibly instead of failing mid-pickup.
Vector3 LoadCarManager::SlotBeyondQueue() {
    const std::int64_t n = freshTaken++;
    if (list.empty()) return {0.0f, carHeight * static_cast<float>(n), 0.0f};
    const auto width = static_cast<std::int64_t>(list.size());
    const Vector3 base = list[static_cast<std::size_t>(n % width)];
    return {base.x, base.y + carHeight * static_cast<float>(n / width), base.z};
}

Vector3 LoadCarManager::GetPartPos() {
    if (!partQueue.empty()) {
        const Vector3 front = partQueue.front();
        partQueue.pop();
        return front;
    }
    if (partlist.empty()) throw engine::MissingObject("part slot markers of the cargo stack");
    return partlist.front();
}

Vector3 LoadCarManager::GetLoadCarPos() {
    const std::int32_t n = carCount;
    carCount = n + 1;
    const Vector3 base = startPos ? startPos->localPosition() : Vector3::zero();
    return {base.x, base.y + carHeight * static_cast<float>(n), base.z};
}

void LoadCarManager::Update() {
    const GameData& data = *DataManager::gameData;
    if (carCount >= data.loadCarCount && !isFlash) {
        isFlash = true;
        DataManager::gameData->speed = data.minSpeed();
        Recolour(true);
    } else if (carCount < data.loadCarCount && isFlash) {
        isFlash = false;
        DataManager::gameData->speed = data.maxSpeed;
        Recolour(false);
    }
}

// Runs only when the stack turns full or stops being full.
void LoadCarManager::Recolour(bool flashing) const {
    std::vector<Node*>& pieces = pieces_;
    std::vector<Node*>& pending = pending_;
    pieces.clear();
    pending.assign(1, &node());
    while (!pending.empty()) {
        Node* n = pending.back();
        pending.pop_back();
        for (Node* child : n->children()) {
            if (!child->activeSelf()) continue;
            if (child->CompareTag(NameManager::Car)) pieces.push_back(child);
            pending.push_back(child);
        }
    }
    // Top first; pieces at one height keep their order without the buffer a stable sort takes.
    std::sort(pieces.begin(), pieces.end(), [](const Node* a, const Node* b) {
        const float ya = a->position().y, yb = b->position().y;
        return ya != yb ? ya > yb : a->handleSlot() < b->handleSlot();
    });
    for (Node* piece : pieces) {
        auto* renderer = piece->GetComponent<engine::MeshRenderer>();
        if (!renderer) throw engine::MissingObject("renderer of carried piece " + piece->path());
        for (const auto& material : renderer->materials()) {
            material->setShader(flashing ? shaderFlash : originShader);
            if (!flashing) continue;
            material->SetColor("_LightColor", engine::Color(1, 0, 0, 1));
            material->SetFloat("_Speed", 5.0f);
        }
    }
}
