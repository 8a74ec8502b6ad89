#pragma once
// An audio source's clip synthesised a slice a frame instead of before the first frame: the long
// loops (the music, the yard's air) are minutes of voices, and rendered whole they held up the
// game's start by a tenth of a second in a browser. A looping source starts its clip once whole,
// so a loop asked for before then is heard as soon as it can be.
#include "platform/audio/Synth.h"
#include "platform/core/Component.h"

#include <cstddef>
#include <memory>

namespace engine {

class SynthesisedClip : public Component {
    ENGINE_COMPONENT(SynthesisedClip)
public:
    // Voice-samples a frame, for all the clips together (one clip a frame, in turn): about a
    // millisecond on a loaded desktop; the music is whole within about 170 frames, the yard's air
    // within three and a half seconds. Every clip stepping in every frame, twice as many samples
    // each, made each of the first frames cost 3-5 ms.
    static constexpr std::size_t kBudget = 50000;

    void Begin(std::unique_ptr<SynthJob> job) { job_ = std::move(job); }
    bool done() const { return !job_; }

protected:
    void Update() override;

private:
    std::unique_ptr<SynthJob> job_;
};

} // namespace engine
