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
    // The line's place in reference units from the top edge: the strip above the top bar's
    // counters.
    static constexpr float kLineTop = 4.0f;
    static constexpr float kLineHeight = 46.0f;

    double speed = 1.0;
    double recordedSeconds = 0.0; // the whole session's length

    void Awake() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::Image> line_; // the pill behind the words
    engine::Ref<engine::Text> text_;
    engine::Ref<engine::Image> pointer_;
    int shownTenths_ = -1;
};
