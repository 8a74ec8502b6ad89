#pragma once
// The panel shown once a level is won; the button on its second child starts the next level.
#include "ui/BaseUI.h"

class LevelComplete : public BaseUI {
    ENGINE_COMPONENT(LevelComplete)

public:
    // Hides the panel and brings in the next level.
    void NextLevel();

protected:
    void Start() override;
};
