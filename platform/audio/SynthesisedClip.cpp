#include "platform/audio/SynthesisedClip.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Node.h"
#include "platform/core/StaticState.h"
#include "platform/core/Time.h"

#include <cstdint>

namespace {
// The frame a clip last took its turn in.
std::int64_t steppedIn = -1;
} // namespace

ENGINE_REGISTER_RESET(SynthesisedClip, [] { steppedIn = -1; });

namespace engine {

void SynthesisedClip::Update() {
    if (!job_ || steppedIn == Time::frameCount()) return;
    steppedIn = Time::frameCount();
    if (!job_->Step(kBudget)) return;
    if (auto* source = node().GetComponent<AudioSource>()) {
        source->setClip(job_->clip());
        if (source->loop()) source->Play();
    }
    job_.reset();
}

} // namespace engine
