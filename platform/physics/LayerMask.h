#pragma once
// The 32 physics layers and their names. Content names the layers it uses at start-up; a new Scene
// forgets every name except the two the engine itself relies on ("Default" 0, "UI" 5).
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
public:
    static constexpr int kLayerCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kUI = 5;

    // Throws std::out_of_range for a layer outside 0..31. An empty name unnames the layer.
    static void SetLayerName(int layer, std::string name);
    // The layer with this exact name, or -1.
    static int NameToLayer(std::string_view name);
    // The layer's name, or "" when it has none (or is out of range).
    static const std::string& LayerToName(int layer);
    // A bit mask of the named layers; names nothing answers to add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <class... Names> static int GetMask(const Names&... names) {
        return GetMask({std::string_view(names)...});
    }

    static bool Contains(int mask, int layer) {
        return layer >= 0 && layer < kLayerCount && (static_cast<unsigned>(mask) >> layer & 1u) != 0;
    }

    // Back to the engine's own two names; a new Scene calls it.
    static void ResetNames();

private:
    static inline std::string names_[kLayerCount] = {"Default", "", "", "", "", "UI"};
};

} // namespace engine
