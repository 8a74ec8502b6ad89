#pragma once
// Base of nodes and components: every live object holds a slot in one handle table, and the
// slot's generation goes up when the object dies, so stale handles are detected, not followed.
#include <cstdint>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint32_t handleSlot() const { return slot_; }
    std::uint32_t handleGeneration() const { return generation_; }

    // True while the slot still belongs to the object with this slot and generation.
    static bool HandleAlive(std::uint32_t slot, std::uint32_t generation);

private:
    std::uint32_t slot_;
    std::uint32_t generation_;
};

} // namespace engine
