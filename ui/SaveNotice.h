#pragma once
// A small line at the foot of the screen that tells the player while progress is not reaching the
// store (read-only, disk full, held by another program), and goes away once saving works again.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <string>

namespace engine {
class Text;
}

class SaveNotice : public engine::Component {
    ENGINE_COMPONENT(SaveNotice)

public:
    // How long a problem must last before it is shown, so a lock let go at once never flickers.
    static constexpr double kShowAfter = 1.0;

    // The line (a backing and its text below it), shown only while there is something to say.
    engine::Ref<engine::Node> line;
    engine::Ref<engine::Text> text;

    void Update() override;

private:
    void Show(const std::string& problem);

    double since_ = -1.0; // unscaled time the current problem was first seen; -1 none
    std::string shown_;
};
