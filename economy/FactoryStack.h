#pragma once
// What the iron and part factories share: the places of their output stack, the hand-over of the
// pieces waiting there, and the stock counter on the building.
#include "economy/CollectType.h"
#include "platform/core/Node.h"
#include "platform/math/Vector.h"

#include <cstddef>
#include <cstdint>
#include <queue>
#include <utility>
#include <vector>

namespace engine {
class Text;
}

namespace factory {

inline constexpr int kStackLayers = 20;

// The storage under a factory's queue of stack places: a vector read from the front, so that
// emptying and refilling it every physics step reuses the same memory.
template <class T> class Places {
public:
    using value_type = T;
    using reference = T&;
    using const_reference = const T&;
    using size_type = std::size_t;

    bool empty() const { return head_ == items_.size(); }
    size_type size() const { return items_.size() - head_; }
    reference front() { return items_[head_]; }
    const_reference front() const { return items_[head_]; }
    reference back() { return items_.back(); }
    const_reference back() const { return items_.back(); }
    void push_back(const T& value) { items_.push_back(value); }
    template <class... Args> reference emplace_back(Args&&... args) {
        return items_.emplace_back(std::forward<Args>(args)...);
    }
    void pop_front() {
        if (++head_ == items_.size()) items_.clear(), head_ = 0;
    }

private:
    std::vector<T> items_;
    size_type head_ = 0;
};

using PlaceQueue = std::queue<engine::Vector3, Places<engine::Vector3>>;

// Empties `places`, then adds every column of `columns` (its children, in order) layer by layer,
// `height` apart.
void LoadPlaces(PlaceQueue& places, const engine::Node& columns, float height);

// Launches every piece in `container` that carries its collect flight; `scratch` holds the list
// taken before the first launch moves a piece away.
void LaunchWaiting(const engine::Node& container, std::vector<engine::Node*>& scratch);

// Counts every piece still waiting in `container` (on the conveyor or on the stack) into the
// record as `kind`, saves once, and puts the pieces away, their conveyor stopped.
void BankWaiting(engine::Node& container, CollectType kind);

// Shows "current/maximum" on `label`, touching it only when the text changes.
void ShowStock(engine::Text* label, std::int32_t current, std::int32_t maximum);

} // namespace factory
