#pragma once
// The panel showing the level in play: "Level " and its number, on the label that is the panel's
// first child.
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"
#include "ui/BaseUI.h"

class LevelUI : public BaseUI {
    ENGINE_COMPONENT(LevelUI)

public:
    engine::Ref<engine::Text> levelText;

protected:
    void Start() override;
};
