/*
 * Polls the settings store every frame and picks between two messages: a one-off notice, which
 * holds the line until its deadline, and a lasting problem, which waits until the notice is done.
 * Update makes the choice and Show carries it out, with shown_ remembering what is on screen.
 */
#include "ui/SaveNotice.h"

#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/store/Settings.h"
#include "platform/ui/Text.h"

#include <string_view>

namespace {

constexpr std::string_view kNotSaved = "Progress is not being saved: ";

// Compares piece by piece, so no joined string is built on frames where the text stays the same.
bool Says(const std::string& shown, const std::string& problem) {
    return shown.size() == kNotSaved.size() + problem.size() && shown.starts_with(kNotSaved) &&
           shown.compare(kNotSaved.size(), std::string::npos, problem) == 0;
}

} // namespace

void SaveNotice::Update() {
    const double now = engine::Time::unscaledTime();
    if (engine::Settings::noticeSerial() != noticeSeen_) {
        noticeSeen_ = engine::Settings::noticeSerial();
        if (!engine::Settings::notice().empty()) noticeUntil_ = now + kNoticeFor;
    }
    const std::string& problem = engine::Settings::problem();
    if (problem.empty()) {
        // Dropping the start time makes a problem that comes back wait the full second again.
        since_ = -1.0;
    } else if (since_ < 0.0) {
        since_ = now;
    }
    // Texts change only when what is said does, so a lasting one costs a comparison a frame.
    if (now < noticeUntil_) {
        if (shown_ != engine::Settings::notice()) Show(engine::Settings::notice());
    } else if (problem.empty()) {
        if (!shown_.empty()) Show({});
    } else if (now - since_ >= kShowAfter && !Says(shown_, problem)) {
        Show(std::string(kNotSaved) + problem);
    }
}

void SaveNotice::Show(const std::string& said) {
    shown_ = said;
    if (engine::Text* label = text.get()) label->setText(said);
    if (engine::Node* shown = line.get()) shown->SetActive(!said.empty());
}
