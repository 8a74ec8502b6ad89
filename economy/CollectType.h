#pragma once
// What an earned item counts as when it lands on the HUD.
#include <cstdint>

enum class CollectType : std::int32_t {
    iron = 0,
    part = 1,
    coin = 2,
};
