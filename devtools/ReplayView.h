#pragma once
// Over a recorded session shown in a window (scrapyard --input FILE --replay-speed X): a line at
// the top that says it is a replay, at what speed and how far it has come, and a ring where the
// recorded finger or mouse is pressed, so a tap shows that the bare scene would not.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <string>

namespace engine {
class Image;
class Text;
} // namespace engine

class ReplayView : public engine::Component {
    ENGINE_COMPONENT(ReplayView)
public:
    double speed = 1.0;
    double recordedSeconds = 0.0; // the whole session's length

    void Awake() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::Text> line_;
    engine::Ref<engine::Image> pointer_;
    int shownTenths_ = -1;
};
