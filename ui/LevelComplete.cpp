#include "ui/LevelComplete.h"

#include "foundation/FuncManager.h"
#include "foundation/LevelManager.h"
#include "platform/core/Errors.h"
#include "platform/core/Node.h"
#include "platform/ui/Button.h"

void LevelComplete::Start() {
    auto* button = node().childCount() > 1 ? node().GetChild(1)->GetComponent<engine::Button>() : nullptr;
    if (!button)
        throw engine::MissingObject("LevelComplete: a button on the second child of " + node().name());
    button->AddListener([this] { NextLevel(); });
}

void LevelComplete::NextLevel() {
    Hide();
    FuncManager::GetManager<LevelManager>()->LoadLevel();
}
