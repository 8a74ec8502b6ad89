#pragma once
// How a renderer colours its mesh. Every renderer holds its own materials, so flashing one car
// piece never flashes another that was built from the same recipe.
#include "platform/math/Color.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class ShaderKind {
    Lit,   // soft directional light over ambient, vertex colour times the material colour
    Unlit, // the colour as it is
    // Lit, pulsing between the colour and "_LightColor"; "_Speed" is the pulse's rate in radians
    // a second (5: one pulse every 1.26 s).
    Flash,
};

class Material {
public:
    explicit Material(ShaderKind shader = ShaderKind::Lit, Color color = Color::white());
    static std::shared_ptr<Material> Create(ShaderKind shader = ShaderKind::Lit,
                                            Color color = Color::white()) {
        return std::make_shared<Material>(shader, color);
    }

    std::string name;

    ShaderKind shader() const { return shader_; }
    void setShader(ShaderKind shader) { shader_ = shader; }
    // The same value as the colour property "_Color".
    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }
    bool transparent() const { return color_.a < 0.999f; }

    // Named properties. Every material has "_Color", "_LightColor" (white) and "_Speed" (1);
    // others exist once set. Reading one that does not exist gives 0 (a clear colour).
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;
    void SetColor(std::string_view property, Color value);
    Color GetColor(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

    // The flash shader's inputs, read every draw without a name lookup.
    Color lightColor() const { return lightColor_; }
    float speed() const { return speed_; }

private:
    ShaderKind shader_;
    Color color_;
    Color lightColor_ = Color::white();
    float speed_ = 1.0f;
    std::vector<std::pair<std::string, float>> floats_;
    std::vector<std::pair<std::string, Color>> colors_;
};

} // namespace engine
