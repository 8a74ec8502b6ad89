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

// Never destroyed: objects that outlive main (statics of other files) still die into it.
HandleTable& Table() {
    static HandleTable* const table = new HandleTable;
    return *table;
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
        generations_ = t.generations.data();
        slots_ = static_cast<std::uint32_t>(t.generations.size());
    }
    generation_ = ++t.generations[slot_];
}

Object::~Object() {
    HandleTable& t = Table();
    ++t.generations[slot_];
    t.freeSlots.push_back(slot_);
}

} // namespace engine
