#pragma once
// The panel shown once a level is won; the button on its second child starts the next level. A
// label named "Result", where the panel has one, tells the yard's time and coins and its bests.
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"
#include "ui/BaseUI.h"

#include <string>

struct YardResult;

class LevelComplete : public BaseUI {
    ENGINE_COMPONENT(LevelComplete)

public:
    // Hides the panel and brings in the next level.
    void NextLevel();
    // Tells how the yard was won.
    void ShowResult(const YardResult& result);
    // The text ShowResult puts on the label.
    static std::string ResultText(const YardResult& result);

    engine::Ref<engine::Text> resultText;

protected:
    void Start() override;
};
