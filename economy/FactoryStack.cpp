/*
 * Keeps the output stack of a factory: LoadPlaces lists the free places, LaunchWaiting sends the
 * pieces to the HUD, and BankWaiting credits them without a flight. The last two skip inactive
 * pieces, so a piece already put away is not counted twice.
 */
#include "economy/FactoryStack.h"

#include "economy/IronCollect.h"
#include "foundation/DataManager.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"

#include <cstdio>
#include <string_view>

namespace factory {

void LoadPlaces(PlaceQueue& places, const engine::Node& columns, float height) {
    while (!places.empty()) places.pop();
    // Fills a whole layer before the next: with height 0.5 the first layer lies at the columns'
    // own height and the twentieth 9.5 above it.
    for (int layer = 0; layer < kStackLayers; ++layer)
        for (const engine::Node* column : columns.children())
            places.push(column->position() + engine::Vector3{0, height * static_cast<float>(layer), 0});
}

void LaunchWaiting(const engine::Node& container, std::vector<engine::Node*>& scratch) {
    scratch.clear();
    // A piece put away (banked when the level left) is no longer waiting.
    for (engine::Node* piece : container.children())
        if (piece->activeSelf() && piece->GetComponent<IronCollect>()) scratch.push_back(piece);
    for (engine::Node* piece : scratch) piece->GetComponent<IronCollect>()->MoveToUI();
}

void BankWaiting(engine::Node& container, CollectType kind) {
    if (!DataManager::gameData) return;
    std::int32_t banked = 0;
    for (engine::Node* piece : container.children()) {
        if (!piece->activeSelf()) continue;
        engine::Tweens::Kill(*piece);
        piece->SetActive(false);
        ++banked;
    }
    if (banked == 0) return;
    IronCollect::Credit(kind, banked);
    DataManager::UpdateCarData(DataManager::gameData);
}

void ShowStock(engine::Text* label, std::int32_t current, std::int32_t maximum) {
    if (!label) return;
    // Two 32-bit numbers of at most 11 characters, the slash and the terminator need 24 bytes, so
    // the text is not cut and length stays within the buffer.
    char text[32];
    const int length =
        std::snprintf(text, sizeof text, "%d/%d", static_cast<int>(current), static_cast<int>(maximum));
    const std::string_view shown(text, static_cast<std::size_t>(length));
    if (label->text() != shown) label->setText(std::string(shown));
}

} // namespace factory
