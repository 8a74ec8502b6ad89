#pragma once
// Teaches a newcomer on a fresh record without stopping play: a hand that shows the drag until the
// player first drives, then one short prompt at each moment that needs a word (the first full
// cargo, the first upgrade the money covers, the first bridge to pay). Each is shown once and
// stored as seen under a settings key of its own; nothing here takes a press.
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

#include <array>
#include <string>

class GoalGuide;

class Onboarding : public engine::Component {
    ENGINE_COMPONENT(Onboarding)
public:
    enum Lesson { kDrag, kUnload, kUpgrade, kBridge, kLessonCount };

    // The hand with its ring, on the screen canvas; moved by the lesson.
    engine::Ref<engine::Node> hand;
    // The finger part of the hand, which travels the drag.
    engine::Ref<engine::Node> finger;
    // The prompt and its text.
    engine::Ref<engine::Node> prompt;
    engine::Ref<engine::Text> promptText;
    // Knows the goal, the cargo and what the money covers.
    engine::Ref<GoalGuide> guide;

    // How long a prompt stays; one drag of the hand; how far it drags, in canvas units.
    static constexpr float kPromptSeconds = 5.0f;
    static constexpr float kDragSeconds = 1.4f;
    static constexpr float kDragLength = 170.0f;

    // The settings key that says the lesson has been seen, and the prompt's words.
    static const std::string& SeenKey(Lesson lesson);
    static const char* Words(Lesson lesson);
    static bool Seen(Lesson lesson);

    // The lesson on screen now, or kLessonCount for none.
    Lesson showing() const { return showing_; }

    void Start() override;
    void LateUpdate() override;

private:
    void Teach(Lesson lesson);
    void Finish();
    void MoveHand();
    // Whether the moment for the lesson has come.
    bool Due(Lesson lesson) const;

    Lesson showing_ = kLessonCount;
    float shownFor_ = 0.0f;
    std::array<bool, kLessonCount> seen_{};
};
