#include "content/ScreenHooks.h"
#include "foundation/BridgeRotate.h"
#include "foundation/FuncManager.h"
#include "foundation/LevelInit.h"
#include "foundation/LevelManager.h"
#include "foundation/NameManager.h"
#include "platform/core/Log.h"
#include "platform/store/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/support/TestScene.h"
#include "ui/LevelComplete.h"
#include "ui/LevelUI.h"
#include "ui/UIManager.h"

#include <gtest/gtest.h>

#include <string>

using engine::Node;

namespace {

// Level templates start 12 below their place, so a copy is seen gliding up.
constexpr float kTemplateHeight = -12.0f;

engine::Template LevelTemplate(int number) {
    return engine::Template("Level" + std::to_string(number), [](Node& root) {
        root.setLocalPosition({0, kTemplateHeight, 0});
        Node* targets = root.scene().CreateNode("Targets", &root);
        root.scene().CreateNode("Target0", targets);
        auto* init = root.AddComponent<LevelInit>();
        init->targetParent = targets;
        // Held still, so the targets it was given stay to be seen.
        init->setEnabled(false);
    });
}

} // namespace

class LevelFlow : public TestScene {
protected:
    // The registry with the level manager, the two panels, the bridge switch and, when
    // `firstInPlace`, level 1 standing in the scene as the current level.
    void Build(int levelCount, bool firstInPlace) {
        engine::Scene::BuildScope scope(scene());
        engine::Node* registry = Node("Managers");
        registry->AddComponent<FuncManager>();
        manager = Node("LevelManager", registry)->AddComponent<LevelManager>();
        for (int i = 1; i <= levelCount; ++i) manager->levels.push_back(LevelTemplate(i));
        parent = Node("Levels");
        manager->levelParent = parent;
        if (firstInPlace) {
            first = scene().Instantiate(manager->levels[0], parent);
            first->setPosition({0, 0, 0});
            manager->currentLevel = first;
        }
        Node("[BridgeRotate]")->AddComponent<BridgeRotate>();

        engine::Node* ui = Node("[UIManager]");
        ui->AddComponent<UIManager>();
        engine::Node* levelPanel = Node("LevelUI", ui);
        levelPanel->AddComponent<LevelUI>();
        label = Node("Text", levelPanel)->AddComponent<engine::Text>();
        engine::Node* completePanel = Node("LevelComplete", ui);
        complete = completePanel->AddComponent<LevelComplete>();
        Node("Title", completePanel)->AddComponent<engine::Text>();
        next = Node("NextBtn", completePanel)->AddComponent<engine::Button>();
        completePanel->SetActive(false);
        content::ConnectScreen(*ui);
    }

    // A level copy under the parent other than `except`, or nullptr.
    engine::Node* OtherLevel(const engine::Node* except) const {
        for (engine::Node* child : parent->children())
            if (child != except) return child;
        return nullptr;
    }

    LevelManager* manager = nullptr;
    engine::Node* parent = nullptr;
    engine::Node* first = nullptr;
    engine::Text* label = nullptr;
    LevelComplete* complete = nullptr;
    engine::Button* next = nullptr;
};

TEST_F(LevelFlow, EveryRunCountsFromOneWhateverWasStored) {
    engine::Settings::SetInt(NameManager::PreleveNo, 7);
    Build(3, true);
    Frames(1);
    EXPECT_EQ(LevelManager::leveNo(), 1);
    EXPECT_EQ(engine::Settings::GetInt(NameManager::PreleveNo), 1);
}

TEST_F(LevelFlow, LoadingBringsInTheStoredLevelClampedToTheList) {
    struct Case {
        int levels, stored, expected;
    };
    for (Case c : {Case{5, 7, 5}, Case{5, 6, 5}, Case{3, 2, 2}, Case{1, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.levels) + " levels, stored " + std::to_string(c.stored));
        TearDown();
        SetUp();
        Build(c.levels, false);
        Frames(1);
        LevelManager::setLeveNo(c.stored);
        manager->LoadLevel();
        EXPECT_EQ(LevelManager::leveNo(), c.expected);
        EXPECT_EQ(label->text(), "Level " + std::to_string(c.expected));
        // A first load needs no swap: the level is there at once, its cars on their way.
        engine::Node* level = manager->currentLevel.get();
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->name(), "Level" + std::to_string(c.expected));
        EXPECT_EQ(level->parent(), parent);
        EXPECT_EQ(level->GetComponent<LevelInit>()->targets.size(), 1u);
    }
}

TEST_F(LevelFlow, WinningTwiceBeforeTheNextLevelCountsOnce) {
    Build(5, true);
    Frames(1);
    LevelManager::LevelCompleted();
    LevelManager::LevelCompleted();
    EXPECT_TRUE(LevelManager::loading);
    EXPECT_TRUE(complete->node().activeSelf());
    EXPECT_EQ(LevelManager::leveNo(), 2);
}

TEST_F(LevelFlow, TheLastLevelRepeatsOnceItIsWon) {
    Build(2, true);
    Frames(1);
    LevelManager::setLeveNo(2);
    LevelManager::LevelCompleted();
    EXPECT_EQ(LevelManager::leveNo(), 3);
    Frames(1);
    next->Click();
    EXPECT_EQ(LevelManager::leveNo(), 2);
    EXPECT_EQ(label->text(), "Level 2");
}

TEST_F(LevelFlow, NextLevelSinksTheOldLevelThenGlidesTheNewOneIn) {
    Build(3, true);
    Frames(1);
    engine::Log::setEnabled(true);
    engine::LogCapture log;
    LevelManager::LevelCompleted();
    Frames(1);
    next->Click();
    // The panel goes at once and the label shows the new number for the whole swap.
    EXPECT_FALSE(complete->node().activeSelf());
    EXPECT_EQ(label->text(), "Level 2");
    EXPECT_EQ(manager->lastLevel.get(), first);

    Seconds(1.0);
    EXPECT_LT(first->position().y, 0.0f);
    EXPECT_GT(first->position().y, -12.0f);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(OtherLevel(first), nullptr);

    // Sunk out of view, the old level is destroyed.
    const engine::Ref<engine::Node> sunk = first;
    Seconds(1.1);
    EXPECT_FALSE(sunk);
    EXPECT_EQ(manager->lastLevel.get(), nullptr);
    EXPECT_EQ(parent->childCount(), 1);
    engine::Node* second = OtherLevel(nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->name(), "Level2");
    EXPECT_EQ(manager->currentLevel.get(), second);
    EXPECT_LT(second->position().y, 0.0f);
    EXPECT_EQ(second->GetComponent<LevelInit>()->targets.size(), 1u);
    EXPECT_TRUE(LevelManager::loading);

    BridgeRotate::Instance()->TurnUp();
    Seconds(4.1);
    EXPECT_FLOAT_EQ(second->position().y, 0.0f);
    EXPECT_FALSE(LevelManager::loading);
    EXPECT_FALSE(BridgeRotate::Instance()->isUp);
    int messages = 0;
    for (const auto& line : log.lines()) messages += line.text == "leveNo2";
    EXPECT_EQ(messages, 2);
}

TEST_F(LevelFlow, AnotherWinIsHeardOnlyOnceTheNextLevelHasArrived) {
    Build(3, true);
    Frames(1);
    LevelManager::LevelCompleted();
    Frames(1);
    next->Click();
    Seconds(3.0);
    LevelManager::LevelCompleted();
    EXPECT_EQ(LevelManager::leveNo(), 2);
    Seconds(3.1);
    LevelManager::LevelCompleted();
    EXPECT_EQ(LevelManager::leveNo(), 3);
}
