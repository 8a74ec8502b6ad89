#pragma once
// Pictures for images. The game ships no image files: every sprite is drawn in code, as white
// shapes on transparent ground that an image tints with its colour.
#include "platform/ui/Rect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Pixels the renderer uploads as a texture. `id` is unique for the process; `version` goes up
// whenever the pixels change, so a renderer knows when to upload again.
struct TextureData {
    TextureData();
    std::uint64_t id;
    std::uint32_t version = 1;
    int width = 0, height = 0;
    int channels = 4; // 4: RGBA, 1: a distance field (glyphs)
    std::vector<std::uint8_t> pixels;
};

// Margins of a nine-slice sprite, in its pixels: corners keep their size, edges stretch.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
};

class Sprite {
public:
    // RGBA pixels, rows from the top.
    static std::shared_ptr<Sprite> Create(std::string name, int width, int height,
                                          std::vector<std::uint8_t> rgba, SpriteBorder border = {});

    const std::string& name() const { return name_; }
    const TextureData& texture() const { return texture_; }
    int width() const { return texture_.width; }
    int height() const { return texture_.height; }
    const SpriteBorder& border() const { return border_; }

private:
    std::string name_;
    TextureData texture_;
    SpriteBorder border_;
};

using SpritePtr = std::shared_ptr<const Sprite>;

enum class SpriteIcon {
    Gear,
    SoundOn,
    SoundOff,
    MusicOn,
    MusicOff,
    VibrationOn,
    VibrationOff,
    Close,
    Check,
    Coin,
    Ingot,
    Car,
    Recycle,
    Up,
    Bridge,
    Flag
};

// The procedural sprites, made once and shared.
namespace Sprites {
SpritePtr White();
SpritePtr Circle();
// A nine-sliced rounded rectangle whose corners have this radius in canvas units.
SpritePtr RoundedRect(int radius);
// A circle outline; thickness as a fraction of the radius.
SpritePtr Ring(float thickness = 0.18f);
SpritePtr Icon(SpriteIcon icon);
} // namespace Sprites

} // namespace engine
