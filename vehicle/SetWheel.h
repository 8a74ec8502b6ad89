#pragma once
// Shows the wheel variant that matches the bought weight: one child per weight step, in order.
#include "platform/core/Component.h"

#include <string_view>

class SetWheel : public engine::Component {
    ENGINE_COMPONENT(SetWheel)

public:
    // A child left alone by the switch-over, whatever state the scene gave it.
    static constexpr std::string_view kKeptChild = "wheel__X";

    // Called before the first frame and after every weight purchase.
    void ShowCL();

protected:
    void Start() override { ShowCL(); }
};
