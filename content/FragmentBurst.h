#pragma once
// A broken car flies apart a little instead of dropping like a stack of plates: when the broken
// version appears, each fragment gets a small outward and upward kick.
#include "platform/core/Component.h"

class FragmentBurst : public engine::Component {
    ENGINE_COMPONENT(FragmentBurst)
public:
    float outward = 2.0f; // units per second, away from the car's middle
    float upward = 2.5f;

    void OnEnable() override;
};
