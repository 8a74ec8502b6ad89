/*
 * Runs at most one lesson at a time. LateUpdate is either idle, looking for an unseen lesson that
 * is due and handing it to Teach, or timing the one on screen until Finish ends it. The value
 * kLessonCount in showing_ marks the idle state. Start copies the stored flags into seen_, and
 * Finish updates both.
 */
#include "ui/Onboarding.h"

#include "foundation/DataManager.h"
#include "foundation/LevelManager.h"
#include "platform/core/Time.h"
#include "platform/input/Joystick.h"
#include "platform/store/Settings.h"
#include "ui/GoalGuide.h"
#include "vehicle/LoadCarManager.h"

#include <cmath>

namespace {

struct LessonText {
    std::string key;
    const char* words;
};

const LessonText& Text(Onboarding::Lesson lesson) {
    // Indexed by the enum, so the rows must keep the order of Lesson, and kLessonCount must not be
    // passed. The table is static, so the references handed out stay valid.
    static const LessonText lessons[Onboarding::kLessonCount] = {
        {"onboarding.drag", "Drag to drive"},
        {"onboarding.unload", "Full! Unload at the recycler"},
        {"onboarding.upgrade", "Upgrade on the orange pad"},
        {"onboarding.bridge", "Stand in the zone to pay the bridge"},
    };
    return lessons[lesson];
}

} // namespace

const std::string& Onboarding::SeenKey(Lesson lesson) {
    return Text(lesson).key;
}

const char* Onboarding::Words(Lesson lesson) {
    return Text(lesson).words;
}

bool Onboarding::Seen(Lesson lesson) {
    return engine::Settings::GetInt(SeenKey(lesson), 0) != 0;
}

void Onboarding::Start() {
    for (int i = 0; i < kLessonCount; ++i) seen_[static_cast<std::size_t>(i)] = Seen(static_cast<Lesson>(i));
    for (engine::Node* n : {hand.get(), prompt.get()})
        if (n) n->SetActive(false);
}

bool Onboarding::Due(Lesson lesson) const {
    const GoalGuide* g = guide.get();
    switch (lesson) {
    case kDrag:
        return true;
    case kUnload: {
        const GameData* record = DataManager::gameData.get();
        // A capacity of zero does not count as full.
        return record && record->loadCarCount > 0 && LoadCarManager::carCount >= record->loadCarCount;
    }
    case kUpgrade:
        return g && g->view().upgradeAffordable;
    case kBridge:
        return g && g->goal() == Goal::Bridge;
    case kLessonCount:
        break;
    }
    return false;
}

void Onboarding::LateUpdate() {
    if (showing_ != kLessonCount) {
        shownFor_ += engine::Time::deltaTime();
        const engine::Joystick* stick = engine::Joystick::main();
        const bool drove = stick && stick->Direction().magnitude() > 0.0f;
        // The drag lesson waits for the stick however long that takes; the others end after their
        // five seconds.
        const bool done = showing_ == kDrag ? drove : shownFor_ >= kPromptSeconds;
        // Loading also ends a lesson early, and it still counts as seen.
        if (done || LevelManager::loading) Finish();
        // Finish resets showing_, so this test also keeps a hand just hidden from being moved.
        if (showing_ == kDrag) MoveHand();
        return;
    }
    if (LevelManager::loading) return;
    // The enum order is the priority: when two lessons are due at once, the earlier one shows and
    // the other waits for a later frame.
    for (int i = 0; i < kLessonCount; ++i) {
        const auto lesson = static_cast<Lesson>(i);
        if (seen_[static_cast<std::size_t>(i)] || !Due(lesson)) continue;
        Teach(lesson);
        return;
    }
}

void Onboarding::Teach(Lesson lesson) {
    showing_ = lesson;
    shownFor_ = 0.0f;
    if (engine::Text* text = promptText.get()) text->setText(Words(lesson));
    if (engine::Node* p = prompt.get()) p->SetActive(true);
    if (engine::Node* h = hand.get(); h && lesson == kDrag) h->SetActive(true);
}

// Call only while a lesson is showing: showing_ serves as index and key here, and kLessonCount
// would be past the end of seen_. It is reset only after both uses.
void Onboarding::Finish() {
    // Stored the moment it has done its work: a run cut short never teaches the same thing twice.
    seen_[static_cast<std::size_t>(showing_)] = true;
    engine::Settings::SetInt(SeenKey(showing_), 1);
    showing_ = kLessonCount;
    for (engine::Node* n : {hand.get(), prompt.get()})
        if (n) n->SetActive(false);
}

void Onboarding::MoveHand() {
    engine::Node* f = finger.get();
    if (!f) return;
    // Press, slide up as a thumb would, lift, and again.
    const float t = std::fmod(shownFor_, kDragSeconds) / kDragSeconds;
    // Rests for the first fifth, slides for three fifths and rests again. At t = 0.35 the slide is
    // 0.25, which eases to about 0.156, or some 27 units of the 170.
    const float slide = t < 0.2f ? 0.0f : t > 0.8f ? 1.0f : (t - 0.2f) / 0.6f;
    const float eased = slide * slide * (3.0f - 2.0f * slide);
    f->setLocalPosition({0.0f, eased * kDragLength, 0.0f});
}
