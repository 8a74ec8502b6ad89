#pragma once
// Money labels rising in the world over the recycler, turned to face the way the camera looks.
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"

#include <cstdint>
#include <vector>

namespace engine {
class Canvas;
}

class MakeMoney : public engine::Component {
    ENGINE_COMPONENT(MakeMoney)
public:
    // The money label; its name is also the name of its pool.
    engine::Template uiPre;
    // Where labels appear, one a label.
    std::vector<engine::Ref<engine::Node>> showPos;

    // Shows `count` labels at the first `count` places; throws MissingObject when there are fewer.
    void CreateCoin(std::int32_t count);

    // How far a label rises, and in how long.
    static constexpr float kRise = 3.0f;
    static constexpr float kRiseSeconds = 1.0f;

protected:
    void Start() override;

private:
    engine::Ref<engine::Node> camTrans;
    // Kept for the scene's sake.
    engine::Ref<engine::Canvas> worldCanvas;
};
