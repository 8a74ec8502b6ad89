#include "economy/FactoryStack.h"

#include "economy/IronCollect.h"
#include "platform/ui/Text.h"

#include <cstdio>
#include <string_view>

namespace factory {

void LoadPlaces(PlaceQueue& places, const engine::Node& columns, float height) {
    while (!places.empty()) places.pop();
    for (int layer = 0; layer < kStackLayers; ++layer)
        for (const engine::Node* column : columns.children())
            places.push(column->position() + engine::Vector3{0, height * static_cast<float>(layer), 0});
}

void LaunchWaiting(const engine::Node& container, std::vector<engine::Node*>& scratch) {
    scratch.clear();
    for (engine::Node* piece : container.children())
        if (piece->GetComponent<IronCollect>()) scratch.push_back(piece);
    for (engine::Node* piece : scratch) piece->GetComponent<IronCollect>()->MoveToUI();
}

void ShowStock(engine::Text* label, std::int32_t current, std::int32_t maximum) {
    if (!label) return;
    char text[32];
    const int length =
        std::snprintf(text, sizeof text, "%d/%d", static_cast<int>(current), static_cast<int>(maximum));
    const std::string_view shown(text, static_cast<std::size_t>(length));
    if (label->text() != shown) label->setText(std::string(shown));
}

} // namespace factory
