#include "platform/web/BrowserScreen.h"

#include "platform/core/Screen.h"

#include <emscripten.h>

// clang-format off
// Only the part of each inset that reaches over the canvas counts: a canvas standing in the middle
// of a wide window has no notch over it.
EM_JS(void, scrapyard_safe_insets, (int* out), {
    const read = Module["scrapyardSafeInsets"];
    const canvas = Module["canvas"];
    const insets = [0, 0, 0, 0];
    if (read && canvas) {
        const box = canvas.getBoundingClientRect();
        if (box.width > 0 && box.height > 0) {
            const inset = read();
            const sx = canvas.width / box.width, sy = canvas.height / box.height;
            insets[0] = Math.max(0, inset.left - box.left) * sx;
            insets[1] = Math.max(0, inset.top - box.top) * sy;
            insets[2] = Math.max(0, inset.right - (innerWidth - box.right)) * sx;
            insets[3] = Math.max(0, inset.bottom - (innerHeight - box.bottom)) * sy;
        }
    }
    for (let i = 0; i < 4; ++i) HEAP32[(out >> 2) + i] = Math.ceil(insets[i]);
});
// clang-format on

namespace engine::web {

void FollowSafeArea() {
    int insets[4] = {};
    scrapyard_safe_insets(insets);
    Screen::SetSafeInsets({insets[0], insets[1], insets[2], insets[3]});
}

} // namespace engine::web
