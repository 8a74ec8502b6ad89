// The procedural sprites come out pixel for pixel as they were drawn one pixel at a time: the
// rasteriser's shortcut (a block clear of every edge filled at once) may change how fast they are
// made, never what they look like.
#include "platform/ui/Sprite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

// Folds the pixel bytes into 64 bits by FNV-1a: xor a byte in, then multiply. The result depends
// on the order of the bytes as well as their values, so two swapped pixels of different colour
// change it. Only the bytes are hashed, not the texture's width or height.
std::uint64_t Hash(const SpritePtr& s) {
    std::uint64_t h = 14695981039346656037ull;
    for (std::uint8_t b : s->texture().pixels) h = (h ^ b) * 1099511628211ull;
    return h;
}

TEST(Sprites, AreThePixelsTheyWereDrawnAs) {
    // Taken from the pixel-by-pixel rasteriser.
    const std::vector<std::pair<std::string, std::uint64_t>> expected = {
        {"icon 0", 0x7e65af7b55d166b5ull},
        {"icon 1", 0x38f847420cf9f575ull},
        {"icon 2", 0x4998a37ef534e3f5ull},
        {"icon 3", 0x72aee489be93b655ull},
        {"icon 4", 0x58a162e3401670edull},
        {"icon 5", 0x1c065fbfbbb5e465ull},
        {"icon 6", 0x1e8e8925fbbed814ull},
        {"icon 7", 0xb6324e2745d7fef5ull},
        {"icon 8", 0xb7c56c4547482b5cull},
        {"icon 9", 0xdd5296ad60a26e25ull},
        {"icon 10", 0xc596f966513850a5ull},
        {"icon 11", 0x0aecd6bdc7c10019ull},
        {"icon 12", 0x6b6598ca11b91e16ull},
        {"icon 13", 0x18b1e145c2f4284dull},
        {"icon 14", 0x06cb839483c61085ull},
        {"icon 15", 0xa0fc86d88f57d8f5ull},
        {"rounded rect 1", 0xc5fcb29e67c509e5ull},
        {"rounded rect 3", 0xc1e7b00362ecd745ull},
        {"rounded rect 8", 0xed44d8b41177e875ull},
        {"rounded rect 20", 0x74906e9e7c0213c5ull},
        {"rounded rect 30", 0xcde478fef7a14135ull},
        {"rounded rect 38", 0xf395a44fef4a52f5ull},
        {"rounded rect 40", 0x8b163a973b46e705ull},
        {"rounded rect 44", 0xf267a03798e8b155ull},
        {"rounded rect 48", 0x20c0d89d76230ac5ull},
        {"circle", 0xdfb644b5abc4a505ull},
        {"ring", 0x3df3217346a5acc5ull},
    };
    // Filled in the same order as the table above, because the two lists are compared by index.
    std::vector<std::pair<std::string, SpritePtr>> made;
    // The loop runs over the enum's values from 0 to Flag, and the table has icons 0 to 15, so
    // Flag has to be 15. An icon added after Flag would not be visited here; one added before it
    // needs a new row.
    for (int i = 0; i <= static_cast<int>(SpriteIcon::Flag); ++i)
        made.emplace_back("icon " + std::to_string(i), Sprites::Icon(static_cast<SpriteIcon>(i)));
    for (int r : {1, 3, 8, 20, 30, 38, 40, 44, 48})
        made.emplace_back("rounded rect " + std::to_string(r), Sprites::RoundedRect(r));
    made.emplace_back("circle", Sprites::Circle());
    made.emplace_back("ring", Sprites::Ring());
    // Fatal on purpose: the loop below indexes both lists with one counter, and a shorter table
    // would be read past its end.
    ASSERT_EQ(made.size(), expected.size());
    for (std::size_t i = 0; i < made.size(); ++i) {
        // Comparing names first tells a row out of place from a sprite whose pixels changed.
        EXPECT_EQ(made[i].first, expected[i].first);
        EXPECT_EQ(Hash(made[i].second), expected[i].second) << made[i].first;
    }
}

} // namespace
