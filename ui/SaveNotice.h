#pragma once
// A small line at the foot of the screen that tells the player while progress is not reaching the
// store (read-only, disk full, held by another program, another window of the game on the same
// progress), and goes away once saving works again. Something that happened to the progress once
// (a damaged store carried into a fresh one, the file deleted while playing) is shown for a few
// seconds before that.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <string>

namespace engine {
class Text;
}

class SaveNotice : public engine::Component {
    ENGINE_COMPONENT(SaveNotice)

public:
    // How long a problem must last before it is shown, so a lock let go at once never flickers.
    static constexpr double kShowAfter = 1.0;
    // How long a one-off notice stays up.
    static constexpr double kNoticeFor = 8.0;

    // The line (a backing and its text below it), shown only while there is something to say.
    engine::Ref<engine::Node> line;
    engine::Ref<engine::Text> text;

    void Update() override;

private:
    void Show(const std::string& line);

    double since_ = -1.0;       // unscaled time the current problem was first seen; -1 none
    double noticeUntil_ = -1.0; // unscaled time the current notice goes down
    std::uint32_t noticeSeen_ = 0;
    std::string shown_;
};
