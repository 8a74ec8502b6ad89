#include "platform/audio/SynthesisedClip.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Node.h"

namespace engine {

void SynthesisedClip::Update() {
    if (!job_ || !job_->Step(kBudget)) return;
    if (auto* source = node().GetComponent<AudioSource>()) {
        source->setClip(job_->clip());
        if (source->loop()) source->Play();
    }
    job_.reset();
}

} // namespace engine
