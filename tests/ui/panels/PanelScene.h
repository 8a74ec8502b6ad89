#pragma once
// A headless scene with the start-up managers, a UI root with its registry, and helpers that lay
// out UI nodes the way the game's scenes do.
#include "foundation/AudioManager.h"
#include "foundation/DataManager.h"
#include "foundation/FuncManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/support/TestScene.h"
#include "ui/UIManager.h"

#include <functional>
#include <string>
#include <vector>

class PanelScene : public TestScene {
protected:
    // Builds the managers and the UI root in one scope, lets `fill` add panels below the root,
    // then wakes it all.
    engine::Node* BuildUI(const std::function<void(engine::Node& root)>& fill) {
        engine::Scene::BuildScope scope(scene());
        engine::Node* registry = Node("[FuncManager]");
        registry->AddComponent<FuncManager>();
        Node("DataManager", registry)->AddComponent<DataManager>();
        engine::Node* audio = Node("AudioManager", registry);
        // The manager starts the engine sound as it wakes.
        Node("engine", audio)
            ->AddComponent<engine::AudioSource>()
            ->setClip(engine::AudioClip::Create("engine", std::vector<float>(100, 0.0f), 1000));
        audio->AddComponent<AudioManager>();
        engine::Node* root = Node("[UIManager]");
        root->AddComponent<engine::RectTransform>();
        root->AddComponent<UIManager>();
        fill(*root);
        return root;
    }
    engine::Node* UiNode(const std::string& name, engine::Node& parent) {
        engine::Node* n = Node(name, &parent);
        n->AddComponent<engine::RectTransform>();
        return n;
    }
    engine::Image* ImageOn(const std::string& name, engine::Node& parent) {
        return UiNode(name, parent)->AddComponent<engine::Image>();
    }
    engine::Text* TextOn(const std::string& name, engine::Node& parent, std::string text = "") {
        auto* label = UiNode(name, parent)->AddComponent<engine::Text>();
        label->setText(std::move(text));
        return label;
    }
    engine::Button* ButtonOn(const std::string& name, engine::Node& parent) {
        engine::Image* image = ImageOn(name, parent);
        return image->node().AddComponent<engine::Button>();
    }
};
