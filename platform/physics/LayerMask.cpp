/*
 * Keeps one shared table of layer names and turns names into layer numbers and bit masks. Lookups
 * scan upwards from layer 0, so a name given to two layers finds the lower one.
 */
#include "platform/physics/LayerMask.h"

#include "platform/core/StaticState.h"

#include <stdexcept>

namespace engine {

ENGINE_REGISTER_RESET(LayerMask, [] { LayerMask::ResetNames(); });

void LayerMask::ResetNames() {
    for (std::string& name : names_) name.clear();
    names_[kDefault] = "Default";
    names_[kUI] = "UI";
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount)
        throw std::out_of_range("layer must be 0..31, got " + std::to_string(layer));
    names_[layer] = std::move(name);
}

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (names_[i] == name) return i;
    return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
    static const std::string none;
    return layer >= 0 && layer < kLayerCount ? names_[layer] : none;
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    // Unsigned, so that layer 31 can use the top bit. "Default" and "UI" give 1 | 32 = 33.
    unsigned mask = 0;
    for (std::string_view name : names)
        if (const int layer = NameToLayer(name); layer >= 0) mask |= 1u << layer;
    return static_cast<int>(mask);
}

} // namespace engine
