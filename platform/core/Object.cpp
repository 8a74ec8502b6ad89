#include "platform/core/Object.h"

#include <vector>

namespace engine {
namespace {

// One table for every live object. A slot's generation is odd while an object holds it and goes
// up by one when that object dies, so a handle taken before the death never matches again.
struct HandleTable {
    std::vector<std::uint32_t> generations;
    std::vector<std::uint32_t> freeSlots;
};

HandleTable& Table() {
    static HandleTable table;
    return table;
}

} // namespace

Object::Object() {
    HandleTable& t = Table();
    if (!t.freeSlots.empty()) {
        slot_ = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(t.generations.size());
        t.generations.push_back(0);
    }
    generation_ = ++t.generations[slot_];
}

Object::~Object() {
    HandleTable& t = Table();
    ++t.generations[slot_];
    t.freeSlots.push_back(slot_);
}

bool Object::HandleAlive(std::uint32_t slot, std::uint32_t generation) {
    const HandleTable& t = Table();
    return slot < t.generations.size() && t.generations[slot] == generation;
}

} // namespace engine
