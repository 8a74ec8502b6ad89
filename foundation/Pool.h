#pragma once
// One named pool: every object it has made, in one queue. A request hands out an object that has
// been switched off (the oldest such), or a new copy when every object is in use, so a pool grows
// only to the most objects ever in use at once.
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class PoolType : std::int32_t {
    // World objects; the container sits under the pool manager's node.
    Obj = 0,
    // Shown in the world-space canvas; the container sits under that canvas's node.
    UI = 1,
};

class Pool {
public:
    Pool() = default;
    // A pool as the scene lists it: what is copied, how many copies to start with, where they live.
    explicit Pool(engine::Template recipe, std::int32_t copies = 1, PoolType type = PoolType::Obj)
        : size(copies), poolType(type), template_(std::move(recipe)) {}

    // Copies made when the pool is set up.
    std::int32_t size = 1;
    PoolType poolType = PoolType::Obj;
    // The object copied; its name is the pool's name. (The trailing underscore dodges the keyword.)
    engine::Template template_;
    // Every object this pool has made and that still exists, least recently handed out first. A
    // vector: taking one from the middle and putting it at the back keeps its storage.
    std::vector<engine::Ref<engine::Node>> queue;
    // The container every copy is created under.
    engine::Ref<engine::Node> parent;

    // Every object the pool holds.
    int runTimeSize() const { return static_cast<int>(queue.size()); }
    // Requests served since set-up (stops at the 32-bit limit).
    std::int32_t handedOut() const { return handedOut_; }

    void Initialize(engine::Node& container);
    void DesAll();
    engine::Node* PreparedObject();
    engine::Node* PreparedObject(engine::Vector3 position);
    engine::Node* PreparedObject(engine::Vector3 position, engine::Quaternion rotation);
    engine::Node* PreparedObject(engine::Vector3 position, engine::Quaternion rotation,
                                 engine::Vector3 localScale);

private:
    engine::Node* Copy();
    engine::Node* AvailableObject();
    engine::Node* TakeSwitchedOff();
    void MakeFresh(engine::Node& object) const;
    void DropAddedComponents(engine::Node& node, std::string& path) const;

    // How a fresh copy's root stands, so a reused one starts out the same whatever its last
    // caller did to it (moved it under the HUD, renamed, retagged, scaled it).
    struct Fresh {
        std::string name, tag;
        int layer = 0;
        engine::Vector3 position, scale;
        engine::Quaternion rotation;
    };
    Fresh fresh_;
    // The components a fresh copy has, by the path of each node under the root ("" the root,
    // "Body/Shine" below it): what an earlier user added beyond them goes when the object is
    // handed out again, so a reused piece cannot keep, say, the flight to the HUD it was given.
    std::map<std::string, std::vector<std::string_view>, std::less<>> freshComponents_;
    bool freshKnown_ = false;
    mutable std::string path_; // reused by every hand-out, so a steady pool allocates nothing
    std::int32_t handedOut_ = 0;
};
