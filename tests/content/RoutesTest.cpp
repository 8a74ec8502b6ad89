// The players' routes in devtools/routes tap the game's own buttons: every tap of a route lands on
// a buy button of the upgrade panel, slid in, or on "Next level" of the level-complete panel, where
// the game shows them on the reference canvas the scripts' taps are given on.
#include "content/Game.h"

#include "foundation/LevelManager.h"
#include "platform/core/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/TestScene.h"
#include "ui/UIManager.h"
#include "ui/UpgradePanel.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

class Routes : public TestScene {};

engine::Rect Where(const engine::Node& n) {
    return n.GetComponent<engine::RectTransform>()->worldRect();
}

} // namespace

TEST_F(Routes, EveryTapLandsOnAButtonOfTheGame) {
    const char* source = std::getenv("SCRAPYARD_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    content::GameHandles game = content::BuildGame(scene(), {});
    Frames(2);
    std::vector<std::pair<std::string, engine::Rect>> buttons;
    auto* panel = UIManager::GetPanel<UpgradePanel>();
    panel->Show();
    Seconds(1.2);
    for (int row = 0; row < UpgradePanel::kRowCount; ++row)
        buttons.emplace_back("the upgrade row " + std::to_string(row), Where(panel->RowButton(row)->node()));
    panel->Hide();
    // The yard won: the level-complete panel shows its button.
    for (engine::Node* car : game.level->Find("Cars")->children()) car->SetActive(false);
    game.player->setPosition(game.level->Find("Completed")->position() + engine::Vector3{0, 0.05f, 0});
    Seconds(3.0);
    engine::Node* next = scene().Find("LevelComplete")->Find("NextBtn");
    ASSERT_TRUE(next->activeInHierarchy());
    buttons.emplace_back("Next level", Where(*next));

    int taps = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(source) / "devtools" / "routes")) {
        std::ifstream file(entry.path());
        std::string line;
        for (int number = 1; std::getline(file, line); ++number) {
            std::istringstream words(line);
            std::string time, kind;
            float x = 0, y = 0;
            if (!(words >> time >> kind) || kind != "tap" || !(words >> x >> y)) continue;
            ++taps;
            const engine::Vector2 at{x * static_cast<float>(engine::Screen::width()) / 1080.0f,
                                     y * static_cast<float>(engine::Screen::height()) / 1920.0f};
            bool hit = false;
            for (const auto& [name, rect] : buttons) hit = hit || rect.Contains(at);
            EXPECT_TRUE(hit) << entry.path().filename().string() << ":" << number << ": " << line;
        }
    }
    EXPECT_GT(taps, 0);
}
