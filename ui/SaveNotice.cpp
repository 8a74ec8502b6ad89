#include "ui/SaveNotice.h"

#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/store/Settings.h"
#include "platform/ui/Text.h"

void SaveNotice::Update() {
    const std::string& problem = engine::Settings::problem();
    if (problem.empty()) {
        since_ = -1.0;
        if (!shown_.empty()) Show(problem);
        return;
    }
    const double now = engine::Time::unscaledTime();
    if (since_ < 0.0) since_ = now;
    // Texts change only when the problem does, so a lasting one costs a comparison a frame.
    if (now - since_ >= kShowAfter && problem != shown_) Show(problem);
}

void SaveNotice::Show(const std::string& problem) {
    shown_ = problem;
    if (engine::Text* label = text.get())
        label->setText(problem.empty() ? std::string() : "Progress is not being saved: " + problem);
    if (engine::Node* shown = line.get()) shown->SetActive(!problem.empty());
}
