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

    // True while the slot still belongs to the object with this slot and generation. In line:
    // every Ref asks at every use.
    static bool HandleAlive(std::uint32_t slot, std::uint32_t generation) {
        return slot < slots_ && generations_[slot] == generation;
    }

private:
    // The table's generations by slot, as the table (Object.cpp) last laid them out.
    static inline const std::uint32_t* generations_ = nullptr;
    static inline std::uint32_t slots_ = 0;
    std::uint32_t slot_;
    std::uint32_t generation_;
};

} // namespace engine
