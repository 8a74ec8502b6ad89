/*
 * Start ties the panel's button to NextLevel, which hides the panel and has the level manager
 * load. ShowResult writes the outcome on the label and does nothing while there is none.
 */
#include "ui/LevelComplete.h"

#include "foundation/FuncManager.h"
#include "foundation/LevelManager.h"
#include "foundation/YardRecord.h"
#include "platform/core/Errors.h"
#include "platform/core/Node.h"
#include "platform/ui/Button.h"

void LevelComplete::Start() {
    // The child count is checked before the second child is fetched. The button is required, the
    // label below optional.
    auto* button = node().childCount() > 1 ? node().GetChild(1)->GetComponent<engine::Button>() : nullptr;
    if (!button)
        throw engine::MissingObject("LevelComplete: a button on the second child of " + node().name());
    button->AddListener([this] { NextLevel(); });
    if (engine::Node* result = node().Find("Result")) resultText = result->GetComponent<engine::Text>();
}

// The order of the tests matters: a first win and a double best return early, while a single best
// gets its remark and then the standing bests.
std::string LevelComplete::ResultText(const YardResult& r) {
    std::string text = ClockText(r.run.seconds) + " and " + std::to_string(r.run.coins) + " coins\n";
    if (r.first) return text + "First win of this yard";
    if (r.fasterThanBefore && r.richerThanBefore) return text + "A new best in both!";
    if (r.fasterThanBefore) text += "A new best time! ";
    if (r.richerThanBefore) text += "New most coins! ";
    return text + "Best " + ClockText(r.best.seconds) + " and " + std::to_string(r.best.coins) + " coins";
}

void LevelComplete::ShowResult(const YardResult& result) {
    if (engine::Text* label = resultText.get()) label->setText(ResultText(result));
}

void LevelComplete::NextLevel() {
    Hide();
    FuncManager::GetManager<LevelManager>()->LoadLevel();
}
