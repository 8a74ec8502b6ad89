#pragma once
// The top bar: coins, iron and parts with their icons. Labels change only when the counts do.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <cstdint>

namespace engine {
class Text;
}

class HudBar : public engine::Component {
    ENGINE_COMPONENT(HudBar)
public:
    engine::Ref<engine::Text> coinLabel;
    engine::Ref<engine::Text> ironLabel;
    engine::Ref<engine::Text> partLabel;

    void LateUpdate() override;

private:
    std::int64_t shown_[3] = {-1, -1, -1};
};

namespace content {
// Builds the bar under the screen canvas `canvas`.
HudBar* BuildHud(engine::Node& canvas);
} // namespace content
