/*
 * Fills static hooks with callbacks that find their panel through UIManager each time they fire;
 * being static, they are replaced by a later call.
 */
#include "content/ScreenHooks.h"

#include "economy/IronCollect.h"
#include "economy/RecycleCar.h"
#include "foundation/LevelManager.h"
#include "platform/ui/Text.h"
#include "ui/LevelComplete.h"
#include "ui/LevelUI.h"
#include "ui/UIManager.h"
#include "ui/UpgradePanel.h"

#include <string>

namespace content {

void ConnectScreen(engine::Node& uiRoot) {
    // The panels are looked up when the hook fires, so the order of building does not matter.
    LevelManager::onLevelCompleted = [](const YardResult& result) {
        UIManager::ShowPanel<LevelComplete>();
        UIManager::GetPanel<LevelComplete>()->ShowResult(result);
    };
    LevelManager::onLevelShown = [](int level) {
        if (engine::Text* label = UIManager::GetPanel<LevelUI>()->levelText.get())
            label->setText("Level " + std::to_string(level));
    };
    // Runs both ways: true slides the panel in, false takes it away.
    RecycleCar::onUpgradePad = [](bool shown) {
        UpgradePanel* panel = UIManager::GetPanel<UpgradePanel>();
        if (shown)
            panel->Show();
        else
            panel->Hide();
    };
    // Unlike the lambdas, which capture nothing, this hook is tied to the very root passed in.
    IronCollect::hudRoot = &uiRoot;
}

} // namespace content
