#include "platform/audio/SynthesisedClip.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Node.h"
#include "platform/core/StaticState.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {
// The frame a clip last took its turn in, and the clips still being made.
std::int64_t steppedIn = -1;
std::vector<engine::SynthesisedClip*> unfinished;
} // namespace

ENGINE_REGISTER_RESET(SynthesisedClip, [] {
    steppedIn = -1;
    unfinished.clear();
});

namespace engine {

SynthesisedClip::~SynthesisedClip() {
    std::erase(unfinished, this);
}

void SynthesisedClip::Begin(std::unique_ptr<SynthJob> job) {
    job_ = std::move(job);
    if (!job_) return;
    if (auto* source = node().GetComponent<AudioSource>()) source->setClip(job_->clip());
    if (std::find(unfinished.begin(), unfinished.end(), this) == unfinished.end()) unfinished.push_back(this);
}

double SynthesisedClip::lead() const {
    const auto* source = node().GetComponent<AudioSource>();
    const double playing = source && source->isPlaying() ? source->time() : 0.0;
    return job_ ? job_->renderedSeconds() - playing : 0.0;
}

void SynthesisedClip::Update() {
    if (!job_ || steppedIn == Time::frameCount()) return;
    // The turn goes to the clip nearest to being heard past its end; the others wait for theirs.
    for (const SynthesisedClip* other : unfinished)
        if (other != this && other->job_ && other->isActiveAndEnabled() && other->lead() < lead()) return;
    steppedIn = Time::frameCount();
    if (!job_->Step(kBudget)) return;
    job_.reset();
    std::erase(unfinished, this);
}

} // namespace engine
