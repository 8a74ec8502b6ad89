/*
 * Keeps a world label turned with the camera and trades iron for factory stock at the rate printed
 * on it. Start must run first, since it resolves the camera node and the two texts that Show and
 * Create dereference. Create parses its amounts from those texts, so changing a label changes the
 * trade.
 */
#include "ui/ShowUI.h"

#include "foundation/DataManager.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/graphics/Camera.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace {

engine::Text* LabelNamed(engine::Node& root, std::string_view name) {
    for (engine::Text* text : root.GetComponentsInChildren<engine::Text>())
        if (text->node().name() == name) return text;
    throw engine::MissingObject("text \"" + std::string(name) + "\" under " + root.path());
}

// The integer a label shows; a label with no number shows zero.
std::int64_t Shown(const engine::Text& label) {
    // Parsing stops at the first character that is not part of the number: "12/s" gives 12, while
    // "x3" leaves the zero.
    const std::string& text = label.text();
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Labels can show any number; the counters stop at the 32-bit limits.
std::int32_t Clamp32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

} // namespace

void ShowUI::Start() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) throw engine::MissingObject("main camera");
    camTrans = &camera->node();
    up = LabelNamed(*uiPre, "UpText");
    down = LabelNamed(*uiPre, "DownText");
}

void ShowUI::Show() {
    // Takes the camera's direction rather than the line to its position, so the label does not
    // swivel when the camera only moves sideways.
    const engine::Quaternion facing = engine::Quaternion::LookRotation(camTrans->forward());
    showPos->setRotation(facing);
    uiPre->setPosition(showPos->position());
    uiPre->setRotation(facing);
}

void ShowUI::Create() {
    engine::Log::Info("cccc");
    GameData& record = *DataManager::gameData;
    FactoryData& stock = *record.FactoryData;
    if (record.iron < 1 || stock.CurrentCapacity >= stock.MaxCapacity) return;
    record.iron = Clamp32(record.iron - Shown(*up));
    // The sum is formed in 64 bits before clamping, so 2147483647 + 5 stays at 2147483647 instead
    // of wrapping.
    stock.CurrentCapacity = Clamp32(stock.CurrentCapacity + Shown(*down));
}
