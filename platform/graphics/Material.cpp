/*
 * Stores a material's properties by name. The three built-in names map to plain members, so the
 * named setters and the direct accessors see the same value. Other names go into small lists of
 * pairs, one for floats and one for colours, and are added on first set.
 */
#include "platform/graphics/Material.h"

#include <algorithm>

namespace engine {

namespace {
constexpr std::string_view kColor = "_Color";
constexpr std::string_view kLightColor = "_LightColor";
constexpr std::string_view kSpeed = "_Speed";

// Linear search. List is deduced as const or not, so the setters get an iterator they can write
// through and the getters a read-only one.
template <class List> auto FindNamed(List& list, std::string_view name) {
    return std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.first == name; });
}
} // namespace

Material::Material(ShaderKind shader, Color color) : shader_(shader), color_(color) {}

void Material::SetFloat(std::string_view property, float value) {
    // Handled before the list, so setting "_Speed" to 5 is what speed() returns and no second
    // entry can shadow it.
    if (property == kSpeed) {
        speed_ = value;
        return;
    }
    if (auto it = FindNamed(floats_, property); it != floats_.end())
        it->second = value;
    else
        floats_.emplace_back(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
    if (property == kSpeed) return speed_;
    auto it = FindNamed(floats_, property);
    return it != floats_.end() ? it->second : 0.0f;
}

void Material::SetColor(std::string_view property, Color value) {
    if (property == kColor) {
        color_ = value;
        return;
    }
    if (property == kLightColor) {
        lightColor_ = value;
        return;
    }
    if (auto it = FindNamed(colors_, property); it != colors_.end())
        it->second = value;
    else
        colors_.emplace_back(std::string(property), value);
}

Color Material::GetColor(std::string_view property) const {
    if (property == kColor) return color_;
    if (property == kLightColor) return lightColor_;
    auto it = FindNamed(colors_, property);
    return it != colors_.end() ? it->second : Color::clear();
}

bool Material::HasProperty(std::string_view property) const {
    // Floats and colours are separate lists, so one name may be in both; being in either is
    // enough.
    return property == kColor || property == kLightColor || property == kSpeed ||
           FindNamed(floats_, property) != floats_.end() || FindNamed(colors_, property) != colors_.end();
}

} // namespace engine
